// The batch scorer end to end: input lines in, output lines and exit status out.
#include "extended.h"

#include <gtest/gtest.h>

#include "crafted_locale.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <poll.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct BatchRun {
    std::string out, err;
    int status;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the scorer with `arguments` (shell words) and `input` on standard input.
BatchRun Score(const std::string& input, const std::string& arguments = "", const std::string& environment = "LC_ALL=C")
{
    char dir[] = "/tmp/wilks-batch-test-XXXXXX";
    const std::string base = mkdtemp(dir);
    std::ofstream(base + "/in", std::ios::binary) << input;
    const std::string command = "env " + environment + " " WILKS_BATCH " " + arguments + " < " + base + "/in > " +
                                base + "/out 2> " + base + "/err";
    const int status = std::system(command.c_str());
    BatchRun run{ReadFile(base + "/out"), ReadFile(base + "/err"), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    std::system(("rm -rf " + base).c_str());
    return run;
}

std::string TempDir()
{
    char dir[] = "/tmp/wilks-batch-test-XXXXXX";
    return mkdtemp(dir);
}

// In a child process: becomes the scorer with `arguments` (through the shell, so that
// WILKS_BATCH may start with an emulator's command).
// WILKS_TEST_PRELOAD in the environment names a library preloaded into the scorer alone.
[[noreturn]] void ExecScorer(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words{"sh", "-c",
                                   std::getenv("WILKS_TEST_PRELOAD") != nullptr
                                       ? "exec env LD_PRELOAD=\"$WILKS_TEST_PRELOAD\" " WILKS_BATCH " \"$@\""
                                       : "exec " WILKS_BATCH " \"$@\"",
                                   "sh"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    setenv("LC_ALL", "C", 1);
    execv("/bin/sh", argv.data());
    _exit(127);
}

struct ChildRun {
    std::string err;
    int code = -1;   // the exit status, -1 when killed
    int signal = 0;  // the signal that killed it
    long maxRssKb = 0;
};

// Runs the scorer with `arguments`, standard input from `in` and standard output to `out`
// (-1: closed), with LC_ALL=C; standard error goes to a file, or with the output when
// `errorsWithOutput`. `prepare` runs in the child just before the scorer starts.
ChildRun RunChild(const std::vector<std::string>& arguments, int in, int out,
                  const std::function<void()>& prepare = {}, bool errorsWithOutput = false)
{
    const std::string dir = TempDir();
    const std::string errPath = dir + "/err";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Out of the way of 0, 1 and 2 first, then into place.
        const int movedIn = in >= 0 ? fcntl(in, F_DUPFD, 10) : -1;
        const int movedOut = out >= 0 ? fcntl(out, F_DUPFD, 10) : -1;
        const int movedErr = fcntl(errorsWithOutput && out >= 0 ? out : err, F_DUPFD, 10);
        movedIn >= 0 ? dup2(movedIn, 0) : close(0);
        movedOut >= 0 ? dup2(movedOut, 1) : close(1);
        dup2(movedErr, 2);
        for (int fd : {movedIn, movedOut, movedErr, err})
            if (fd > 2)
                close(fd);
        if (prepare)
            prepare();
        ExecScorer(arguments);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    ChildRun run{ReadFile(errPath), WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                 WIFSIGNALED(status) ? WTERMSIG(status) : 0, usage.ru_maxrss};
    std::system(("rm -rf " + dir).c_str());
    return run;
}

std::string Repeat(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

TEST(Batch, ScoresEveryLineInOrder)
{
    const BatchRun run = Score("0\t82.5\t600\n"
                          "МУЖ\t100\t700\n"
                          "1\t60\t400\n"
                          "ЖЕН\t180\t500\n"
                          "0\t34.99\t100\n"
                          "0\t\t\n"
                          "0\t35\t750\n"
                          "0\t100\t3E4929\n"
                          "0\t100\t-0");
    EXPECT_EQ(run.out, "401.9439\tОК\n"
                       "426.0124\tОК\n"
                       "445.9548\tОК\n"
                       "\tДля женщин вес может быть от 30 до 150 кг.\n"
                       "\tДля мужчин вес может быть от 35 до 205 кг.\n"
                       "\tДанные введены не полностью или неверно\n"
                       "1204.8570\tОК\n"
                       "\tFloating point overflow.\n"
                       "0.0000\tОК\n");
    // The calculator's complaints are answers, not failures: status 0, a message naming
    // the numbers that could not be read, and one summary.
    EXPECT_EQ(run.err, "wilks-batch: <stdin>:6: body weight \"\" and total \"\" are not numbers\n"
                       "wilks-batch: 4 of 9 lines not scored: 1 \"Данные введены не полностью или неверно\", "
                       "1 \"Для мужчин вес может быть от 35 до 205 кг.\", "
                       "1 \"Для женщин вес может быть от 30 до 150 кг.\", 1 \"Floating point overflow.\"\n");
    EXPECT_EQ(run.status, 0);
}

TEST(Batch, PrecisionAndSeparatorOptions)
{
    const struct {
        const char* arguments;
        const char* environment;
        const char* input;
        std::string out;
        int status = 0;
    } rows[] = {
        {"--precision 0", "LC_ALL=C", "0\t35\t750\n", "1.2E3\tОК\n"},
        {"--precision=10", "LC_ALL=C", "0\t100\t700\n", "426.0123503347\tОК\n"},
        // Leading zeros, as many as there are.
        {"--precision 04", "LC_ALL=C", "0\t100\t700\n", "426.0124\tОК\n"},
        {"--precision 004", "LC_ALL=C", "0\t100\t700\n", "426.0124\tОК\n"},
        {"--precision 0010", "LC_ALL=C", "0\t100\t700\n", "426.0123503347\tОК\n"},
        {"--precision 000000000000000000000000000002", "LC_ALL=C", "0\t100\t700\n", "426.01\tОК\n"},
        {"--precision 00", "LC_ALL=C", "0\t35\t750\n", "1.2E3\tОК\n"},
        // A line that would read with "." makes the run a failure (see the hint's test).
        {"--separator ,", "LC_ALL=C", "0\t82,5\t600\n0\t82.5\t600\n",
         "401,9439\tОК\n\tДанные введены не полностью или неверно\n", 1},
        {"--separator=#", "LC_ALL=C", "0\t82#5\t600\n", "401#9439\tОК\n"},
        {"", "LC_ALL=no_SUCH.locale", "0\t82.5\t600\n", "401.9439\tОК\n"},
        {"--hex", "LC_ALL=C", "0\t100\t700\n0\tx\t1\n0\t30\t1\n0\t100\t3E4929\n",
         "4007D50194B21DB86586\tОК\t4005C800000000000000\t4008AF00000000000000\n"
         "\tДанные введены не полностью или неверно\t\t\n"
         "\tДля мужчин вес может быть от 35 до 205 кг.\t4003F000000000000000\t3FFF8000000000000000\n"
         "\tFloating point overflow.\t4005C800000000000000\t7FF6A5410C48B9B99289\n"}, // 3E4929
    };
    for (const auto& row : rows) {
        const BatchRun run = Score(row.input, row.arguments, row.environment);
        EXPECT_EQ(run.out, row.out) << row.arguments;
        EXPECT_EQ(run.status, row.status) << row.arguments;
    }
}

// Expected scores: the published checks (IPF GL, the Wilks 2020 table's coefficients as
// the scores of a total of 1), and DOTS and IPF GL worked out in exact rational and
// 60-digit decimal arithmetic.
TEST(Batch, FormulasUnitsAndCategories)
{
    const struct {
        const char* arguments;
        const char* input;
        std::string out;
    } rows[] = {
        {"--formula gl --event sbd --equipment equipped --precision 2", "0\t92.04\t1035\n", "112.85\tОК\n"},
        {"--formula=gl --event=bench --equipment=raw --precision=2", "1\t70.50\t122.5\n", "96.78\tОК\n"},
        {"--formula wilks2020", "0\t40\t1\n0\t100\t1\n0\t200.95\t1\n1\t40\t1\n1\t100\t1\n1\t150.95\t1\n",
         "1.3895\tОК\n0.7294\tОК\n0.6122\tОК\n1.8486\tОК\n1.0525\tОК\n0.9627\tОК\n"},
        // Clamped below and above; the zero cases.
        {"--formula WILKS2020", "0\t30\t1\n0\t250\t1\n0\t0\t600\n", "1.3895\tОК\n0.6122\tОК\n0.0000\tОК\n"},
        {"--formula dots", "0\t82.5\t600\n1\t60\t400\n0\t300\t800\n", "406.4356\tОК\n443.4182\tОК\n396.4965\tОК\n"},
        {"--formula gl", "0\t34.99\t600\n0\t100\t0\n", "0.0000\tОК\n0.0000\tОК\n"},
        {"--formula dots --units lb", "0\t181.88\t1322.77\n", "406.4362\tОК\n"},
        {"--formula dots --precision 2 --separator ,", "ЖЕН\t60\t-400\n", "-443,42\tОК\n"},
        // Several formulas: one column each, in the order given, and the first complaint.
        {"--formula wilks,dots --formula gl", "0\t82.5\t600\n0\t30\t600\n0\tx\t600\n",
         "401.9439\t406.4356\t83.3100\tОК\n"
         "\t762.6660\t0.0000\tДля мужчин вес может быть от 35 до 205 кг.\n"
         "\t\t\tДанные введены не полностью или неверно\n"},
    };
    for (const auto& row : rows) {
        const BatchRun run = Score(row.input, row.arguments);
        EXPECT_EQ(run.out, row.out) << row.arguments;
        EXPECT_EQ(run.status, 0) << row.arguments;
    }
    // A malformed line keeps one empty column per formula.
    const BatchRun run = Score("0\t1\n", "--formula dots,gl");
    EXPECT_EQ(run.out, "\t\texpected 3 tab-separated fields (sex, body weight, total), found 2\n");
    EXPECT_EQ(run.status, 1);
}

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

TEST(Batch, MalformedLinesAreReportedAndTheRestScored)
{
    const BatchRun run = Score("0\t100\n"
                          "x\t100\t700\n"
                          "0\t100\t700\t1\n"
                          "\n"
                          "1\t60\t400\r\n"
                          "0\t\xff\xfe\t700\n"
                          "0\t100\t700");
    EXPECT_EQ(run.out, "\texpected 3 tab-separated fields (sex, body weight, total), found 2\n"
                       "\tunknown sex: expected 0, 1, МУЖ or ЖЕН\n"
                       "\texpected 3 tab-separated fields (sex, body weight, total), found 4\n"
                       "\texpected 3 tab-separated fields (sex, body weight, total), found 1\n"
                       "445.9548\tОК\n"
                       "\tДанные введены не полностью или неверно\n"
                       "426.0124\tОК\n");
    EXPECT_NE(run.err.find("<stdin>:1:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("<stdin>:2:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("<stdin>:3:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("<stdin>:4:"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("<stdin>:5:"), std::string::npos) << run.err;
    EXPECT_EQ(run.status, 1);
}

TEST(Batch, TenMegabyteLinesAreHandled)
{
    // Ten million significant digits overflow as one whole number: not a number. Leading
    // zeros do not count, so the last line is just 100.
    const std::string digits(10'000'000, '7');
    const BatchRun run = Score("0\t100\t" + digits + "\n0\t100\t0." + digits + "\n0\t100\t" + digits + "x\n" +
                               "0\t" + std::string(10'000'000, '0') + "100\t700\n");
    EXPECT_EQ(run.out, "\tДанные введены не полностью или неверно\n"
                       "\tДанные введены не полностью или неверно\n"
                       "\tДанные введены не полностью или неверно\n"
                       "426.0124\tОК\n");
    EXPECT_EQ(run.status, 0);
}

TEST(Batch, BadOptionsGiveUsageAndStatus2)
{
    for (const char* arguments : {"--precision 11", "--precision -1", "--precision", "--precision x",
                                  "--precision 011", "--precision 0x", "--precision 100", "--precision +4",
                                  "--separator ab", "--separator 5", "--separator E", "--separator ''",
                                  "--bogus", "-x", "--formula", "--formula bogus", "--formula dots,",
                                  "--units st", "--event deadlift", "--equipment none", "--hex --formula dots",
                                  "--hex --units lb"}) {
        const BatchRun run = Score("0\t100\t700\n", arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
        EXPECT_NE(run.err.find("--help"), std::string::npos) << arguments;
    }
}

TEST(Batch, FilesAreReadInOrderAndAMissingOneIsAnError)
{
    char dir[] = "/tmp/wilks-batch-files-XXXXXX";
    const std::string base = mkdtemp(dir);
    std::ofstream(base + "/a") << "0\t100\t700\n";
    std::ofstream(base + "/b") << "1\t60\t400\n";
    BatchRun run = Score("0\t82.5\t600\n", base + "/a - " + base + "/b");
    EXPECT_EQ(run.out, "426.0124\tОК\n401.9439\tОК\n445.9548\tОК\n");
    EXPECT_EQ(run.status, 0);
    run = Score("", base + "/missing " + base + "/b");
    EXPECT_EQ(run.out, "445.9548\tОК\n");
    EXPECT_NE(run.err.find("missing"), std::string::npos);
    EXPECT_EQ(run.status, 1);
    std::system(("rm -rf " + base).c_str());
}

TEST(Batch, HelpExplainsTheFormatAndOptions)
{
    const BatchRun run = Score("", "--help");
    EXPECT_EQ(run.status, 0);
    for (const char* word : {"--precision", "--separator", "--hex", "sex<TAB>body weight<TAB>total"})
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
}

// Standard output that cannot take the results: one message naming it and the error, the
// scorer stops there (no word about the malformed last line), exit status 1. The input is
// a named file, which a closed standard output must not turn into an output.
TEST(BatchOutput, AFailedWriteStopsWithOneMessageAndStatus1)
{
    const std::string dir = TempDir();
    const std::string big = Repeat("0\t100\t700\n", 200'000) + "x\n";
    const std::string small = "0\t100\t700\n";
    const struct {
        const char* name;
        std::function<int()> open; // the child's standard output, -1 for closed
        std::function<void()> prepare;
        int error;
        bool smallToo; // also when all of the output fits the buffer: the last flush fails
        bool wholeRecords = false; // dir/out, written in part, ends with a whole record
    } rows[] = {
        {"/dev/full", [] { return open("/dev/full", O_WRONLY | O_CLOEXEC); }, {}, ENOSPC, true},
        {"closed", [] { return -1; }, {}, EBADF, true},
        {"pipe without a reader, SIGPIPE ignored",
         [] {
             int ends[2];
             pipe2(ends, O_CLOEXEC);
             close(ends[0]);
             return ends[1];
         },
         [] { signal(SIGPIPE, SIG_IGN); }, EPIPE, true},
        {"file over the size limit, SIGXFSZ ignored",
         [dir] { return open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); },
         [] {
             signal(SIGXFSZ, SIG_IGN);
             const rlimit limit{100'000, 100'000};
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         EFBIG, false, true},
        // As `ulimit -f` or `prlimit --fsize` leave it: the signal would end the scorer in
        // the middle of a record, with no message.
        {"file over the size limit, SIGXFSZ at its default",
         [dir] { return open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); },
         [] {
             signal(SIGXFSZ, SIG_DFL);
             const rlimit limit{100'001, 100'001};
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         EFBIG, false, true},
        {"file over the size limit, SIGXFSZ blocked",
         [dir] { return open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); },
         [] {
             signal(SIGXFSZ, SIG_DFL);
             sigset_t blocked;
             sigemptyset(&blocked);
             sigaddset(&blocked, SIGXFSZ);
             sigprocmask(SIG_BLOCK, &blocked, nullptr);
             const rlimit limit{100'001, 100'001};
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         EFBIG, false, true},
    };
    for (const auto& row : rows) {
        for (const std::string* input : {&big, &small}) {
            if (input == &small && !row.smallToo)
                continue;
            SCOPED_TRACE(std::string(row.name) + (input == &big ? ", 200,000 lines" : ", one line"));
            std::ofstream(dir + "/in", std::ios::binary) << *input;
            const int out = row.open();
            const ChildRun run = RunChild({dir + "/in"}, -1, out, row.prepare);
            if (out >= 0)
                close(out);
            EXPECT_EQ(run.signal, 0);
            EXPECT_EQ(run.err, std::string("wilks-batch: standard output: ") + std::strerror(row.error) + "\n");
            EXPECT_EQ(run.code, 1);
            EXPECT_EQ(ReadFile(dir + "/in"), *input);
            if (row.wholeRecords) { // 100,000 bytes is no whole number of 14-byte records
                const std::string out = ReadFile(dir + "/out");
                const std::string record = "426.0124\tОК\n";
                EXPECT_GT(out.size(), 90'000u);
                EXPECT_TRUE(out == Repeat(record, static_cast<int>(out.size() / record.size())))
                    << out.size() << " bytes, ending " << out.substr(out.size() - std::min<std::size_t>(out.size(), 20));
            }
        }
    }
    std::system(("rm -rf " + dir).c_str());
}

TEST(BatchOutput, BrokenPipeWithSigpipeAtItsDefaultEndsTheScorerQuietly)
{
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    close(ends[0]);
    const std::string dir = TempDir();
    std::ofstream(dir + "/in") << "0\t100\t700\n";
    const ChildRun run = RunChild({dir + "/in"}, -1, ends[1]);
    close(ends[1]);
    std::system(("rm -rf " + dir).c_str());
    EXPECT_EQ(run.signal, SIGPIPE);
    EXPECT_EQ(run.err, "");
}

TEST(BatchOutput, HelpThatCannotBeWrittenIsAFailure)
{
    const int out = open("/dev/full", O_WRONLY | O_CLOEXEC);
    const ChildRun run = RunChild({"--help"}, -1, out);
    close(out);
    EXPECT_EQ(run.err, std::string("wilks-batch: standard output: ") + std::strerror(ENOSPC) + "\n");
    EXPECT_EQ(run.code, 1);
}

// Reads the pipe until `expected` has come or the child has stopped writing for a minute.
std::string ReadUntil(int fd, std::size_t size)
{
    std::string got;
    char buffer[4096];
    while (got.size() < size) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 60'000) <= 0)
            break;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

// The scorer with its standard input and output on pipes of ours: we write `toScorer` and
// read `fromScorer`. A non-blocking input pipe makes the scorer wait for data itself.
// Its messages go to /dev/null when `quiet`.
struct PipedScorer {
    pid_t pid = -1;
    int toScorer = -1, fromScorer = -1;
};

PipedScorer StartPipedScorer(bool nonBlocking = false, bool quiet = false)
{
    int input[2], output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
        return {};
    if (nonBlocking)
        fcntl(input[0], F_SETFL, O_NONBLOCK);
    std::fflush(nullptr);
    const pid_t scorer = fork();
    if (scorer == 0) {
        dup2(input[0], 0);
        dup2(output[1], 1);
        if (quiet)
            dup2(open("/dev/null", O_WRONLY | O_CLOEXEC), 2);
        ExecScorer({});
    }
    close(input[0]);
    close(output[1]);
    return {scorer, input[1], output[0]};
}

// A result is out as soon as the scorer would wait for more input, not at the end: a
// slow producer's lines are seen one by one, and a scorer killed later has lost nothing.
// The same when the input pipe is non-blocking (the scorer then waits for data itself).
TEST(BatchOutput, ResultsAreWrittenWhileTheInputWaits)
{
    for (const bool nonBlocking : {false, true}) {
        SCOPED_TRACE(nonBlocking ? "non-blocking input" : "blocking input");
        const PipedScorer piped = StartPipedScorer(nonBlocking);
        ASSERT_GT(piped.pid, 0);
        const pid_t scorer = piped.pid;
        const std::string line = "0\t100\t700\n", result = "426.0124\tОК\n";
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(write(piped.toScorer, line.data(), line.size()), static_cast<ssize_t>(line.size()));
            EXPECT_EQ(ReadUntil(piped.fromScorer, result.size()), result) << "line " << i + 1;
        }
        close(piped.toScorer);
        EXPECT_EQ(ReadUntil(piped.fromScorer, 1), "");
        close(piped.fromScorer);
        int status = 0;
        waitpid(scorer, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

// A non-blocking standard output that is full is waited for, not taken for a failure: a
// pipe of one page gets the first 64 KB write only in part, and the next one finds it full.
TEST(BatchOutput, ANonBlockingOutputIsWaitedFor)
{
    const std::string dir = TempDir();
    const std::string lines = Repeat("0\t100\t700\n", 100'000);
    std::ofstream(dir + "/in") << lines;
    int output[2];
    ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
    fcntl(output[1], F_SETPIPE_SZ, 4096);
    fcntl(output[1], F_SETFL, O_NONBLOCK);
    std::fflush(nullptr);
    const pid_t scorer = fork();
    if (scorer == 0) {
        dup2(output[1], 1);
        ExecScorer({dir + "/in"});
    }
    close(output[1]);
    const std::string expected = Repeat("426.0124\tОК\n", 100'000);
    EXPECT_TRUE(ReadUntil(output[0], expected.size() + 1) == expected);
    close(output[0]);
    int status = 0;
    waitpid(scorer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::system(("rm -rf " + dir).c_str());
}

// With standard error and output in one place, a message about line N comes after the
// results of lines 1 to N and before that of line N + 1.
TEST(BatchOutput, MessagesFollowTheResultsBeforeThem)
{
    const std::string dir = TempDir();
    std::ofstream(dir + "/a") << "0\t100\t700\nx\t1\t2\n0\t100\t700\n";
    std::ofstream(dir + "/b") << "1\t60\t400\n";
    const int out = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const ChildRun run = RunChild({dir + "/a", dir + "/missing", dir + "/b"}, -1, out, {}, true);
    close(out);
    EXPECT_EQ(ReadFile(dir + "/out"),
              "426.0124\tОК\n"
              "\tunknown sex: expected 0, 1, МУЖ or ЖЕН\n"
              "wilks-batch: " + dir + "/a:2: unknown sex \"x\": expected 0, 1, МУЖ or ЖЕН\n"
              "426.0124\tОК\n"
              "wilks-batch: " + dir + "/missing: No such file or directory\n"
              "445.9548\tОК\n"
              "wilks-batch: 1 of 4 lines not scored: 1 \"unknown sex\"\n");
    EXPECT_EQ(run.code, 1);
    std::system(("rm -rf " + dir).c_str());
}

// An input that cannot be read is named with the system's reason; the others are scored.
TEST(BatchInput, ReadErrorsAreReportedAndTheOtherInputsScored)
{
    const std::string dir = TempDir();
    const std::string good = dir + "/good";
    std::ofstream(good) << "0\t100\t700\n";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::function<int()> input; // standard input, -1 for closed
        std::string err;
    } rows[] = {
        {"a directory", {dir, good}, [] { return -1; }, dir + ": " + std::strerror(EISDIR)},
        {"a directory as standard input", {"-", good}, [dir] { return open(dir.c_str(), O_RDONLY | O_CLOEXEC); },
         std::string("<stdin>: ") + std::strerror(EISDIR)},
        {"a read failing with EIO", {"/proc/self/mem", good}, [] { return -1; },
         std::string("/proc/self/mem: ") + std::strerror(EIO)},
        {"closed standard input", {"-", good}, [] { return -1; }, std::string("<stdin>: ") + std::strerror(EBADF)},
        {"closed standard input named /dev/stdin", {"/dev/stdin", good}, [] { return -1; },
         std::string("/dev/stdin: ") + std::strerror(EBADF)},
        {"closed standard input named /dev/fd/0", {"/dev/fd/0", good}, [] { return -1; },
         std::string("/dev/fd/0: ") + std::strerror(EBADF)},
        // Under any other name too: it must not read as an empty input.
        {"closed standard input named /proc/self/fd/0", {"/proc/self/fd/0", good}, [] { return -1; },
         std::string("/proc/self/fd/0: ") + std::strerror(EBADF)},
        {"a file name with a line end, an escape sequence and a byte that is not UTF-8",
         {dir + "/no\nfile\x1B[2J\xFF\\", good}, [] { return -1; },
         dir + "/no\\x0Afile\\x1B[2J\\xFF\\\\: " + std::strerror(ENOENT)},
        {"a missing file", {dir + "/missing", good}, [] { return -1; },
         dir + "/missing: " + std::strerror(ENOENT)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int in = row.input();
        const int out = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const ChildRun run = RunChild(row.arguments, in, out);
        close(out);
        if (in >= 0)
            close(in);
        EXPECT_EQ(run.err, "wilks-batch: " + row.err + "\n");
        EXPECT_EQ(ReadFile(dir + "/out"), "426.0124\tОК\n");
        EXPECT_EQ(run.code, 1);
    }
    // A closed standard input that is not used is no error, and /dev/null stays an empty
    // input.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{good},
                                                      std::vector<std::string>{"/dev/null", good}}) {
        SCOPED_TRACE(arguments.front());
        const int out = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const ChildRun run = RunChild(arguments, -1, out);
        close(out);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(ReadFile(dir + "/out"), "426.0124\tОК\n");
        EXPECT_EQ(run.code, 0);
    }
    std::system(("rm -rf " + dir).c_str());
}

// `wilks-batch meet >> meet` would read its own results for as long as the disk lasts.
TEST(BatchInput, AnInputThatIsTheOutputFileIsNotRead)
{
    const std::string dir = TempDir();
    std::ofstream(dir + "/meet") << "0\t100\t700\n";
    std::ofstream(dir + "/other") << "1\t60\t400\n";
    for (const bool asStandardInput : {false, true}) {
        SCOPED_TRACE(asStandardInput ? "as standard input" : "named");
        const int out = open((dir + "/meet").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        const int in = asStandardInput ? open((dir + "/meet").c_str(), O_RDONLY | O_CLOEXEC) : -1;
        const ChildRun run = RunChild({asStandardInput ? "-" : dir + "/meet", dir + "/other"}, in, out);
        close(out);
        if (in >= 0)
            close(in);
        EXPECT_EQ(run.err, "wilks-batch: " + (asStandardInput ? std::string("<stdin>") : dir + "/meet") +
                               ": input file is output file\n");
        EXPECT_EQ(run.code, 1);
    }
    EXPECT_EQ(ReadFile(dir + "/meet"), "0\t100\t700\n445.9548\tОК\n445.9548\tОК\n");
    std::system(("rm -rf " + dir).c_str());
}

// Standard output's own pipe named as an input (or given as standard input) would wait
// for ever for what only the scorer could write: refused, the other inputs scored. An
// alarm ends a scorer that hangs all the same.
TEST(BatchInput, AnInputThatIsTheOutputPipeIsRefused)
{
    const std::string dir = TempDir();
    const std::string good = dir + "/good";
    std::ofstream(good) << "0\t100\t700\n";
    const std::string refused = ": input is the pipe standard output writes to\n";
    const struct {
        std::vector<std::string> arguments;
        bool standardInputIsThePipe;
        std::string err;
    } rows[] = {
        {{"/proc/self/fd/1", good}, false, "wilks-batch: /proc/self/fd/1" + refused},
        {{"/dev/stdout", good, "/dev/fd/1"}, false, "wilks-batch: /dev/stdout" + refused + "wilks-batch: /dev/fd/1" + refused},
        {{"-", good}, true, "wilks-batch: <stdin>" + refused},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.front());
        int ends[2];
        ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
        const ChildRun run = RunChild(row.arguments, row.standardInputIsThePipe ? ends[0] : -1, ends[1],
                                      [] { alarm(30); });
        close(ends[1]);
        EXPECT_EQ(ReadUntil(ends[0], 1000), "426.0124\tОК\n");
        close(ends[0]);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(run.code, 1);
    }
    std::system(("rm -rf " + dir).c_str());
}

// 16 MB to the byte, line end not counted; longer lines are read through and reported,
// and the lines after them scored.
TEST(BatchInput, LinesOverTheLengthLimitAreReportedAndSkipped)
{
    constexpr std::size_t kLimit = std::size_t{16} << 20;
    // "0", a tab, leading zeros, "100", a tab, "700": exactly `length` bytes, 426.0124.
    const auto line = [](std::size_t length) { return "0\t" + std::string(length - 9, '0') + "100\t700"; };
    const BatchRun run = Score(line(kLimit) + "\n" + line(kLimit + 1) + "\n" + line(kLimit) + "\r\n" +
                               line(kLimit + 1) + "\r\n" + std::string(20 << 20, '7') + "\n0\t100\t700\n" +
                               line(kLimit + 1));
    const std::string tooLong = "line too long: over 16 MB (16777216 bytes)";
    EXPECT_EQ(run.out, "426.0124\tОК\n\t" + tooLong + "\n426.0124\tОК\n\t" + tooLong + "\n\t" + tooLong +
                           "\n426.0124\tОК\n\t" + tooLong + "\n");
    EXPECT_EQ(run.err, "wilks-batch: <stdin>:2: " + tooLong + "\nwilks-batch: <stdin>:4: " + tooLong +
                           "\nwilks-batch: <stdin>:5: " + tooLong + "\nwilks-batch: <stdin>:7: " + tooLong +
                           "\nwilks-batch: 4 of 7 lines not scored: 4 \"line too long\"\n");
    EXPECT_EQ(run.status, 1);
}

// Input with no line end at all, or a huge line, cannot make the scorer's memory grow
// past the one line it keeps: it runs under an address-space limit, fed through a pipe.
TEST(BatchInput, MemoryStaysBoundedWhateverTheInput)
{
    int input[2];
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    const std::string dir = TempDir();
    const int out = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::fflush(nullptr);
    const pid_t writer = fork();
    if (writer == 0) {
        signal(SIGPIPE, SIG_IGN);
        close(input[0]);
        const std::string zeros(1 << 20, '\0'), sevens(1 << 20, '7');
        bool good = true;
        for (int i = 0; i < 256 && good; ++i) // 256 MB and no line end
            good = write(input[1], zeros.data(), zeros.size()) == static_cast<ssize_t>(zeros.size());
        const std::string middle = "\n0\t100\t700\n";
        good = good && write(input[1], middle.data(), middle.size()) > 0;
        for (int i = 0; i < 20 && good; ++i)
            good = write(input[1], sevens.data(), sevens.size()) == static_cast<ssize_t>(sevens.size());
        const std::string last = "\n1\t60\t400";
        good = good && write(input[1], last.data(), last.size()) > 0;
        _exit(good ? 0 : 1);
    }
    close(input[1]);
    const ChildRun run = RunChild({}, input[0], out, [] {
#ifndef WILKS_BATCH_UNLIMITED // sanitizers and emulators reserve far more address space than they use
        const rlimit limit{128 << 20, 128 << 20};
        setrlimit(RLIMIT_AS, &limit);
#endif
    });
    close(input[0]);
    close(out);
    waitpid(writer, nullptr, 0);
    const std::string tooLong = "line too long: over 16 MB (16777216 bytes)";
    EXPECT_EQ(ReadFile(dir + "/out"), "\t" + tooLong + "\n426.0124\tОК\n\t" + tooLong + "\n445.9548\tОК\n");
    EXPECT_EQ(run.err, "wilks-batch: <stdin>:1: " + tooLong + "\nwilks-batch: <stdin>:3: " + tooLong +
                           "\nwilks-batch: 2 of 4 lines not scored: 2 \"line too long\"\n");
    EXPECT_EQ(run.code, 1);
#ifndef WILKS_BATCH_UNLIMITED
    EXPECT_LT(run.maxRssKb, 64 << 10);
#endif
    std::system(("rm -rf " + dir).c_str());
}

std::string Utf16(std::u16string_view text, bool littleEndian, bool withMark = true)
{
    std::string bytes;
    for (const char16_t unit : std::u16string(withMark ? u"\uFEFF" : u"") + std::u16string(text)) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += littleEndian ? low : high;
        bytes += littleEndian ? high : low;
    }
    return bytes;
}

// Files as spreadsheets export them; one output line for every input line.
TEST(BatchInput, ByteOrderMarksAndUtf16)
{
    const struct {
        const char* name;
        std::string input;
        std::string out;
        std::string err; // a part of it
    } rows[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "0\t82.5\t600\n1\t60\t400\n", "401.9439\tОК\n445.9548\tОК\n", ""},
        {"only the UTF-8 mark", "\xEF\xBB\xBF", "", ""},
        {"a cut UTF-8 mark", "\xEF\xBB", "\texpected 3 tab-separated fields (sex, body weight, total), found 1\n",
         "found 1 in \"\\xEF\\xBB\""},
        {"a mark after the start is text", "0\t82.5\t600\n\xEF\xBB\xBF" "1\t60\t400\n",
         "401.9439\tОК\n\tunknown sex: expected 0, 1, МУЖ or ЖЕН\n", "unknown sex \"\\uFEFF1\""},
        {"UTF-16LE with CR LF (a spreadsheet's Unicode text)", Utf16(u"0\t82.5\t600\r\nЖЕН\t60\t400\r\n", true),
         "401.9439\tОК\n445.9548\tОК\n", ""},
        {"UTF-16BE, the last line without its end", Utf16(u"МУЖ\t100\t700\n1\t60\t400", false),
         "426.0124\tОК\n445.9548\tОК\n", ""},
        {"UTF-16LE, a character outside the BMP", Utf16(u"\U0001F3CB\t1\t2\n", true),
         "\tunknown sex: expected 0, 1, МУЖ or ЖЕН\n", "unknown sex \"\xF0\x9F\x8F\x8B\""},
        {"UTF-16LE, a lone surrogate and an odd last byte", Utf16(u"\xD800\t1\t2\n", true) + "1",
         "\tunknown sex: expected 0, 1, МУЖ or ЖЕН\n"
         "\texpected 3 tab-separated fields (sex, body weight, total), found 1\n",
         "unknown sex \"\xEF\xBF\xBD\""},
        {"UTF-16BE, only the mark", Utf16(u"", false), "", ""},
        // Without the mark, the NUL bytes of the first line tell.
        {"UTF-16LE without its mark", Utf16(u"0\t100\t700\n1\t60\t400\n", true, false),
         "426.0124\tОК\n445.9548\tОК\n", ""},
        {"UTF-16BE without its mark", Utf16(u"0\t100\t700\r\n1\t60\t400\r\n", false, false),
         "426.0124\tОК\n445.9548\tОК\n", ""},
        {"UTF-16LE without its mark, Cyrillic first", Utf16(u"МУЖ\t100\t700\nЖЕН\t60\t400", true, false),
         "426.0124\tОК\n445.9548\tОК\n", ""},
        {"UTF-16BE without its mark, one line without its end", Utf16(u"1\t60\t400", false, false),
         "445.9548\tОК\n", ""},
        // A first line with no NUL byte gives nothing away: the lines are still counted
        // right, and the messages say what the file looks like.
        {"UTF-16LE without its mark, a first line of letters only", Utf16(u"ЖЕН\n1\t60\t400\n", true, false),
         "\texpected 3 tab-separated fields (sex, body weight, total), found 1\n"
         "\tunknown sex: expected 0, 1, МУЖ or ЖЕН\n",
         "<stdin>:2: unknown sex \"\\x001\\x00\": expected 0, 1, МУЖ or ЖЕН (NUL bytes: the file looks like "
         "UTF-16 without its byte-order mark)"},
        {"UTF-8 with NUL bytes in even places", std::string("0\t\0\t7\n", 6) + "0\t100\t700\n",
         "\tДанные введены не полностью или неверно\n426.0124\tОК\n", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const BatchRun run = Score(row.input);
        EXPECT_EQ(run.out, row.out);
        EXPECT_NE(run.err.find(row.err), std::string::npos) << run.err;
    }
    // Each input's mark is its own.
    const std::string dir = TempDir();
    std::ofstream(dir + "/a", std::ios::binary) << "\xEF\xBB\xBF" "0\t82.5\t600\n";
    std::ofstream(dir + "/b", std::ios::binary) << Utf16(u"1\t60\t400\n", true);
    const BatchRun run = Score("\xEF\xBB\xBF" "0\t100\t700\n", dir + "/a - " + dir + "/b");
    EXPECT_EQ(run.out, "401.9439\tОК\n426.0124\tОК\n445.9548\tОК\n");
    EXPECT_EQ(run.err, "");
    std::system(("rm -rf " + dir).c_str());
}

bool ValidUtf8(const std::string& text);

// Out of memory (here an address-space limit): the results so far are kept, a message
// names the line, the status is 1. With room for the longest line's buffer beside a
// smaller one, the too-long line is read through and the rest scored.
TEST(BatchInput, RunningOutOfMemoryKeepsWhatWasScored)
{
#ifdef WILKS_BATCH_UNLIMITED // sanitizers and emulators reserve far more address space than they use
    GTEST_SKIP() << "no address-space limit under sanitizers or emulators";
#else
    const std::string dir = TempDir();
    std::ofstream(dir + "/in", std::ios::binary) << Repeat("0\t100\t700\n", 1000) << "0\t"
                                                 << std::string(16'777'300, ' ') << "100\t700\n1\t60\t400\n";
    const std::string tooLong = "line too long: over 16 MB (16777216 bytes)";
    const struct {
        rlim_t limit;
        std::string out, err;
        int code;
    } rows[] = {
        {48 << 20, Repeat("426.0124\tОК\n", 1000) + "\t" + tooLong + "\n445.9548\tОК\n",
         "wilks-batch: " + dir + "/in:1001: " + tooLong + "\nwilks-batch: 1 of 1002 lines not scored: 1 \"line too long\"\n",
         1},
        {20 << 20, Repeat("426.0124\tОК\n", 1000),
         "wilks-batch: " + dir + "/in:1001: " + std::strerror(ENOMEM) + "\n", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.limit);
        const int out = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const rlim_t limit = row.limit;
        const ChildRun run = RunChild({dir + "/in"}, -1, out, [limit] {
            const rlimit as{limit, limit};
            setrlimit(RLIMIT_AS, &as);
        });
        close(out);
        EXPECT_TRUE(ReadFile(dir + "/out") == row.out) << ReadFile(dir + "/out").size() << " bytes";
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(run.code, row.code);
    }
    std::system(("rm -rf " + dir).c_str());
#endif
}

// Memory running out at each allocation of a run in turn, that one alone or it and every
// later one: the output written is the whole run's up to a whole line, and the scorer
// either noticed nothing (the same output, messages and status) or exits 1 with a message
// that says memory ran out; never a crash. Allocations are made to fail by a library
// preloaded into the scorer.
TEST(BatchOutput, RunningOutOfMemoryAnywhereEndsOnAWholeLineWithStatus1)
{
#ifndef WILKS_FAILING_ALLOCATION
    GTEST_SKIP() << "allocations are made to fail with glibc only, and not under sanitizers or emulators";
#else
    const std::string dir = TempDir();
    // Every kind of line and message: results, a malformed line, numbers that cannot be
    // read (more than get a message), the separator hint, an input that cannot be opened.
    std::ofstream(dir + "/in", std::ios::binary) << "0\t100\t700\n1\t60\t400\nx\t1\t2\n0\t82,5\t600\n"
                                                 << Repeat("0\t\t700\n", 12) << "1\t60\t400\n";
    std::ofstream(dir + "/in2", std::ios::binary) << "0\t100\t700\n";
    const std::vector<std::string> runs[] = {
        {"--precision", "2", "--hex", dir + "/in", dir + "/missing", dir + "/in2"},
        {"--separator=,", dir + "/in"},
        {"--help"},
    };
    struct Outcome {
        std::string out, err;
        int code, signal;
    };
    const auto run = [&](const std::vector<std::string>& arguments, const char* variable, long long allocation) {
        const int out = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const std::string number = std::to_string(allocation);
        const ChildRun child = RunChild(arguments, -1, out, [&] {
            setenv("WILKS_TEST_PRELOAD", WILKS_FAILING_ALLOCATION, 1);
            const bool counting = std::strcmp(variable, "WILKS_COUNT_ALLOCATIONS") == 0;
            setenv(variable, (counting ? dir + "/count" : number).c_str(), 1);
        });
        close(out);
        return Outcome{ReadFile(dir + "/out"), child.err, child.code, child.signal};
    };
    const std::string outOfMemory = std::string(": ") + std::strerror(ENOMEM) + "\n";
    for (const auto& arguments : runs) {
        SCOPED_TRACE(arguments.front());
        const Outcome whole = run(arguments, "WILKS_COUNT_ALLOCATIONS", 0);
        const long long allocations = std::atoll(ReadFile(dir + "/count").c_str());
        ASSERT_GT(allocations, 0);
        ASSERT_EQ(whole.signal, 0);
        std::printf("%s: %lld allocations, each made to fail\n", arguments.front().c_str(), allocations);
        for (const char* variable : {"WILKS_FAIL_ALLOCATION", "WILKS_FAIL_FROM"}) {
            for (long long allocation = 1; allocation <= allocations; ++allocation) {
                SCOPED_TRACE(std::string(variable) + "=" + std::to_string(allocation));
                const Outcome failed = run(arguments, variable, allocation);
                EXPECT_EQ(failed.signal, 0) << failed.err;
                EXPECT_TRUE(failed.out.empty() || failed.out.back() == '\n') << failed.out;
                EXPECT_EQ(whole.out.compare(0, failed.out.size(), failed.out), 0) << failed.out;
                if (failed.out == whole.out && failed.err == whole.err) {
                    EXPECT_EQ(failed.code, whole.code);
                    continue;
                }
                EXPECT_EQ(failed.code, 1);
                EXPECT_TRUE(failed.err.size() >= outOfMemory.size() &&
                            failed.err.compare(failed.err.size() - outOfMemory.size(), outOfMemory.size(),
                                               outOfMemory) == 0)
                    << failed.err;
                std::size_t start = 0;
                for (std::size_t end; (end = failed.err.find('\n', start)) != std::string::npos; start = end + 1)
                    EXPECT_EQ(failed.err.compare(start, 13, "wilks-batch: "), 0) << failed.err;
            }
        }
    }
    std::system(("rm -rf " + dir).c_str());
#endif
}

// Option values are shown escaped like any other text: no raw control bytes or broken
// UTF-8 on the terminal.
TEST(Batch, BadOptionValuesAreShownEscaped)
{
    const struct {
        std::vector<std::string> arguments;
        std::string shown;
    } rows[] = {
        {{"--separator", "\x7F"}, "not '\\x7F'"},
        {{"--separator", "\xC3"}, "not '\\xC3'"},
        {{"--separator=\x1B[2J"}, "not '\\x1B[2J'"},
        {{"--precision", "\n4"}, "not '\\x0A4'"},
        {{"--bogus\xFF"}, "unknown option '--bogus\\xFF'"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shown);
        const ChildRun run = RunChild(row.arguments, -1, -1);
        EXPECT_NE(run.err.find(row.shown), std::string::npos) << run.err;
        EXPECT_TRUE(ValidUtf8(run.err));
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
        EXPECT_EQ(run.code, 2);
    }
}

bool ValidUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int length = c < 0x80                ? 1
                           : c >= 0xC2 && c < 0xE0 ? 2
                           : c >= 0xE0 && c < 0xF0 ? 3
                           : c >= 0xF0 && c < 0xF5 ? 4
                                                   : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (int k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// CR LF, LF and a lone CR (old Mac text) each end a line, CR LF as one line end.
TEST(BatchInput, LinesEndInLfCrLfOrCr)
{
    const std::string a = "0\t100\t700", b = "1\t60\t400";
    const std::string scoredA = "426.0124\tОК\n", scoredB = "445.9548\tОК\n";
    const std::string empty = "\texpected 3 tab-separated fields (sex, body weight, total), found 1\n";
    const struct {
        std::string name, input, out;
    } rows[] = {
        {"CR", a + "\r" + b + "\r", scoredA + scoredB},
        {"CR, the last line without its end", a + "\r" + b, scoredA + scoredB},
        {"CR LF", a + "\r\n" + b + "\r\n", scoredA + scoredB},
        {"LF", a + "\n" + b + "\n", scoredA + scoredB},
        {"mixed", a + "\r" + b + "\n" + a + "\r\n" + b, scoredA + scoredB + scoredA + scoredB},
        {"CR CR LF: an empty line between", a + "\r\r\n" + b, scoredA + empty + scoredB},
        {"LF CR: an empty line between", a + "\n\r" + b, scoredA + empty + scoredB},
        {"UTF-16LE with CR", Utf16(u"0\t100\t700\r1\t60\t400\r", true), scoredA + scoredB},
        // The CR is the last byte of the first 64 KB read, its LF the first of the next.
        {"CR LF across two reads", "0\t" + std::string(65535 - 9, '0') + "100\t700\r\n" + b,
         scoredA + scoredB},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Score(row.input).out, row.out);
    }
    // Through a pipe, piece by piece: each result comes as soon as its line end has come,
    // whatever the line end (a first line says at once that it is no UTF-16), and a CR
    // read on its own, its LF still to come, is one line end all the same.
    const struct {
        std::vector<std::string> pieces;
        std::vector<std::string> results; // what has come out after each piece
        std::string atEnd;                // and after the input is closed
    } sequences[] = {
        {{a + "\r", "\n" + b + "\r", "\n"}, {scoredA, scoredB, ""}, ""},
        {{a + "\r" + b + "\r", a + "\r"}, {scoredA + scoredB, scoredA}, ""},
        {{a + "\r", "\r", b + "\r\n"}, {scoredA, empty, scoredB}, ""},
        {{b + "\n", a + "\n"}, {scoredB, scoredA}, ""}, // its LF at an even place: no wait for "\n\0"
        {{Utf16(u"0\t100\t700\r", true), Utf16(u"\n1\t60\t400\r", true, false), Utf16(u"\n", true, false)},
         {scoredA, scoredB, ""},
         ""},
    };
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.pieces.front());
        const PipedScorer piped = StartPipedScorer();
        ASSERT_GT(piped.pid, 0);
        const pid_t scorer = piped.pid;
        for (std::size_t i = 0; i < sequence.pieces.size(); ++i) {
            const std::string& piece = sequence.pieces[i];
            ASSERT_EQ(write(piped.toScorer, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
            const std::string& expected = sequence.results[i];
            if (!expected.empty()) {
                EXPECT_EQ(ReadUntil(piped.fromScorer, expected.size()), expected) << "after piece " << i + 1;
            }
        }
        close(piped.toScorer);
        EXPECT_EQ(ReadUntil(piped.fromScorer, 1000), sequence.atEnd);
        close(piped.fromScorer);
        waitpid(scorer, nullptr, 0);
    }
}

// However the input comes in pieces, with pauses between them, the output is the one it
// gives read at once: a line end split between two reads (CR and its LF, the bytes of a
// UTF-16 unit) is one line end, and a CR given at once does not end a second line.
TEST(BatchInput, InputInPiecesGivesTheSameOutput)
{
    const std::string pieces[] = {"0", "1", "МУЖ", "\t", "\t", "\t", "82.5", "100", "700", " ", "\r", "\r\r",
                                  "\r\n", "\n", std::string(1, '\0'), "\xFF", "\xEF\xBB\xBF"};
    std::mt19937 random(20261214);
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += pieces[random() % std::size(pieces)];
    std::u16string wide;
    for (const char c : text)
        wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    for (const std::string& input : {text, Utf16(wide, true)}) {
        const std::string whole = Score(input).out;
        const PipedScorer piped = StartPipedScorer(false, true);
        ASSERT_GT(piped.pid, 0);
        std::string got;
        std::thread reader([&] { got = ReadUntil(piped.fromScorer, whole.size() + 1); });
        for (std::size_t at = 0; at < input.size();) {
            const std::size_t size = std::min<std::size_t>(1 + random() % 40, input.size() - at);
            ASSERT_EQ(write(piped.toScorer, input.data() + at, size), static_cast<ssize_t>(size));
            at += size;
            if (random() % 20 == 0)
                usleep(2000); // the scorer finds the input waiting
        }
        close(piped.toScorer);
        reader.join();
        close(piped.fromScorer);
        waitpid(piped.pid, nullptr, 0);
        EXPECT_TRUE(got == whole) << got.size() << " bytes, at once " << whole.size();
        EXPECT_GT(std::count(whole.begin(), whole.end(), '\n'), 500);
    }
}

// How many lines `bytes` holds: LF, CR LF and a lone CR each end one, and a last line
// without its end counts too.
int CountLines(const std::string& bytes)
{
    int lines = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' || bytes[i] == '\r') {
            ++lines;
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        }
    }
    if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r')
        ++lines;
    return lines;
}

// Lines of debris: whatever is in them, one output line each with one tab, valid UTF-8
// out, and every message one line.
TEST(BatchInput, OneOutputLineForEveryInputLine)
{
    const std::string pieces[] = {"0", "1", "МУЖ", "ЖЕН", "\t", "\t", "\t", "82.5", "1e2", " ", "\r", "\r\r",
                                  std::string(1, '\0'), "\xFF", "\xD0", "\xEF\xBB\xBF", "\x7F", "\"",
                                  "\\", "-", ".", ",", "E", "5000", "\xE2\x80\xA8", "\xFE\xFF"};
    std::mt19937 random(20261213);
    std::string input;
    int lines = 0;
    for (; lines < 3000; ++lines) {
        const int count = static_cast<int>(random() % 9);
        for (int i = 0; i < count; ++i)
            input += pieces[random() % std::size(pieces)];
        input += '\n';
    }
    // Each also with a last line without its end, and again as UTF-16LE, each byte a
    // character of its own.
    const auto asUtf16 = [](const std::string& bytes) {
        std::u16string wide;
        for (const char c : bytes)
            wide += static_cast<char16_t>(static_cast<unsigned char>(c));
        return Utf16(wide, true);
    };
    const std::string unended = input + "0\t100";
    ASSERT_GE(CountLines(input), lines);
    const struct {
        std::string bytes;
        int lines;
    } variants[] = {{input, CountLines(input)},
                    {unended, CountLines(unended)},
                    {asUtf16(input), CountLines(input)},
                    {asUtf16(unended), CountLines(unended)}};
    for (const auto& [bytes, expected] : variants) {
        const BatchRun run = Score(bytes);
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), expected);
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\t'), expected);
        EXPECT_TRUE(ValidUtf8(run.out));
        EXPECT_TRUE(ValidUtf8(run.err));
        std::size_t start = 0;
        for (std::size_t end; (end = run.err.find('\n', start)) != std::string::npos; start = end + 1)
            EXPECT_EQ(run.err.compare(start, 13, "wilks-batch: "), 0) << run.err.substr(start, end - start);
    }
}

TEST(BatchInput, MalformedLineMessagesQuoteTheOffendingText)
{
    const struct {
        std::string line;
        std::string message;
    } rows[] = {
        {"x\t1\t2", "unknown sex \"x\": expected 0, 1, МУЖ or ЖЕН"},
        {"муж\t1\t2", "unknown sex \"муж\": expected 0, 1, МУЖ or ЖЕН"},
        {"МУЖ\xC2\xA0\t1\t2", "unknown sex \"МУЖ\\u00A0\": expected 0, 1, МУЖ or ЖЕН"},
        {"\"\\\x01\xFF\x7F\x1B\t1\t2", "unknown sex \"\\\"\\\\\\x01\\xFF\\x7F\\x1B\": expected 0, 1, МУЖ or ЖЕН"},
        {"", "expected 3 tab-separated fields (sex, body weight, total), found 1 in \"\""},
        {"0\t100", "expected 3 tab-separated fields (sex, body weight, total), found 2 in \"0\\t100\""},
        {std::string(40, 'a') + "\t1\t2", "unknown sex \"" + std::string(40, 'a') + "\": expected 0, 1, МУЖ or ЖЕН"},
        {std::string(41, 'a') + "\t1\t2", "unknown sex \"" + std::string(40, 'a') + "\"...: expected 0, 1, МУЖ or ЖЕН"},
        {Repeat("Ж", 45) + "\t1\t2", "unknown sex \"" + Repeat("Ж", 40) + "\"...: expected 0, 1, МУЖ or ЖЕН"},
        {"\xD0\t1\t2", "unknown sex \"\\xD0\": expected 0, 1, МУЖ or ЖЕН"},
        {"\xED\xA0\x80\t1\t2", "unknown sex \"\\xED\\xA0\\x80\": expected 0, 1, МУЖ or ЖЕН"},
    };
    for (const auto& row : rows) {
        const BatchRun run = Score(row.line + "\n");
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), "wilks-batch: <stdin>:1: " + row.message + "\n");
        EXPECT_EQ(run.status, 1);
    }
}

// The calculator's answers keep their output; the summary and the hint come on standard
// error. Lines whose numbers would all be read with the other common separator (even
// among lines that were read: whole numbers read with either) get the hint, with their
// count, and make the run a failure: the separator was most likely wrong.
TEST(Batch, SummaryOfUnscoredLinesAndTheSeparatorHint)
{
    const std::string notANumber = "\"Данные введены не полностью или неверно\"";
    const auto summary = [&](int unscored, int total) {
        return "wilks-batch: " + std::to_string(unscored) + " of " + std::to_string(total) +
               (total == 1 ? " line" : " lines") + " not scored: " + std::to_string(unscored) + " " + notANumber + "\n";
    };
    const auto hint = [](int lines, char used, const std::string& origin, char other) {
        const std::string o(1, other);
        return "wilks-batch: " + std::to_string(lines) + (lines == 1 ? " line's" : " lines'") +
               " numbers could not be read with the decimal separator '" + std::string(1, used) + "' (" + origin +
               ") but would be with '" + o + "'; if the numbers use '" + o + "', give it with --separator " + o + "\n";
    };
    const std::string locale = "the locale's, LC_ALL=C", option = "given by --separator";
    const struct {
        const char* arguments;
        const char* input;
        std::string err;
        int status;
    } rows[] = {
        {"", "0\t100\t700\n1\t60\t400\n", "", 0},
        {"", "0\t82,5\t600\n1\t60,1\t400\n",
         "wilks-batch: <stdin>:1: body weight \"82,5\" is not a number\n"
         "wilks-batch: <stdin>:2: body weight \"60,1\" is not a number\n" +
             summary(2, 2) + hint(2, '.', locale, ','),
         1},
        // A spreadsheet export of a meet: decimal weights beside whole ones, which read
        // with either separator.
        {"", "0\t82,5\t600\n1\t60\t400\n0\t63,2\t412,5\n1\t52\t400,5\n",
         "wilks-batch: <stdin>:1: body weight \"82,5\" is not a number\n"
         "wilks-batch: <stdin>:3: body weight \"63,2\" and total \"412,5\" are not numbers\n"
         "wilks-batch: <stdin>:4: total \"400,5\" is not a number\n"
         "wilks-batch: 3 of 4 lines not scored: 3 " + notANumber + "\n" + hint(3, '.', locale, ','),
         1},
        {"", "0\t82.5\t600\n0\t82,5\t600\n",
         "wilks-batch: <stdin>:2: body weight \"82,5\" is not a number\n" + summary(1, 2) + hint(1, '.', locale, ','),
         1},
        {"--separator ,", "0\t82.5\t600\n",
         "wilks-batch: <stdin>:1: body weight \"82.5\" is not a number\n" + summary(1, 1) + hint(1, ',', option, '.'),
         1},
        {"--separator=#", "1\t60.5\t400\n",
         "wilks-batch: <stdin>:1: body weight \"60.5\" is not a number\n" + summary(1, 1) + hint(1, '#', option, '.'),
         1},
        // The separator that reads more lines is named.
        {"--separator=#", "0\t82,5\t600\n0\t1.5\t600\n0\t2,5\t600\n",
         "wilks-batch: <stdin>:1: body weight \"82,5\" is not a number\n"
         "wilks-batch: <stdin>:2: body weight \"1.5\" is not a number\n"
         "wilks-batch: <stdin>:3: body weight \"2,5\" is not a number\n" +
             summary(3, 3) + hint(2, '#', option, ','),
         1},
        {"", "0\t100\t700,5\n", "wilks-batch: <stdin>:1: total \"700,5\" is not a number\n" + summary(1, 1) +
                                    hint(1, '.', locale, ','), 1},
        // No other separator reads the whole line: the separator is not what is wrong.
        {"", "0\t100\tabc\n", "wilks-batch: <stdin>:1: total \"abc\" is not a number\n" + summary(1, 1), 0},
        {"", "0\tabc\t700\n", "wilks-batch: <stdin>:1: body weight \"abc\" is not a number\n" + summary(1, 1), 0},
        {"", "0\tabc\tx\n0\t100\t\n",
         "wilks-batch: <stdin>:1: body weight \"abc\" and total \"x\" are not numbers\n"
         "wilks-batch: <stdin>:2: total \"\" is not a number\n" + summary(2, 2),
         0},
        {"", "0\t82,5\tx\n", "wilks-batch: <stdin>:1: body weight \"82,5\" and total \"x\" are not numbers\n" +
                                 summary(1, 1), 0},
        {"", "0\t82,5\t600.5\n", "wilks-batch: <stdin>:1: body weight \"82,5\" is not a number\n" + summary(1, 1), 0},
        {"--separator=#", "1\t60.5\tx\n",
         "wilks-batch: <stdin>:1: body weight \"60.5\" and total \"x\" are not numbers\n" + summary(1, 1), 0},
        {"", "0\t30\t600\n0\tx\t1\n",
         "wilks-batch: <stdin>:2: body weight \"x\" is not a number\n"
         "wilks-batch: 2 of 2 lines not scored: 1 " + notANumber + ", 1 \"Для мужчин вес может быть от 35 до 205 кг.\"\n",
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.input);
        const BatchRun run = Score(row.input, row.arguments);
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(run.status, row.status);
    }
}

// The hint says where the separator came from, and blames the locale only when the locale
// gave it; a variable's value is shown escaped.
TEST(Batch, TheHintTellsWhereTheSeparatorCameFrom)
{
    const wilks::test::CraftedLocales locales;
    const bool crafted = locales.Make("xx_COMMA", "<U002C>") && locales.Make("xx_ZERO", "<U0030>");
    // LSAN_OPTIONS: with LOCPATH set, glibc keeps each parsed search path for good.
    const std::string locpath = "LSAN_OPTIONS=detect_leaks=0 LOCPATH=" + locales.Dir() + " ";
    const std::string unset = "-u LC_ALL -u LC_NUMERIC -u LANG ";
    const struct {
        std::string environment;
        const char* input;
        std::string origin;
        bool needsCrafted = false;
    } rows[] = {
        {"LC_ALL=C", "0\t82,5\t600\n", "the locale's, LC_ALL=C"},
        {unset, "0\t82,5\t600\n", "the default; LC_ALL, LC_NUMERIC and LANG are not set"},
        {unset + "LC_ALL= LANG=C", "0\t82,5\t600\n", "the locale's, LANG=C"},
        {unset + "LANG=xx_NONE.UTF-8", "0\t82,5\t600\n", "the default; LANG=xx_NONE.UTF-8 names no locale installed here"},
        {unset + "LC_NUMERIC=\"$(printf 'ru\\n\\033[2J\\\\')\"", "0\t82,5\t600\n",
         "the default; LC_NUMERIC=ru\\x0A\\x1B[2J\\\\ names no locale installed here"},
        {locpath + "LC_ALL=xx_COMMA", "0\t82.5\t600\n", "the locale's, LC_ALL=xx_COMMA", true},
        {locpath + "LC_ALL=xx_ZERO", "0\t82,5\t600\n", "the default; the decimal point '0' of LC_ALL=xx_ZERO cannot be used",
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.environment);
        if (row.needsCrafted && !crafted)
            continue; // localedef cannot build test locales here
        const BatchRun run = Score(row.input, "", row.environment);
        const char used = std::string_view(row.input).find(',') != std::string_view::npos ? '.' : ',';
        EXPECT_NE(run.err.find("decimal separator '" + std::string(1, used) + "' (" + row.origin + ") but would be"),
                  std::string::npos)
            << run.err;
        EXPECT_TRUE(ValidUtf8(run.err));
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 3) << run.err;
        EXPECT_EQ(run.status, 1);
    }
}

// A number that cannot be read keeps the calculator's status, and the first ten such
// lines are named on standard error with the text quoted and escaped: a no-break space or
// a unit cannot be seen in the record. Then one line counts the others.
TEST(BatchInput, UnreadableNumbersAreNamedWithTheirText)
{
    const struct {
        std::string line, message;
    } rows[] = {
        {"0\t82,5\t1\xC2\xA0" "002,5", "total \"1\\u00A0002,5\" is not a number"}, // grouped as ru-RU spreadsheets do
        {"0\t82,5 кг\t600", "body weight \"82,5 кг\" is not a number"},
        {"1\t60\xC2\xA0\t400", "body weight \"60\\u00A0\" is not a number"},
        {"1\t60\t400\x1B[2J", "total \"400\\x1B[2J\" is not a number"},
        {"0\t\t", "body weight \"\" and total \"\" are not numbers"},
        {"0\t" + std::string(50, '1') + "x\t600", "body weight \"" + std::string(40, '1') + "\"... is not a number"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        const BatchRun run = Score(row.line + "\n", "--separator ,");
        EXPECT_EQ(run.out, "\tДанные введены не полностью или неверно\n");
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), "wilks-batch: <stdin>:1: " + row.message + "\n");
        EXPECT_EQ(run.status, 0);
    }
    // Thirteen such lines among good ones: ten named, three counted.
    std::string input, out, err;
    for (int i = 1; i <= 13; ++i) {
        input += "0\t100\t700\n0\t" + std::to_string(i) + "kg\t700\n";
        out += "426.0124\tОК\n\tДанные введены не полностью или неверно\n";
        if (i <= 10)
            err += "wilks-batch: <stdin>:" + std::to_string(2 * i) + ": body weight \"" + std::to_string(i) +
                   "kg\" is not a number\n";
    }
    const BatchRun run = Score(input);
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.err, err + "wilks-batch: 3 more lines whose numbers could not be read not shown\n"
                             "wilks-batch: 13 of 26 lines not scored: 13 \"Данные введены не полностью или неверно\"\n");
    EXPECT_EQ(run.status, 0);
}

// The locale's separator passes the same check as --separator: a digit, a tab, "e" or a
// byte above 127 gives "." instead.
TEST(Batch, AnUnusableLocaleSeparatorGivesAFullStop)
{
    const wilks::test::CraftedLocales locales;
    const struct {
        const char* name;
        const char* point;
        const char* input;
        const char* out;
    } rows[] = {
        {"xx_ZERO", "<U0030>", "1\t60\t400\n", "445.9548\tОК\n"},
        {"xx_TAB", "<U0009>", "1\t60\t400\n", "445.9548\tОК\n"},
        {"xx_LOWER_E", "<U0065>", "0\t100\t7e2\n", "426.0124\tОК\n"},
        {"xx_HIGH", "<U00B7>", "1\t60\t400\n", "445.9548\tОК\n"},
        {"xx_HASH", "<U0023>", "1\t60#0\t400\n", "445#9548\tОК\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (!locales.Make(row.name, row.point))
            GTEST_SKIP() << "localedef cannot build test locales here";
        // LSAN_OPTIONS: with LOCPATH set, glibc keeps each parsed search path for good.
        const BatchRun run = Score(row.input, "", "LSAN_OPTIONS=detect_leaks=0 LOCPATH=" + locales.Dir() +
                                                      " LC_ALL=" + row.name);
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(run.status, 0);
    }
}

} // namespace
