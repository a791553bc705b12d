// wilks-batch --table --rank: places in groups, ties by the rules, the total needed to lead,
// on small meets decided by hand, and the needed total against a search through the scorer
// itself over every step.
#include "batch_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace wilks::test {
namespace {

// Every DOTS score here, and every needed total, was worked out apart (exact decimals).
const char kMeet[] = "Name,Sex,Event,Equipment,Division,BodyweightKg,TotalKg,Place\n"
                     "Anna,F,SBD,Raw,Open,60,400,1\n"           // 443.4182
                     "Bella,F,SBD,Raw,Open,58.5,380,2\n"        // 428.0937
                     "Carla,F,SBD,Raw,Open,58.5,380,2\n"        // 428.0937: shares with Bella
                     "Dina,F,SBD,Raw,Juniors,70,420,1\n"        // 424.7273
                     "Eva,F,SBD,Raw,Open,55,300,DQ\n"           // out of the competition
                     "Ivan,M,SBD,Raw,Open,93,700,1\n"           // 445.3758
                     "Oleg,M,SBD,Raw,Open,93,700,1\n"           // 445.3758: shares with Ivan
                     "Petr,M,SBD,Raw,Open,100,,NS\n"            // no total
                     "Semen,M,B,Raw,Open,90,200,1\n"            // 129.3202, alone in the bench press
                     "Tim,M,SBD,Raw,Open,92.5,699.5,3\n";       // 446.2172: ahead of both

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(BatchRank, PlacesByHand)
{
    const BatchRun run = Score(kMeet, "--table --rank dots --needed");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Name,Sex,Event,Equipment,Division,BodyweightKg,TotalKg,Place,DOTS,Place (DOTS),Needed to lead (DOTS),"
              "Status\n"
              "Anna,F,SBD,Raw,Open,60,400,1,443.4182,1,,ОК\n"
              "Bella,F,SBD,Raw,Open,58.5,380,2,428.0937,2,395,\"ОК; tie with line 4, place shared\"\n"
              "Carla,F,SBD,Raw,Open,58.5,380,2,428.0937,2,395,\"ОК; tie with line 3, place shared\"\n"
              "Dina,F,SBD,Raw,Juniors,70,420,1,424.7273,4,440,ОК\n"
              "Eva,F,SBD,Raw,Open,55,300,DQ,351.9346,,,ОК\n"
              "Ivan,M,SBD,Raw,Open,93,700,1,445.3758,2,702.5,\"ОК; tie with line 8, place shared\"\n"
              "Oleg,M,SBD,Raw,Open,93,700,1,445.3758,2,702.5,\"ОК; tie with line 7, place shared\"\n"
              "Petr,M,SBD,Raw,Open,100,,NS,,,,Данные введены не полностью или неверно\n"
              "Semen,M,B,Raw,Open,90,200,1,129.3202,1,,ОК\n"
              "Tim,M,SBD,Raw,Open,92.5,699.5,3,446.2172,1,,ОК\n");
    // A column of the default groups named again counts once: the same places, the same words.
    const BatchRun again = Score(kMeet, "--table --rank dots --needed --group-by Equipment");
    EXPECT_EQ(again.out, run.out);
    EXPECT_EQ(again.err, run.err);

    // Each tie once on standard error.
    EXPECT_EQ(run.err, "wilks-batch: <stdin>: tie in \"F, SBD, Raw\" at DOTS 428.0937 as printed: lines 3, 4, "
                       "place shared (places 2, 2)\n"
                       "wilks-batch: <stdin>: tie in \"M, SBD, Raw\" at DOTS 445.3758 as printed: lines 7, 8, "
                       "place shared (places 2, 2)\n");

    // The same from a file (read twice in place) as from a pipe (kept in a temporary file).
    const std::string path = TempDir() + "/meet.csv";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(kMeet, file);
    std::fclose(file);
    const BatchRun fromFile = Score("", "--table --rank dots --needed " + path);
    EXPECT_EQ(fromFile.out, run.out);
    std::remove(path.c_str());
}

