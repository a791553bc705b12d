// wilks-batch: scores a whole meet, one lifter a line, with the calculator's own
// recalculation. See --help.
#include "decimal_text.h"
#include "errors.h"
#include "extended.h"
#include "recalculation.h"
#include "separator.h"
#include "wilks.h"

#include "checked_output.h"
#include "line_reader.h"
#include "quoted.h"
#include "system_io.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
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
    "an empty score and \"Floating point overflow.\". When a line was not scored, a\n"
    "summary on standard error counts the lines of each status; when no line's numbers\n"
    "could be read but would be with \",\" or \".\", it names the decimal separator used\n"
    "(see --separator).\n"
    "\n"
    "A malformed line (not three fields, unknown sex) gives an empty score, a status\n"
    "saying what is wrong and a message on standard error with its file, line number and\n"
    "the offending text. A line longer than 16 MB (16777216 bytes, line end not counted)\n"
    "is read through to its end and gets an empty score and the status \"line too long\".\n"
    "Lines end in LF, CR LF or CR. A file may start with a UTF-8 byte-order mark, which\n"
    "is skipped, or be UTF-16 (LE or BE), best with its byte-order mark (without one, it\n"
    "is recognised by the NUL bytes of its first line); the output is UTF-8.\n"
    "Results are written as soon as the input pauses and at the end of each file.\n"
    "\n"
    "Options:\n"
    "  --precision N   digits after the separator, 0 to 10 (default 4; leading zeros are\n"
    "                  allowed); the score keeps at most N + 3 significant digits, as in\n"
    "                  the calculator\n"
    "  --separator C   the decimal separator, one printable character other than a digit,\n"
    "                  a sign, E or e, for reading and writing (default: the locale's, from\n"
    "                  LC_ALL, LC_NUMERIC or LANG; \".\" when it cannot be read, is longer\n"
    "                  than one character or is not one --separator would take)\n"
    "  --hex           write score<TAB>status<TAB>body weight<TAB>total, the three numbers\n"
    "                  as 20 hexadecimal digits of the extended value (the sign-and-exponent\n"
    "                  word, then the 64-bit significand); a number that was not read or\n"
    "                  computed is left empty\n"
    "  --help, -h      show this text\n"
    "  --version       show the version\n"
    "\n"
    "Exit status: 0 when every line was scored or answered with the calculator's\n"
    "complaint; 1 when a line was malformed or too long, an input could not be read (the\n"
    "other inputs are still scored), or standard output could not be written or memory\n"
    "ran out (the scorer then stops at once, keeping the results written so far); 2 for\n"
    "a bad option.\n";

struct Options {
    int precision = 4;
    char separator = '.';
    bool hex = false;
    bool separatorGiven = false;
    bool version = false; // --version: the version in place of the help
    std::vector<std::string> files;
};

int Usage(const std::string& problem)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgram, problem.c_str(), kProgram);
    return 2;
}

