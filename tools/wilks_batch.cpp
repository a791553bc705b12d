// wilks-batch: scores a whole meet, one lifter a line, with the calculator's own
// recalculation. See --help.
#include "decimal_text.h"
#include "errors.h"
#include "extended.h"
#include "recalculation.h"
#include "separator.h"
#include "wilks.h"

#include <cstdio>
#include <cstring>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kProgram = "wilks-batch";

const char kHelp[] =
    "Usage: wilks-batch [--precision N] [--separator C] [--hex] [FILE...]\n"
    "\n"
    "Scores lifters with the Wilks formula, exactly as the desktop calculator does.\n"
    "Reads the named files in order (\"-\" or none: standard input). Each input line is\n"
    "\n"
    "    sex<TAB>body weight<TAB>total\n"
    "\n"
    "with sex 0 or \"МУЖ\" (men) or 1 or \"ЖЕН\" (women), and both weights in kilograms as\n"
    "the calculator's fields take them (for example \"82.5\", \" 1e2 \", \"-0\"). For every\n"
    "input line one output line is written, in order:\n"
    "\n"
    "    score<TAB>status\n"
    "\n"
    "The status is the calculator's status text (\"ОК\" with a score; otherwise the\n"
    "complaint, and the score is empty). A total whose product with 500 overflows gives\n"
    "an empty score and \"Floating point overflow.\". A malformed line (not three fields,\n"
    "unknown sex) gives an empty score, a status saying what is wrong and a message on\n"
    "standard error with its line number; the exit status is then 1, after all lines.\n"
    "CRLF line ends are accepted.\n"
    "\n"
    "Options:\n"
    "  --precision N   digits after the separator, 0 to 10 (default 4); the score keeps\n"
    "                  at most N + 3 significant digits, as in the calculator\n"
    "  --separator C   the decimal separator, one character, for reading and writing\n"
    "                  (default: the locale's, from LC_ALL, LC_NUMERIC or LANG; \".\" when\n"
    "                  it cannot be read or is longer than one character)\n"
    "  --hex           write score<TAB>status<TAB>body weight<TAB>total, the three numbers\n"
    "                  as 20 hexadecimal digits of the extended value (the sign-and-exponent\n"
    "                  word, then the 64-bit significand); a number that was not read or\n"
    "                  computed is left empty\n"
    "  --help          show this text\n"
    "\n"
    "Exit status: 0 when every line was scored or complained about, 1 when a line was\n"
    "malformed or a file could not be read, 2 for a bad option.\n";

struct Options {
    int precision = 4;
    char separator = '.';
    bool hex = false;
    std::vector<std::string> files;
};

int Usage(const std::string& problem)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgram, problem.c_str(), kProgram);
    return 2;
}

bool ParsePrecision(std::string_view text, int& precision)
{
    if (text.empty() || text.size() > 2)
        return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value > 10)
        return false;
    precision = value;
    return true;
}

// One printable ASCII character that cannot be mistaken for part of a number.
bool ParseSeparator(std::string_view text, char& separator)
{
    if (text.size() != 1)
        return false;
    const char c = text[0];
    if (c <= ' ' || c > '~' || (c >= '0' && c <= '9') || std::strchr("+-Ee", c) != nullptr)
        return false;
    separator = c;
    return true;
}

// 0 when the options are good, otherwise the exit status.
int ParseOptions(int argc, char** argv, Options& options, bool& help)
{
    options.separator = wilks::DecimalSeparatorFromEnvironment();
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (onlyFiles || arg == "-" || arg.empty() || arg[0] != '-') {
            options.files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyFiles = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            help = true;
            return 0;
        }
        if (arg == "--hex") {
            options.hex = true;
            continue;
        }
        std::string_view name = arg, value;
        bool hasValue = false;
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        if (name != "--precision" && name != "--separator")
            return Usage("unknown option '" + std::string(arg) + "'");
        if (!hasValue) {
            if (i + 1 >= argc)
                return Usage("option '" + std::string(name) + "' needs a value");
            value = argv[++i];
        }
        if (name == "--precision" && !ParsePrecision(value, options.precision))
            return Usage("--precision takes a whole number from 0 to 10, not '" + std::string(value) + "'");
        if (name == "--separator" && !ParseSeparator(value, options.separator))
            return Usage("--separator takes one printable character other than a digit, a sign, "
                         "E, e or a space, not '" + std::string(value) + "'");
    }
    if (options.files.empty())
        options.files.emplace_back("-");
    return 0;
}

