// wilks-batch --table at its edges: records at the ends of reads, of the input, of the size
// limits and of memory, a producer that pauses, and the messages about rows.
#include <gtest/gtest.h>

#include "batch_run.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace wilks::test;

// A "\n" that comes after its "\r" was given as a line end (the "\r" the last byte of a read:
// of a paused pipe, or of a file's first 64 KiB) completes that row's end, also when the next
// row has a complaint (issue24: the complaint's flush dropped it).
TEST(BatchTable, ALateNewlineIsKept)
{
    const std::string header = "Name,Sex,BodyweightKg,TotalKg\r\n";
    const std::string out = "Name,Sex,BodyweightKg,TotalKg,DOTS,Status\r\n";
    const std::string rest = "B,Q,60,400\r\nC,F,60,400\r\n";
    const std::string restOut = "B,Q,60,400,,\"unknown sex: expected M, F, Mx, МУЖ, ЖЕН, 0, 1, М or Ж\"\r\n"
                                "C,F,60,400,443.4182,ОК\r\n";

    const PipedScorer piped = StartPipedScorer(false, true, {"--table", "--formula", "dots"});
    ASSERT_GT(piped.pid, 0);
    const std::string first = header + "A,M,100,500\r";
    ASSERT_EQ(write(piped.toScorer, first.data(), first.size()), static_cast<ssize_t>(first.size()));
    const std::string scored = out + "A,M,100,500,307.7579,ОК\r";
    EXPECT_EQ(ReadUntil(piped.fromScorer, scored.size()), scored);
    const std::string second = "\n" + rest;
    ASSERT_EQ(write(piped.toScorer, second.data(), second.size()), static_cast<ssize_t>(second.size()));
    close(piped.toScorer);
    EXPECT_EQ(ReadUntil(piped.fromScorer, 1000), "\n" + restOut);
    close(piped.fromScorer);
    waitpid(piped.pid, nullptr, 0);

    const std::string name(65535 - header.size() - std::string(",M,100,500").size(), 'A');
    const std::string file = header + name + ",M,100,500\r\n" + rest;
    ASSERT_EQ(file[65535], '\r');
    const BatchRun run = Score(file, "--table --formula dots");
    EXPECT_TRUE(run.out == out + name + ",M,100,500,307.7579,ОК\r\n" + restOut);
}

// However a table comes in pieces, with pauses between them, the output is the one it gives
// read at once: quotes open over pieces, line ends split between reads, a quote left open
// at the end; and the input's records are all there, in order.
TEST(BatchTable, InputInPiecesGivesTheSameOutput)
{
    const std::string pieces[] = {"M", "F", "Q", ",", ",", ",", "100", "82.5", "x", " ", "Ж", "\"", "\"\"",
                                  ",\"", "\",", "\r", "\n", "\r\n", "\r\n", "\n"};
    std::mt19937 random(20261215);
    std::string input = "Name,Sex,BodyweightKg,TotalKg\r\n";
    for (int i = 0; i < 4000; ++i)
        input += pieces[random() % std::size(pieces)];
    const std::string whole = Score(input, "--table --formula dots,gl").out;
    EXPECT_GT(std::count(whole.begin(), whole.end(), '\n'), 300);
    const std::string got = ScoreInPausingPieces(input, {"--table", "--formula", "dots,gl"}, 30, 10, random);
    EXPECT_TRUE(got == whole) << got.size() << " bytes, at once " << whole.size();
}