TEST(BatchRank, GroupsTiesAndWhatIsCompared)
{
    const struct {
        const char* arguments;
        std::vector<std::string> places; // the place column of kMeet's rows, in order
    } rows[] = {
        // The division added to the usual groups: Dina leads the juniors.
        {"--rank dots --group-by Division", {"1", "2", "2", "1", "", "2", "2", "", "1", "1"}},
        // One ranking of everyone.
        {"--rank dots --group-by none", {"4", "5", "5", "7", "", "2", "2", "", "8", "1"}},
        // Only the columns named: sex and division.
        {"--rank dots --group-by none,sex,DIVISION", {"1", "2", "2", "1", "", "2", "2", "", "4", "1"}},
        // A tie left after the body weight goes to the earlier row.
        {"--rank dots --ties order", {"1", "2", "3", "4", "", "2", "3", "", "1", "1"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments);
        const BatchRun run = Score(kMeet, std::string("--table ") + row.arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 11u);
        std::vector<std::string> places;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            // Name,Sex,Event,Equipment,Division,Bodyweight,Total,Place,DOTS,our place,...
            std::vector<std::string> cells;
            std::istringstream cellsIn(lines[i]);
            for (std::string cell; std::getline(cellsIn, cell, ',');)
                cells.push_back(cell);
            places.push_back(cells.size() > 9 ? cells[9] : "");
        }
        EXPECT_EQ(places, row.places);
    }

    // Equal as printed at two places (413.73), the lighter lifter ahead; compared exactly,
    // the heavier one's 413.7316 beats 413.7279.
    const std::string pair = "Sex;Вес;Сумма\nМ;80;600\nМ;81;604,38\n";
    EXPECT_EQ(Score(pair, "--table --rank dots --precision 2").out,
              "Sex;Вес;Сумма;DOTS;Место (DOTS);Status\n"
              "М;80;600;413,73;1;\"ОК; tie with line 3, the lighter lifter ahead\"\n"
              "М;81;604,38;413,73;2;\"ОК; tie with line 2, the lighter lifter ahead\"\n");
    EXPECT_EQ(Score(pair, "--table --rank dots --precision 2 --rank-on exact").out,
              "Sex;Вес;Сумма;DOTS;Место (DOTS);Status\n"
              "М;80;600;413,73;2;ОК\n"
              "М;81;604,38;413,73;1;ОК\n");
}

// A tie of thousands (every total zero, say) names a few of the others and counts the rest,
// in the status and on standard error, and costs no more memory than a tie of two would.
TEST(BatchRank, LargeTieIsNamedInBrief)
{
    const int count = 20000;
    std::string table = "Sex,BodyweightKg,TotalKg\nM,79,0\n";
    for (int i = 1; i < count; ++i)
        table += "M,80,0\n";
    const std::string dir = TempDir();
    std::ofstream(dir + "/in", std::ios::binary) << table;
    const int in = open((dir + "/in").c_str(), O_RDONLY);
    const int out = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const ChildRun run = RunChild({"--table", "--rank", "dots"}, in, out, [] {
#ifndef WILKS_BATCH_UNLIMITED
        const rlimit limit{256 << 20, 256 << 20};
        setrlimit(RLIMIT_AS, &limit);
#endif
    });
    close(in);
    close(out);
    EXPECT_EQ(run.code, 0) << run.err.substr(0, 300);
    const std::vector<std::string> lines = Lines(ReadFile(dir + "/out"));
    std::system(("rm -rf " + dir).c_str());
    ASSERT_EQ(lines.size(), count + 1u);
    EXPECT_EQ(lines[1], "M,79,0,0.0000,1,\"ОК; tie with lines 3, 4, 5 and 19996 more, the lighter lifter ahead\"");
    EXPECT_EQ(lines[2], "M,80,0,0.0000,2,\"ОК; tie with lines 2, 4, 5 and 19996 more, place shared\"");
    EXPECT_EQ(lines[count], "M,80,0,0.0000,2,\"ОК; tie with lines 2, 3, 4 and 19996 more, place shared\"");
    EXPECT_EQ(run.err, "wilks-batch: <stdin>: tie in \"M\" at DOTS 0.0000 as printed: lines 2, 3, 4, 5, 6 and 19995 "
                       "more, the lighter lifter ahead and place shared (places 1, 2, 2, 2, 2, ...)\n");
#ifndef WILKS_BATCH_UNLIMITED
    EXPECT_LT(run.maxRssKb, 64 << 10);
#endif

    // Every way a tie was decided is said once on standard error, though no lifter in it was
    // told apart by body weight alone (each shares its weight with another).
    EXPECT_EQ(Score("Sex,BodyweightKg,TotalKg\nM,80,500\nM,80,500\nM,80.1,500\nM,80.1,500\n",
                    "--table --rank dots --precision 0")
                  .err,
              "wilks-batch: <stdin>: tie in \"M\" at DOTS 345 as printed: lines 2, 3, 4, 5, the lighter lifter ahead "
              "and place shared (places 1, 1, 3, 3)\n");

    // Five tied: each names the four others.
    EXPECT_EQ(Lines(Score("Sex,BodyweightKg,TotalKg\nM,80,0\nM,80,0\nM,80,0\nM,80,0\nM,80,0\n", "--table --rank dots").out)[3],
              "M,80,0,0.0000,1,\"ОК; tie with lines 2, 3, 5, 6, place shared\"");
}

