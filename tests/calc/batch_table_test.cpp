// wilks-batch --table end to end: a meet's table in, the same table with its scores out,
// byte for byte, and what is said on standard error; sheets as spreadsheets export them.
#include <gtest/gtest.h>

#include "batch_run.h"

#include <string>

namespace {

using namespace wilks::test;

std::string Fixture(const std::string& name) { return ReadFile(std::string(WILKS_TABLE_FIXTURES "/") + name); }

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
        // stays blank; a long row keeps every field, with a message.
        {"short, blank and long rows", "--formula dots", "Sex,BodyweightKg,TotalKg,Place\nM,100,500\n\nM,100,500,1,x\n",
         "Sex,BodyweightKg,TotalKg,Place,DOTS,Status\nM,100,500,,307.7579,ОК\n\nM,100,500,1,x,307.7579,ОК\n", 0},
        // A status speaks only of the scores asked for: DOTS needs no event.
        {"an event IPF GL has no coefficients for, IPF GL not asked", "--formula dots",
         "Sex,Event,BodyweightKg,TotalKg\nM,D,82.5,600\nM,Присед,82.5,600\nM,Армлифтинг,82.5,600\n",
         "Sex,Event,BodyweightKg,TotalKg,DOTS,Status\nM,D,82.5,600,406.4356,ОК\nM,Присед,82.5,600,406.4356,ОК\n"
         "M,Армлифтинг,82.5,600,406.4356,ОК\n",
         0},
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
    EXPECT_NE(run.err.find("sex: \"Sex\", \"Пол\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("total: \"TotalKg\""), std::string::npos) << run.err;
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

// Sheets as spreadsheets export them and secretaries keep them (the fixtures folder: each
// input beside the output it must give). The LibreOffice ones are its own exports of one
// protocol, in Windows-1251 with semicolons and in UTF-16 with tabs: a header cell over two
// lines, sections' headings, empty rows, decimal commas, Russian events and equipment.
TEST(BatchTable, SheetsAsTheyComeFromRussianMeets)
{
    const struct {
        const char* input;
        const char* out;
        const char* arguments;
        int status;
        std::string err;
    } rows[] = {
        // Read as Windows-1251 (not UTF-8, Cyrillic letters in the header) and written back so.
        {"libreoffice_1251.csv", "libreoffice_1251.out", "--formula wilks,dots,gl --precision 2", 0, ""},
        {"libreoffice_utf16.txt", "libreoffice_utf16.out", "--formula dots", 0, ""},
        // A header cell with a line break is one cell.
        {"header_line_breaks.csv", "header_line_breaks.out", "--formula dots", 0, ""},
        // Headings and empty rows keep their bytes, with empty added cells; a blank line stays blank.
        {"sections.csv", "sections.out", "--formula dots", 0, ""},
        // The results database's own score columns filled in; the age from its column (n.5 as
        // the database means it), events IPF points has no coefficients for, an age not read.
        {"federation_scores.csv", "federation_scores.out",
         "--overwrite --formula glossbrenner,ipf,mcculloch --precision 2", 1,
         "wilks-batch: <stdin>:7: age \"sixty\" is not a whole number or n.5 from 0 to 200\n"},
        // "Троеборье", "ЖИМ ЛЕЖА", "Б/Э", "однослой", "Троёборье"...; a value not understood is
        // named once, whatever its case.
        {"russian_categories.csv", "russian_categories.out", "--formula gl --precision 2", 1,
         "wilks-batch: <stdin>:10: event \"Армлифтинг\" is not understood: rows with it get no IPF GL score. "
         "Understood: SBD, B, S, D, SB, SD, BD, Троеборье, Жим лёжа, Жим, Присед, Становая тяга\n"
         "wilks-batch: <stdin>:12: equipment \"бинты\" is not understood: rows with it get no IPF GL score. "
         "Understood: Raw, Wraps, Straps, Single-ply, Multi-ply, Unlimited, Б/Э, без экипировки, классика, "
         "в экипировке, софт, однослой, многослой\n"},
        // A quote left open to the end is text, and the rows after it are rows (issue24: it
        // swallowed them into one cell, Ivan's score on Anna's line, status 0).
        {"unclosed_quote.csv", "unclosed_quote.out", "--formula dots", 1,
         "wilks-batch: <stdin>:2: a quote opened in this row never closes: read as text, as spreadsheets do, "
         "and the rows after it each by itself\n"},
        // Scored again: the same columns filled in, our own Status too (issue24: another
        // "Status (wilks-batch)" each run); the table's own Status beside ours stays.
        {"rescored.csv", "rescored.out", "--overwrite --formula dots,wilks", 0, ""},
        {"rescored_beside.csv", "rescored_beside.out", "--overwrite --formula dots", 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.input);
        const BatchRun run = Score(Fixture(row.input), std::string("--table ") + row.arguments);
        EXPECT_TRUE(run.out == Fixture(row.out)) << run.out;
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(run.status, row.status);
    }
}

// Header names as people write them, matched by the forgiving rule (case, spaces,
// punctuation and the unit aside), each weight in the unit its name gives; two columns that
// both match are named, never guessed between.
TEST(BatchTable, HeaderNamesPeopleWrite)
{
    const struct {
        const char* table;
        const char* arguments;
        std::string expected; // the row's added cells, or a part of the message
        int status = 0;
    } rows[] = {
        {"Sex,Body Weight (kg),Total (kg)\nM,100,500", "", ",307.7579,ОК"},
        {"SEX,Bodyweight Kg,TOTAL\nM,100,500", "", ",307.7579,ОК"},
        {"Пол;Вес(кг);Итог\nМ;100;500", "", ";307,7579;ОК"},
        {"Пол;\"Вес, кг\";Итоговая сумма\nМ;100;500", "", ";307,7579;ОК"},
        {"Пол;Собств. вес;Сумма троеборья\nМ;100;500", "", ";307,7579;ОК"},
        {"Пол;С/в;Сумма (фунты)\nМ;100;500", "", ";139,5966;ОК"}, // 500 lb: 226.796185 kg
        {"Sex,WeightClassKg,BodyweightKg,TotalKg\nM,93,100,500", "", ",307.7579,ОК"},
        // Of a column named in kilograms and one in pounds, the one in --units.
        {"Sex,BodyweightLbs,BodyweightKg,TotalKg\nM,100,100,500", "", ",307.7579,ОК"},
        {"Sex,BodyweightLbs,BodyweightKg,TotalKg\nM,100,100,500", "--units lb", ",550.0164,ОК"}, // 45.359237 kg
        // A name given is matched by the same rule.
        {"Пол;Вес (кг);Сумма\nМ;100;500", "--weight-column 'вес, КГ'", ";307,7579;ОК"},
        {"Пол;Вес;Собств. вес;Сумма\nМ;100;100;500", "",
         "\n  body weight: \"Вес\" (column 2), \"Собств. вес\" (column 3) (give one with --weight-column)\n", 2},
        {"Пол;Вес;Собств. вес;Сумма\nМ;100;100;500", "--weight-column 'Собств. вес'", ";307,7579;ОК"},
        {"Sex,Weight,Total,Итог\nM,100,500,500", "", "\n  total: \"Total\" (column 3), \"Итог\" (column 4)", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.table);
        const BatchRun run = Score(std::string(row.table) + "\n", "--table --formula dots " + std::string(row.arguments));
        const std::string line = std::string(row.table).substr(std::string(row.table).find('\n') + 1);
        if (row.status == 0)
            EXPECT_EQ(run.out.substr(run.out.find('\n') + 1), line + row.expected + "\n") << run.err;
        else
            EXPECT_NE(run.err.find(row.expected), std::string::npos) << run.err;
        EXPECT_EQ(run.status, row.status);
    }
}

// Windows-1251, what a Russian Excel writes: found from the header, forced by --encoding,
// every byte kept both ways; told when a file read as UTF-8 does not look like it.
TEST(BatchTable, Windows1251)
{
    // Read as UTF-8 when told so: the header matches nothing, and the message says why.
    BatchRun run = Score(Fixture("libreoffice_1251.csv"), "--table --encoding utf-8");
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("The header is not UTF-8: the file does not look like UTF-8. If it is in Windows-1251 "
                           "(what a Russian Excel writes), give --encoding windows-1251."),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.status, 2);