bool ParsePrecision(std::string_view text, int& precision)
{
    if (text.empty())
        return false;
    while (text.size() > 1 && text.front() == '0')
        text.remove_prefix(1);
    if (text.size() > 2)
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

// One printable ASCII character that cannot be mistaken for part of a number: the same
// rule the locale's separator has to pass.
bool ParseSeparator(std::string_view text, char& separator)
{
    if (text.size() != 1 || !wilks::IsUsableDecimalSeparator(text[0]))
        return false;
    separator = text[0];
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
        if (arg == "--version") {
            help = true;
            options.version = true;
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
            return Usage("unknown option '" + batch::Escaped(arg) + "'");
        if (!hasValue) {
            if (i + 1 >= argc)
                return Usage("option '" + batch::Escaped(name) + "' needs a value");
            value = argv[++i];
        }
        if (name == "--precision" && !ParsePrecision(value, options.precision))
            return Usage("--precision takes a whole number from 0 to 10, not '" + batch::Escaped(value) + "'");
        if (name == "--separator")
            options.separatorGiven = true;
        if (name == "--separator" && !ParseSeparator(value, options.separator))
            return Usage("--separator takes one printable character other than a digit, a sign, "
                         "E, e or a space, not '" + batch::Escaped(value) + "'");
    }
    if (options.files.empty())
        options.files.emplace_back("-");
    return 0;
}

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

// What became of the lines, for the summary at the end.
enum Kind {
    kScored,
    kNotANumber,
    kMenRange,
    kWomenRange,
    kOverflow,
    kFieldCount,
    kUnknownSex,
    kTooLong,
    kKinds
};

const std::string kTooLongStatus = "line too long: over 16 MB (" + std::to_string(batch::kMaxLineBytes) + " bytes)";

class Scorer : private batch::LineReader::Waiter {
public:
    explicit Scorer(const Options& options) : options_(options) {}

    enum class Ending { Good, Bad, OutputFailed, OutOfMemory };

    // Scores every line of the input `fd`; Bad when a line was malformed or a read failed.
    // `name` is fit for messages already. Running out of memory ends it with a message.
    Ending ScoreInput(int fd, const std::string& name)
    {
        long long number = 0;
        try {
            return ScoreLines(fd, name, number);
        } catch (const std::bad_alloc&) {
            out_.Flush();
            std::fprintf(stderr, "%s: %s:%lld: %s\n", kProgram, name.c_str(), number, std::strerror(ENOMEM));
            return out_.Failed() ? Ending::OutputFailed : Ending::OutOfMemory;
        }
    }

    Ending ScoreLines(int fd, const std::string& name, long long& number)
    {
        bool good = true;
        batch::LineReader reader(fd, *this);
        std::string_view line;
        for (number = 1;; ++number) {
            const batch::LineReader::Result result = reader.Next(line);
            if (result == batch::LineReader::Result::Line) {
                if (!ScoreLine(line)) {
                    Complain(name + ":" + std::to_string(number) + ": " + problem_);
                    good = false;
                }
            } else if (result == batch::LineReader::Result::TooLong) {
                lineHasNul_ = false;
                Malformed(kTooLong, kTooLongStatus, {});
                Complain(name + ":" + std::to_string(number) + ": " + kTooLongStatus);
                good = false;
            } else if (result == batch::LineReader::Result::Error) {
                Complain(name + ": " + std::strerror(reader.Error()));
                good = false;
                break;
            } else {
                break; // the end, or stopped because the output failed
            }
            if (out_.Failed())
                break;
        }
        out_.Flush(); // each input's results are out before the next is opened
        return out_.Failed() ? Ending::OutputFailed : good ? Ending::Good : Ending::Bad;
    }

    batch::CheckedOutput& Out() { return out_; }

    // One line on standard error, after every result written so far.
    void Complain(const std::string& message)
    {
        out_.Flush();
        std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    }

    // When a line was not scored: how many lines got each status, and, when no number at
    // all could be read, which separator was used and how to give another.
    void Summarize(const std::string& separatorOrigin)
    {
        long long total = 0;
        for (long long count : counts_)
            total += count;
        const long long unscored = total - counts_[kScored];
        if (unscored == 0)
            return;
        const std::string_view labels[kKinds] = {
            "", wilks::kStatusNotANumber, wilks::kStatusMenRange, wilks::kStatusWomenRange,
            "Floating point overflow.", "expected 3 tab-separated fields", "unknown sex", "line too long"};
        std::string summary = std::to_string(unscored) + " of " + std::to_string(total) +
                              (total == 1 ? " line" : " lines") + " not scored:";
        const char* comma = "";
        for (int kind = kNotANumber; kind < kKinds; ++kind) {
            if (counts_[kind] != 0) {
                summary += std::string(comma) + " " + std::to_string(counts_[kind]) + " \"" +
                           std::string(labels[kind]) + "\"";
                comma = ",";
            }
        }
        std::fprintf(stderr, "%s: %s\n", kProgram, summary.c_str());
        if (counts_[kNotANumber] != 0 && linesRead_ == 0 && otherSeparator_ != 0) {
            std::fprintf(stderr,
                         "%s: no line's numbers could be read with the decimal separator '%c' (%s); if "
                         "the numbers use another, give it with --separator, for example --separator %c\n",
                         kProgram, options_.separator, separatorOrigin.c_str(), otherSeparator_);
        }
    }

private:
    bool BeforeWait() override { return out_.Flush(); }

    bool ScoreLine(std::string_view line)
    {
        lineHasNul_ = line.find('\0') != std::string_view::npos;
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
        if (count != 3) {
            const std::string status = "expected 3 tab-separated fields (sex, body weight, total), found " +
                                       std::to_string(count);
            return Malformed(kFieldCount, status, status + " in " + batch::Quoted(line));
        }
        int sexIndex;
        if (!ParseSex(fields[0], sexIndex))
            return Malformed(kUnknownSex, "unknown sex: expected 0, 1, МУЖ or ЖЕН",
                             "unknown sex " + batch::Quoted(fields[0]) + ": expected 0, 1, МУЖ or ЖЕН");

        const wilks::Evaluation e = wilks::Evaluate(sexIndex, fields[1], fields[2], options_.separator);
        std::string score;
        if (e.hasScore)
            score = options_.hex ? wilks::HexOf(e.score)
                                 : wilks::FormatFixed(e.score, options_.precision, options_.precision + 3,
                                                      options_.separator);
        std::string status = e.outcome == wilks::Outcome::Overflow
                                 ? wilks::WithClosingFullStop(wilks::EOverflow().Message())
                                 : std::string(wilks::StatusText(e.outcome, sexIndex));
        ++counts_[KindOf(e.outcome, sexIndex)];
        if (e.hasBodyWeight && e.hasTotal)
            ++linesRead_;
        else if (linesRead_ == 0 && otherSeparator_ == 0)
            otherSeparator_ = SeparatorThatReads(e.hasBodyWeight ? fields[2] : fields[1]);
        WriteRecord(score, status, e.hasBodyWeight ? wilks::HexOf(e.bodyWeight) : std::string(),
                    e.hasTotal ? wilks::HexOf(e.total) : std::string());
        return true;
    }

    // The other common decimal separator with which the unread `text` reads as a number,
    // 0 when neither does: then the separator is not what is wrong with it.
    char SeparatorThatReads(std::string_view text) const
    {
        decltype(wilks::Evaluation::total) value{};
        for (const char other : {',', '.'})
            if (other != options_.separator && wilks::TryReadDecimal(text, other, value))
                return other;
        return 0;
    }

    static Kind KindOf(wilks::Outcome outcome, int sexIndex)
    {
        switch (outcome) {
        case wilks::Outcome::Score:
            return kScored;
        case wilks::Outcome::NotANumber:
            return kNotANumber;
        case wilks::Outcome::OutOfRange:
            return sexIndex == wilks::kMen ? kMenRange : kWomenRange;
        case wilks::Outcome::Overflow:
            return kOverflow;
        }
        return kNotANumber;
    }

    // The line's record says what is wrong; `problem_` (with the offending text) goes to
    // standard error.
    bool Malformed(Kind kind, const std::string& status, std::string problem)
    {
        ++counts_[kind];
        problem_ = std::move(problem);
        if (lineHasNul_)
            problem_ += " (NUL bytes: the file looks like UTF-16 without its byte-order mark)";
        WriteRecord({}, status, {}, {});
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
        out_.EndRecord();
    }

    const Options& options_;
    batch::CheckedOutput out_{1};
    std::string problem_;
    bool lineHasNul_ = false;
    long long counts_[kKinds] = {};
    long long linesRead_ = 0;  // lines with both numbers read
    char otherSeparator_ = 0; // a separator that reads a number left unread, for the hint
};

// Where the separator came from, for the hint.
std::string SeparatorOrigin(bool fromOption)
{
    if (fromOption)
        return "given by --separator";
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return std::string("the locale's, ") + name + "=" + value;
    }
    return "the default";
}

} // namespace