// The needed total against the scorer itself: the lifter's total raised a step at a time,
// each try in a group of its own with the other lifters, until the scorer places the lifter
// first, alone.
TEST(BatchRank, NeededTotalIsTheFirstStepThatLeads)
{
    const std::vector<std::string> others = {"M,SBD,Raw,83,780", "M,SBD,Raw,104.5,860", "M,SBD,Raw,66,610"};
    const struct {
        const char* formula;
        const char* weight;
        double total, step;
        bool exact = false;
    } rows[] = {
        {"dots", "120", 800, 2.5},  {"gl", "59", 500, 2.5},    {"wilks", "90", 700, 0.5},
        {"ipf", "75.2", 640, 0.5},  {"glossbrenner", "140", 820, 2.5}, {"nasa", "83", 770, 0.5},
        {"gl", "59", 500, 0.5, true}, {"ah", "70", 600, 0.5, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.formula);
        const std::string header = "Trial,Sex,Event,Equipment,BodyweightKg,TotalKg\n";
        const std::string rank = std::string("--table --rank ") + row.formula + (row.exact ? " --rank-on exact" : "");
        char text[64];
        const auto lifter = [&](const std::string& trial, double total) {
            std::snprintf(text, sizeof text, "%g", total);
            return trial + ",M,SBD,Raw," + row.weight + "," + text + "\n";
        };
        std::string table = header;
        for (const std::string& other : others)
            table += "0," + other + "\n";
        table += lifter("0", row.total);
        char step[32];
        std::snprintf(step, sizeof step, "%g", row.step);
        const std::vector<std::string> lines = Lines(Score(table, rank + " --needed --step " + step).out);
        ASSERT_EQ(lines.size(), 5u);
        const std::string neededCell = lines[4].substr(0, lines[4].rfind(','));
        const double needed = std::stod(neededCell.substr(neededCell.rfind(',') + 1));
        ASSERT_GT(needed, row.total);

        // Every step from the lifter's total to two past the needed one, a group each.
        std::string trials = header;
        std::vector<double> totals;
        for (int k = static_cast<int>(row.total / row.step) + 1; k * row.step <= needed + 2 * row.step; ++k) {
            const std::string trial = std::to_string(k);
            for (const std::string& other : others)
                trials += trial + "," + other + "\n";
            trials += lifter(trial, k * row.step);
            totals.push_back(k * row.step);
        }
        const std::vector<std::string> placed = Lines(Score(trials, rank + " --group-by none,Trial").out);
        ASSERT_EQ(placed.size(), 1 + 4 * totals.size());
        double first = 0;
        for (std::size_t t = 0; t < totals.size() && first == 0; ++t) {
            const std::string& mine = placed[4 * (t + 1)];
            if (mine.find(",1,ОК") != std::string::npos && mine.find("shared") == std::string::npos)
                first = totals[t];
        }
        EXPECT_EQ(first, needed);
    }
}

TEST(BatchRank, RankingAskedWrongly)
{
    for (const char* arguments : {"--rank dots", "--table --group-by Division", "--table --needed",
                                  "--table --rank bogus", "--table --rank dots,gl", "--table --rank dots --ties maybe",
                                  "--table --rank dots --rank-on rounded", "--table --rank dots --step 0",
                                  "--table --rank dots --step -2.5", "--table --rank dots --step 2,5",
                                  "--table --rank dots --group-by ,", "--table --rank dots --rank gl"}) {
        const BatchRun run = Score(kMeet, arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
    }
    // A column to group by that the table has not: nothing written, the columns named.
    const BatchRun run = Score(kMeet, "--table --rank dots --group-by Team");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("to group by: \"Team\" (given)"), std::string::npos) << run.err;
}

// Two columns a ranking reads under one name: which marks a DQ, or which event groups a
// lifter, cannot be told, so nothing is placed (a DQ placed second, or full power ranked with
// the bench, would be worse than no places).
TEST(BatchRank, TwoColumnsOfOneNameAreNotGuessedBetween)
{
    const struct {
        const char* table;
        const char* arguments;
        const char* named; // in the message
    } cases[] = {
        {"Name,Sex,BodyweightKg,TotalKg,Place,Место\nA,M,82.5,600,DQ,1\nB,M,80,600,1,DQ\n", "--rank dots",
         "the meet's own places (DQ, DD, NS, G): \"Place\" (column 5), \"Место\" (column 6)"},
        {"Name,Sex,BodyweightKg,TotalKg,Event,Event\nA,M,82.5,600,SBD,B\nB,M,80,600,B,SBD\n", "--rank dots",
         "event: \"Event\" (column 5), \"Event\" (column 6)"},
        {"Name,Sex,BodyweightKg,TotalKg,Equipment,Экипировка\nA,M,82.5,600,Raw,Б/Э\n", "--rank dots",
         "equipment: \"Equipment\" (column 5), \"Экипировка\" (column 6)"},
    };
    for (const auto& c : cases) {
        const BatchRun run = Score(c.table, std::string("--table ") + c.arguments);
        EXPECT_EQ(run.status, 2) << c.table;
        EXPECT_EQ(run.out, "") << c.table;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    }
    // Not grouped by event: the two event columns are only text, and the scores are placed.
    const BatchRun absolute = Score(cases[1].table, "--table --rank dots --group-by none");
    EXPECT_EQ(absolute.status, 0) << absolute.err;
    EXPECT_EQ(Lines(absolute.out).size(), 3u);
}

} // namespace
} // namespace wilks::test
