// wilks-batch --table end to end: a meet's table in, the same table with its scores out,
// byte for byte, and what is said on standard error.
#include <gtest/gtest.h>

#include "batch_run.h"

#include <string>

namespace {

using namespace wilks::test;

// Tables with a header, each fixture's output byte for byte. The scores: Wilks from the
// calculator's tests, DOTS in exact rational arithmetic, IPF GL in 60-digit decimals.
TEST(BatchTable, TablesAreScoredAsTheyAre)
{
    const struct {
        const char* name;
        const char* arguments;
        std::string input, out;
        int status;
    } rows[] = {
        {"the results database's header, quoted names, CR LF, a name over two lines, Mx",
         "--formula wilks,dots,gl",
         "Name,Sex,Event,Equipment,BodyweightKg,TotalKg,Place,Dots,Wilks,Goodlift\r\n"
         "\"Doe, John\",M,SBD,Raw,82.5,600,1,406.44,401.94,83.31\r\n"
         "\"Smith \"\"Big\"\" Jane\",F,B,Single-ply,60,400,1,,,\r\n"
         "\"Two\nLines\",Mx,SBD,Wraps,100,700,1,,,\r\n",
         "Name,Sex,Event,Equipment,BodyweightKg,TotalKg,Place,Dots,Wilks,Goodlift,Wilks (wilks-batch),"
         "DOTS (wilks-batch),IPF GL (wilks-batch),Status\r\n"
         "\"Doe, John\",M,SBD,Raw,82.5,600,1,406.44,401.94,83.31,401.9439,406.4356,83.3100,ОК\r\n"
         "\"Smith \"\"Big\"\" Jane\",F,B,Single-ply,60,400,1,,,,445.9548,443.4182,249.1647,ОК\r\n"
         "\"Two\nLines\",Mx,SBD,Wraps,100,700,1,,,,426.0124,430.8610,88.4305,ОК\r\n",
         0},
        {"the table's own columns filled in when asked", "--formula dots,gl --overwrite",
         "Name,Sex,BodyweightKg,TotalKg,Dots,Goodlift\n"
         "A,M,82.5,600,406.44,83.31\n",
         "Name,Sex,BodyweightKg,TotalKg,Dots,Goodlift,Status\n"
         "A,M,82.5,600,406.4356,83.3100,ОК\n",
         0},
        {"a Russian export: semicolons, decimal commas, a byte-order mark, no line end at the end",
         "--formula dots,gl",
         "\xEF\xBB\xBFФИО;Пол;Вес (кг);Сумма (кг)\n\"Иванов\";М;82,5;600\nПетрова;ж;63,2;412,5\nСидоров;МУЖ;60;400",
         "\xEF\xBB\xBFФИО;Пол;Вес (кг);Сумма (кг);DOTS;IPF GL;Status\n\"Иванов\";М;82,5;600;406,4356;83,3100;ОК\n"
         "Петрова;ж;63,2;412,5;442,7956;90,0645;ОК\nСидоров;МУЖ;60;400;337,6171;65,5968;ОК",
         0},
        {"pounds by their column names, tab-separated", "--formula dots,gl",
         "Sex\tBodyweightLbs\tTotalLbs\n0\t181.88\t1322.77\n",
         "Sex\tBodyweightLbs\tTotalLbs\tDOTS\tIPF GL\tStatus\n0\t181.88\t1322.77\t406.4362\t83.3101\tОК\n", 0},
        {"missing fields, an unknown sex, an event IPF GL has no coefficients for, an empty total",
         "--formula dots,gl",
         "Sex,Event,BodyweightKg,TotalKg,Extra\nM,SBD,82.5\nQ,SBD,82.5,600,x\nM,D,82.5,600,\nM,SBD,82.5,,\n",
         "Sex,Event,BodyweightKg,TotalKg,Extra,DOTS,IPF GL,Status\n"
         "M,SBD,82.5,,,,,\"expected at least 4 fields, found 3\"\n"
         "Q,SBD,82.5,600,x,,,\"unknown sex: expected M, F, Mx, МУЖ, ЖЕН, 0, 1, М or Ж\"\n"
         "M,D,82.5,600,,406.4356,,\"IPF GL has no coefficients for the event \"\"D\"\" (only SBD and B)\"\n"
         "M,SBD,82.5,,,,,Данные введены не полностью или неверно\n",
         1},
        {"columns named by options", "--formula dots --sex-column Г --weight-column W --total-column T",
         "W,T,Г\n82.5,600,m\n", "W,T,Г,DOTS,Status\n82.5,600,m,406.4356,ОК\n", 0},
        // Each weight column in the unit its name says, also when named by an option; kg and
        // lb mixed. 220.462262 lb and 1102.31131 lb are 100 kg and 500 kg to 8 places: the DOTS
        // of 100 kg and 500 kg, 307.7579, in exact rationals.
        {"a pound column named by an option", "--formula dots --weight-column BodyweightLbs --total-column totallbs",
         "Sex,BodyweightLbs,TotalLbs\nM,220.462262,1102.31131\n",
         "Sex,BodyweightLbs,TotalLbs,DOTS,Status\nM,220.462262,1102.31131,307.7579,ОК\n", 0},
        {"kilograms and pounds in one table", "--formula dots", "Пол;Вес (кг);Сумма (фунты)\nМ;100;1102,31131\n",
         "Пол;Вес (кг);Сумма (фунты);DOTS;Status\nМ;100;1102,31131;307,7579;ОК\n", 0},
        // Short rows padded so that the added columns stand under their names; a blank line
        // keeps its place; a long row keeps every field, with a message.
        {"short, blank and long rows", "--formula dots", "Sex,BodyweightKg,TotalKg,Place\nM,100,500\n\nM,100,500,1,x\n",
         "Sex,BodyweightKg,TotalKg,Place,DOTS,Status\nM,100,500,,307.7579,ОК\n,,,,,\nM,100,500,1,x,307.7579,ОК\n", 0},
    };
    for (const auto& row : rows) {
        const BatchRun run = Score(row.input, std::string("--table ") + row.arguments);
        EXPECT_EQ(run.out, row.out) << row.name;
        EXPECT_EQ(run.status, row.status) << row.name << "\n" << run.err;
    }
}

TEST(BatchTable, UnreadableNumbersAndMissingColumnsAreReported)
{
    // A comma-separated file reads "." numbers: a quoted "82,5" is named, with the hint.
    BatchRun run = Score("Sex,BodyweightKg,TotalKg\nM,\"82,5\",600\n", "--table --formula dots");
    EXPECT_EQ(run.out, "Sex,BodyweightKg,TotalKg,DOTS,Status\nM,\"82,5\",600,,Данные введены не полностью или неверно\n");
    EXPECT_NE(run.err.find("<stdin>:2: body weight \"82,5\" is not a number"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--separator ,"), std::string::npos) << run.err;
    EXPECT_EQ(run.status, 1); // most likely the wrong separator: not a success

    run = Score("Name;Weight\nA;82\n", "--table");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("Columns found: \"Name\", \"Weight\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("sex: \"sex\", \"пол\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("total: \"totalkg\""), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("body weight:"), std::string::npos) << run.err;
}

// Line ends kept whatever the input's pace: a "\n" arriving after its "\r" was taken for a
// line's end; a quoted field of many lines read in one pass.
TEST(BatchTable, LineEndsAndQuotedLinesWhateverThePace)
{
    const std::string dir = TempDir();
    const std::string command = "(printf 'Name,Sex,BodyweightKg,TotalKg\r\nA,M,100,500\r'; sleep 1; "
                                "printf '\nB,F,60,400\r\n') | env LC_ALL=C " WILKS_BATCH " --table --formula dots > " +
                                dir + "/out";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(dir + "/out"), "Name,Sex,BodyweightKg,TotalKg,DOTS,Status\r\nA,M,100,500,307.7579,ОК\r\n"
                                      "B,F,60,400,443.4182,ОК\r\n");
    std::system(("rm -rf " + dir).c_str());

    std::string lines;
    for (int i = 0; i < 200000; ++i)
        lines += "y\n";
    const BatchRun run = Score("Name,Sex,BodyweightKg,TotalKg\n\"" + lines + "\",M,100,500\n", "--table --formula dots");
    EXPECT_EQ(run.out, "Name,Sex,BodyweightKg,TotalKg,DOTS,Status\n\"" + lines + "\",M,100,500,307.7579,ОК\n");
}

TEST(BatchTable, Utf16FromASpreadsheet)
{
    const std::string text = "Sex\tBodyweightKg\tTotalKg\r\nF\t63.2\t412.5\r\n";
    std::string utf16 = "\xFF\xFE";
    for (const char c : text)
        utf16 += std::string{c, '\0'};
    const BatchRun run = Score(utf16, "--table --formula gl");
    EXPECT_EQ(run.out, "\xEF\xBB\xBFSex\tBodyweightKg\tTotalKg\tIPF GL\tStatus\r\nF\t63.2\t412.5\t90.0645\tОК\r\n");
    EXPECT_EQ(run.status, 0);
}
} // namespace
