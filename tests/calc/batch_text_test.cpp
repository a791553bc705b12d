// The batch scorer's input as text: byte-order marks and UTF-16, line ends, input in
// pieces at any pace, lines of debris.
#include <gtest/gtest.h>

#include "batch_run.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace wilks::test;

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
        {"a cut UTF-8 mark", "\xEF\xBB", "\texpected 3 or 4 tab-separated fields (sex, body weight, total, age), found 1\n",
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
         "\texpected 3 or 4 tab-separated fields (sex, body weight, total, age), found 1\n",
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
        // A character of the first line with a 0x0A byte ("Њ" is U+040A, "上" U+4E0A) is no
        // line end (issue24: the file was read as UTF-8).
        {"UTF-16LE without its mark, \"Њ\" and \"上\" in the first line", Utf16(u"Њ上\t1\t2\n0\t100\t700\n", true, false),
         "\tunknown sex: expected 0, 1, МУЖ or ЖЕН\n426.0124\tОК\n", "unknown sex \"Њ上\""},
        {"UTF-16BE without its mark, \"Њ\" in the first line", Utf16(u"Њ\t1\t2\r\n0\t100\t700\r\n", false, false),
         "\tunknown sex: expected 0, 1, МУЖ or ЖЕН\n426.0124\tОК\n", "unknown sex \"Њ\""},
        // A first line with no NUL byte gives nothing away: the lines are still counted
        // right, and the messages say what the file looks like.
        {"UTF-16LE without its mark, a first line of letters only", Utf16(u"ЖЕН\n1\t60\t400\n", true, false),
         "\texpected 3 or 4 tab-separated fields (sex, body weight, total, age), found 1\n"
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
    // Windows-1251 when told: "МУЖ" in it, the answers in it too.
    const BatchRun cp1251 = Score("\xCC\xD3\xC6\t100\t700\n\xC6\xC5\xCD\t60\tx\n", "--encoding windows-1251");
    EXPECT_EQ(cp1251.out, "426.0124\t\xCE\xCA\n\t\xC4\xE0\xED\xED\xFB\xE5 \xE2\xE2\xE5\xE4\xE5\xED\xFB \xED\xE5 "
                          "\xEF\xEE\xEB\xED\xEE\xF1\xF2\xFC\xFE \xE8\xEB\xE8 \xED\xE5\xE2\xE5\xF0\xED\xEE\n");
    // Each input's mark is its own.
    const std::string dir = TempDir();
    std::ofstream(dir + "/a", std::ios::binary) << "\xEF\xBB\xBF" "0\t82.5\t600\n";
    std::ofstream(dir + "/b", std::ios::binary) << Utf16(u"1\t60\t400\n", true);
    const BatchRun run = Score("\xEF\xBB\xBF" "0\t100\t700\n", dir + "/a - " + dir + "/b");
    EXPECT_EQ(run.out, "401.9439\tОК\n426.0124\tОК\n445.9548\tОК\n");
    EXPECT_EQ(run.err, "");
    std::system(("rm -rf " + dir).c_str());
}

TEST(BatchInput, LinesEndInLfCrLfOrCr)
{
    const std::string a = "0\t100\t700", b = "1\t60\t400";
    const std::string scoredA = "426.0124\tОК\n", scoredB = "445.9548\tОК\n";
    const std::string empty = "\texpected 3 or 4 tab-separated fields (sex, body weight, total, age), found 1\n";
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
        const std::string got = ScoreInPausingPieces(input, {}, 40, 20, random);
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

} // namespace