class Output {
public:
    ~Output() { Flush(); }
    void Write(std::string_view text)
    {
        buffer_.append(text);
        if (buffer_.size() >= 1 << 16)
            Flush();
    }
    void Flush()
    {
        if (!buffer_.empty())
            std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
        buffer_.clear();
    }

private:
    std::string buffer_;
};

bool ParseSex(std::string_view text, int& sexIndex)
{
    if (text == "0" || text == "МУЖ")
        sexIndex = wilks::kMen;
    else if (text == "1" || text == "ЖЕН")
        sexIndex = wilks::kWomen;
    else
        return false;
    return true;
}

class Scorer {
public:
    explicit Scorer(const Options& options) : options_(options) {}

    // Scores every line of `in`; false when a line was malformed.
    bool ScoreStream(std::istream& in, const std::string& name)
    {
        bool good = true;
        std::string line;
        for (long long number = 1; std::getline(in, line); ++number) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!ScoreLine(line)) {
                std::fprintf(stderr, "%s: %s:%lld: %s\n", kProgram, name.c_str(), number, problem_.c_str());
                good = false;
            }
        }
        return good;
    }

private:
    bool ScoreLine(std::string_view line)
    {
        std::string_view fields[3];
        std::size_t count = 0, start = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', start);
            if (count < 3)
                fields[count] = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
            ++count;
            if (tab == std::string_view::npos)
                break;
            start = tab + 1;
        }
        if (count != 3)
            return Malformed("expected 3 tab-separated fields (sex, body weight, total), found " +
                             std::to_string(count));
        int sexIndex;
        if (!ParseSex(fields[0], sexIndex))
            return Malformed("unknown sex: expected 0, 1, МУЖ or ЖЕН");

        const wilks::Evaluation e = wilks::Evaluate(sexIndex, fields[1], fields[2], options_.separator);
        std::string score;
        if (e.hasScore)
            score = options_.hex ? wilks::HexOf(e.score)
                                 : wilks::FormatFixed(e.score, options_.precision, options_.precision + 3,
                                                      options_.separator);
        std::string status = e.outcome == wilks::Outcome::Overflow
                                 ? wilks::WithClosingFullStop(wilks::EOverflow().Message())
                                 : std::string(wilks::StatusText(e.outcome, sexIndex));
        WriteRecord(score, status, e.hasBodyWeight ? wilks::HexOf(e.bodyWeight) : std::string(),
                    e.hasTotal ? wilks::HexOf(e.total) : std::string());
        return true;
    }

    bool Malformed(std::string problem)
    {
        problem_ = std::move(problem);
        WriteRecord({}, problem_, {}, {});
        return false;
    }

    void WriteRecord(std::string_view score, std::string_view status, std::string_view bodyWeightHex,
                     std::string_view totalHex)
    {
        out_.Write(score);
        out_.Write("\t");
        out_.Write(status);
        if (options_.hex) {
            out_.Write("\t");
            out_.Write(bodyWeightHex);
            out_.Write("\t");
            out_.Write(totalHex);
        }
        out_.Write("\n");
    }

    const Options& options_;
    Output out_;
    std::string problem_;
};

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    // The same bytes as everywhere: LF line ends out (messages too), and no end of input at
    // a Ctrl-Z byte (CRLF coming in is taken apart line by line, as on every system).
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    Options options;
    bool help = false;
    if (const int status = ParseOptions(argc, argv, options, help); status != 0)
        return status;
    if (help) {
        std::fputs(kHelp, stdout);
        return 0;
    }

    std::ios::sync_with_stdio(false);
    Scorer scorer(options);
    bool good = true;
    for (const std::string& file : options.files) {
        if (file == "-") {
            good &= scorer.ScoreStream(std::cin, "<stdin>");
            continue;
        }
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: %s: %s\n", kProgram, file.c_str(), std::strerror(errno));
            good = false;
            continue;
        }
        good &= scorer.ScoreStream(in, file);
    }
    return good ? 0 : 1;
}