    // An ASCII header gives nothing away: the names stay bytes, and a sex in Windows-1251
    // says what to do.
    run = Score("Name;Sex;BodyweightKg;TotalKg\n\xC8\xE2\xE0\xED;\xCC;100;500\n", "--table --formula dots");
    EXPECT_EQ(run.out, "Name;Sex;BodyweightKg;TotalKg;DOTS;Status\n\xC8\xE2\xE0\xED;\xCC;100;500;;"
                       "unknown sex: expected M, F, Mx, МУЖ, ЖЕН, 0, 1, М or Ж\n");
    EXPECT_EQ(run.err, "wilks-batch: <stdin>:2: unknown sex \"\\xCC\" (not UTF-8: if the file is in Windows-1251, "
                       "give --encoding windows-1251)\n");
    run = Score("Name;Sex;BodyweightKg;TotalKg\n\xC8\xE2\xE0\xED;\xCC;100;500\n",
                "--table --formula dots --encoding windows-1251");
    EXPECT_EQ(run.out, "Name;Sex;BodyweightKg;TotalKg;DOTS;Status\n\xC8\xE2\xE0\xED;\xCC;100;500;307,7579;\xCE\xCA\n");
    EXPECT_EQ(run.status, 0);

    // Every byte above 127 is a character of Windows-1251 (0x98 too, as browsers decode
    // it) and comes back as it was; the statuses are written in it too.
    std::string name;
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        name += static_cast<char>(byte);
    const std::string header = "Name;\xCF\xEE\xEB;\xC2\xE5\xF1;\xD1\xF3\xEC\xEC\xE0"; // Пол, Вес, Сумма
    run = Score(header + "\n" + name + ";\xC6;60;x\n", "--table --formula dots --encoding windows-1251");
    EXPECT_TRUE(run.out == header + ";DOTS;Status\n" + name +
                               ";\xC6;60;x;;\xC4\xE0\xED\xED\xFB\xE5 \xE2\xE2\xE5\xE4\xE5\xED\xFB \xED\xE5 "
                               "\xEF\xEE\xEB\xED\xEE\xF1\xF2\xFC\xFE \xE8\xEB\xE8 \xED\xE5\xE2\xE5\xF0\xED\xEE\n")
        << run.out;
    EXPECT_NE(run.err.find("total \"x\" is not a number"), std::string::npos) << run.err;
}

// UTF-16 without its byte-order mark, found from the NUL bytes of its first line, also when
// a character of that line holds a 0x0A byte ("Њ" is 0A 04; issue24: read as UTF-8).
TEST(BatchTable, Utf16WithoutItsMark)
{
    for (const bool littleEndian : {true, false}) {
        SCOPED_TRACE(littleEndian ? "little-endian" : "big-endian");
        const BatchRun run = Score(Utf16(u"Имя Њ 上\tSex\tBodyweightKg\tTotalKg\r\nЊегош\tM\t100\t500\r\n", littleEndian,
                                         false),
                                   "--table --formula dots");
        EXPECT_EQ(run.out, "Имя Њ 上\tSex\tBodyweightKg\tTotalKg\tDOTS\tStatus\r\nЊегош\tM\t100\t500\t307.7579\tОК\r\n");
        EXPECT_EQ(run.status, 0);
    }
}

} // namespace
