// The batch scorer end to end: input lines in, output lines and exit status out.
#include "extended.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

TEST(Batch, PrecisionAndSeparatorOptions)
{
    const struct {
        const char* arguments;
        const char* environment;
        const char* input;
        std::string out;
    } rows[] = {
        {"--precision 0", "LC_ALL=C", "0\t35\t750\n", "1.2E3\tОК\n"},
        {"--precision=10", "LC_ALL=C", "0\t100\t700\n", "426.0123503347\tОК\n"},
        {"--separator ,", "LC_ALL=C", "0\t82,5\t600\n0\t82.5\t600\n",
         "401,9439\tОК\n\tДанные введены не полностью или неверно\n"},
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
        EXPECT_EQ(run.status, 0) << row.arguments;
    }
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
                                  "--separator ab", "--separator 5", "--separator E", "--separator ''",
                                  "--bogus", "-x"}) {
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

} // namespace