// Under a file-size limit the output is cut back to its last whole record, not to a line
// break inside a quoted field or past a lone "\r" line end (issue24: half a record).
TEST(BatchTable, AnOutputCutShortEndsWithAWholeRecord)
{
    const std::string dir = TempDir();
    std::ofstream(dir + "/in", std::ios::binary) << "Name,Sex,BodyweightKg,TotalKg\r"
                                                 << Repeat("\"Two\nLines\",M,100,500\r", 10'000);
    const std::string record = "\"Two\nLines\",M,100,500,307.7579,ОК\r";
    const std::string header = "Name,Sex,BodyweightKg,TotalKg,DOTS,Status\r";
    const int out = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const ChildRun run = RunChild({"--table", "--formula", "dots", dir + "/in"}, -1, out, [] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100'000, 100'000};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    close(out);
    const std::string written = ReadFile(dir + "/out");
    EXPECT_GT(written.size(), 90'000u);
    const std::size_t records = (written.size() - header.size()) / record.size();
    EXPECT_TRUE(written == header + Repeat(record, static_cast<int>(records)))
        << written.size() << " bytes, ending " << written.substr(written.size() - 40);
    EXPECT_EQ(run.err, std::string("wilks-batch: standard output: ") + std::strerror(EFBIG) + "\n");
    EXPECT_EQ(run.code, 1);
    std::system(("rm -rf " + dir).c_str());
}

// A record over the 16 MB bound keeps its place, padded to the header's width, with its own
// line end; the lines of its quoted field do not become rows (issue24: they did, and the
// row was unpadded, its status under the third column, ended with LF in a CR LF file).
TEST(BatchTable, ARecordOverTheBoundKeepsItsPlace)
{
    const std::string tooLong = ",,,,,,row too long: over 16 MB (16777216 bytes)\r\n";
    const BatchRun run = Score("Name,Sex,BodyweightKg,TotalKg,Place\r\nA,M,100,500,1\r\n\"" + Repeat("y\r\n", 6'000'000) +
                                   "\",M,100,500,2\r\n" + std::string(17'000'000, 'x') + "\r\nB,F,60,400,3\r\n",
                               "--table --formula dots");
    EXPECT_EQ(run.out, "Name,Sex,BodyweightKg,TotalKg,Place,DOTS,Status\r\nA,M,100,500,1,307.7579,ОК\r\n" + tooLong +
                           tooLong + "B,F,60,400,3,443.4182,ОК\r\n");
    EXPECT_EQ(run.err, "wilks-batch: <stdin>:3: row too long: over 16 MB (16777216 bytes)\n"
                       "wilks-batch: <stdin>:6000004: row too long: over 16 MB (16777216 bytes)\n");
    EXPECT_EQ(run.status, 1);
}

// A producer that pauses sees the rows it has given scored and written before it sends
// more, also while no number has shown the decimal separator yet (issue24: they waited for
// a decimal). Russian names or semicolons in the header then speak for ",".
TEST(BatchTable, APausedProducersRowsAreWrittenAtOnce)
{
    const struct {
        std::vector<std::string> pieces, results; // what has come out after each piece
    } sequences[] = {
        {{"Пол;Вес;Сумма\nМ;100;500\n", "Ж;60,5;400\n"}, {"Пол;Вес;Сумма;DOTS;Status\nМ;100;500;307,7579;ОК\n",
                                                          "Ж;60,5;400;441,1090;ОК\n"}},
        {{"Sex\tWeight\tTotal\nM\t100\t500\n", "F\t60.5\t400\n"},
         {"Sex\tWeight\tTotal\tDOTS\tStatus\nM\t100\t500\t307.7579\tОК\n", "F\t60.5\t400\t441.1090\tОК\n"}},
    };
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.pieces.front());
        const PipedScorer piped = StartPipedScorer(false, true, {"--table", "--formula", "dots"});
        ASSERT_GT(piped.pid, 0);
        for (std::size_t i = 0; i < sequence.pieces.size(); ++i) {
            const std::string& piece = sequence.pieces[i];
            ASSERT_EQ(write(piped.toScorer, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
            EXPECT_EQ(ReadUntil(piped.fromScorer, sequence.results[i].size()), sequence.results[i]);
        }
        close(piped.toScorer);
        EXPECT_EQ(ReadUntil(piped.fromScorer, 1000), "");
        close(piped.fromScorer);
        waitpid(piped.pid, nullptr, 0);
    }
}

// Messages about rows: the first ten of each kind named, the rest counted; both numbers
// named when neither reads; a table that mixes "." and "," is told so, not sent to the
// other separator.
TEST(BatchTable, RowMessagesAreCappedAndPrecise)
{
    BatchRun run = Score("Sex,BodyweightKg,TotalKg\n" + Repeat("Q,100,500\nM,100\n", 12), "--table --formula dots");
    std::string named;
    for (int i = 0; i < 10; ++i)
        named += "wilks-batch: <stdin>:" + std::to_string(2 * i + 2) + ": unknown sex \"Q\"\n" +
                 "wilks-batch: <stdin>:" + std::to_string(2 * i + 3) + ": expected at least 3 fields, found 2 in " +
                 "\"M,100\"\n";
    EXPECT_EQ(run.err, named + "wilks-batch: 2 more rows with fewer fields than the sex, body weight and total need "
                               "not shown\nwilks-batch: 2 more rows with an unknown sex not shown\n");
    EXPECT_EQ(run.status, 1);

    // Events not understood: each named once, ten of them, the cells of the others counted.
    std::string table = "Sex,Event,BodyweightKg,TotalKg\n";
    for (int i = 1; i <= 12; ++i)
        table += "M,E" + std::to_string(i) + ",100,500\nM,e" + std::to_string(i) + ",100,500\n";
    run = Score(table, "--table --formula gl");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 11) << run.err;
    EXPECT_NE(run.err.find("<stdin>:20: event \"E10\" is not understood"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("wilks-batch: 4 more event or equipment cells with other values not understood not "
                           "shown\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.status, 1);

    run = Score("Sex,BodyweightKg,TotalKg\nM,x,y\nM,,y\n", "--table --formula dots");
    EXPECT_EQ(run.err, "wilks-batch: <stdin>:2: body weight \"x\" and total \"y\" are not numbers\n"
                       "wilks-batch: <stdin>:3: total \"y\" is not a number\n");
    EXPECT_EQ(run.status, 0);

    run = Score("Пол;Вес;Сумма\nМ;80.5;500\nМ;90,5;600\nМ;70,5;600\n", "--table --formula dots");
    EXPECT_EQ(run.err, "wilks-batch: <stdin>:3: body weight \"90,5\" is not a number\n"
                       "wilks-batch: <stdin>:4: body weight \"70,5\" is not a number\n"
                       "wilks-batch: the table mixes decimal separators: 2 rows' numbers could not be read with '.' "
                       "but would be with ',', and 1 row's numbers use '.': write them all with one of the two\n");
    EXPECT_EQ(run.status, 1);
}

// Running out of memory names the file and the row, and keeps what was written.
TEST(BatchTable, RunningOutOfMemoryNamesTheRow)
{
#ifdef WILKS_BATCH_UNLIMITED // sanitizers and emulators reserve far more address space than they use
    GTEST_SKIP() << "no address-space limit under sanitizers or emulators";
#else
    const std::string dir = TempDir();
    std::ofstream(dir + "/in", std::ios::binary) << "Sex,BodyweightKg,TotalKg\n" << Repeat("M,100,500\n", 1000)
                                                 << "M," << std::string(16'777'300, ' ') << "100,500\nF,60,400\n";
    const int out = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const ChildRun run = RunChild({"--table", dir + "/in"}, -1, out, [] {
        const rlimit as{20 << 20, 20 << 20};
        setrlimit(RLIMIT_AS, &as);
    });
    close(out);
    EXPECT_TRUE(ReadFile(dir + "/out") == "Sex,BodyweightKg,TotalKg,Wilks,Status\n" +
                                              Repeat("M,100,500,304.2945,ОК\n", 1000));
    EXPECT_EQ(run.err, "wilks-batch: " + dir + "/in:1002: " + std::strerror(ENOMEM) + "\n");
    EXPECT_EQ(run.code, 1);
    std::system(("rm -rf " + dir).c_str());
#endif
}

} // namespace