int main(int argc, char** argv)
{
    const bool stdinWasClosed = batch::PrepareStandardDescriptors() & 1;
    Options options;
    bool help = false;
    if (const int status = ParseOptions(argc, argv, options, help); status != 0)
        return status;

    Scorer scorer(options);
    bool good = true, outOfMemory = false;
    if (help) {
        scorer.Out().Write(options.version ? "wilks-batch " WILKS_VERSION "\n" : kHelp);
        scorer.Out().EndRecord();
    } else {
        try {
            for (const std::string& file : options.files) {
                // A closed standard input stays closed under its other names, which would
                // otherwise open the /dev/null put in its place.
                const bool isStdin =
                    file == "-" || (stdinWasClosed && (file == "/dev/stdin" || file == "/dev/fd/0"));
                const std::string name = file == "-" ? "<stdin>" : batch::Escaped(file);
                const int fd = isStdin ? 0 : batch::OpenForReading(file.c_str());
                if (fd < 0) {
                    scorer.Complain(name + ": " + std::strerror(errno));
                    good = false;
                    continue;
                }
                if (batch::SameRegularFile(fd, 1)) {
                    scorer.Complain(name + ": input file is output file");
                    if (!isStdin)
                        batch::CloseFile(fd);
                    good = false;
                    continue;
                }
                const Scorer::Ending ending = scorer.ScoreInput(fd, name);
                if (!isStdin)
                    batch::CloseFile(fd);
                if (ending == Scorer::Ending::OutputFailed)
                    break;
                if (ending == Scorer::Ending::OutOfMemory) {
                    outOfMemory = true;
                    break;
                }
                good &= ending == Scorer::Ending::Good;
            }
        } catch (const std::bad_alloc&) { // between inputs: what was scored is kept all the same
            scorer.Out().Flush();
            std::fprintf(stderr, "%s: %s\n", kProgram, std::strerror(ENOMEM));
            outOfMemory = true;
        }
    }
    if (!scorer.Out().Close()) {
        std::fprintf(stderr, "%s: standard output: %s\n", kProgram, std::strerror(scorer.Out().Error()));
        return 1;
    }
    if (outOfMemory)
        return 1;
    if (!help)
        scorer.Summarize(SeparatorOrigin(options.separatorGiven));
    return good ? 0 : 1;
}
