// The batch scorer end to end: input lines in, output lines and exit status out; its
// options, formulas, messages and summary.
#include "extended.h"

#include <gtest/gtest.h>

#include "batch_run.h"
#include "crafted_locale.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace wilks::test;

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
        // The federations' other scores: published checks, squat and deadlift for IPF points.
        {"--formula ipf --precision 2", "0\t93\t777.5\n1\t73\t337.5\n0\t39.9\t777.5\n",
         "741.32\tОК\n546.67\tОК\n0.00\tОК\n"},
        {"--formula ipf --event deadlift --equipment equipped", "0\t100\t300\n", "622.6316\tОК\n"},
        {"--formula glossbrenner,schwartzmalone,nasa,ah", "0\t100\t1000\n",
         "581.2708\t553.9525\t11.8661\t846.1997\tОК\n"},
        // The age: a fourth field where a score takes it, empty or missing for none; n.5 below
        // 30 as n + 1; McCulloch takes it always, --age-adjusted every score.
        {"--formula mcculloch,dots", "0\t100\t600\t55\n0\t100\t600\t\n0\t100\t600\n0\t100\t600\t3\n0\t100\t600\t29.5\n",
         "452.4041\t369.3095\tОК\n369.3095\t369.3095\tОК\n369.3095\t369.3095\tОК\n0.0000\t369.3095\tОК\n"
         "369.3095\t369.3095\tОК\n"},
        {"--age-adjusted --formula wilks,dots,glossbrenner,mcculloch", "0\t100\t700\t41\n0\t100\t1000\t41\n",
         "430.2725\t435.1696\t410.9584\t435.1696\tОК\n614.6750\t621.6709\t587.0835\t621.6709\tОК\n"},
        {"--formula dots", "0\t100\t600\tforty\n", "369.3095\tОК\n"}, // no score takes the age: not read
    };
    for (const auto& row : rows) {
        const BatchRun run = Score(row.input, row.arguments);
        EXPECT_EQ(run.out, row.out) << row.arguments;
        EXPECT_EQ(run.status, 0) << row.arguments;
    }
    // A malformed line keeps one empty column per formula.
    const BatchRun run = Score("0\t1\n", "--formula dots,gl");
    EXPECT_EQ(run.out, "\t\texpected 3 or 4 tab-separated fields (sex, body weight, total, age), found 2\n");
    EXPECT_EQ(run.status, 1);
}

TEST(Batch, MalformedLinesAreReportedAndTheRestScored)
{
    const BatchRun run = Score("0\t100\n"
                          "x\t100\t700\n"
                          "0\t100\t700\t1\t2\n"
                          "\n"
                          "1\t60\t400\r\n"
                          "0\t\xff\xfe\t700\n"
                          "0\t100\t700");
    EXPECT_EQ(run.out, "\texpected 3 or 4 tab-separated fields (sex, body weight, total, age), found 2\n"
                       "\tunknown sex: expected 0, 1, МУЖ or ЖЕН\n"
                       "\texpected 3 or 4 tab-separated fields (sex, body weight, total, age), found 5\n"
                       "\texpected 3 or 4 tab-separated fields (sex, body weight, total, age), found 1\n"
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
                                  "--units st", "--event lift", "--event deadlift --formula gl", "--equipment none", "--hex --formula dots",
                                  "--hex --units lb", "--formula dots,dots",
                                  "--table --overwrite --formula wilks --formula gl,wilks", "--encoding koi8-r",
                                  "--encoding"}) {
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
