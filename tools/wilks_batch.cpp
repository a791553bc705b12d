// wilks-batch: scores a whole meet, one lifter a line, with the calculator's own
// recalculation. See --help.
#include "decimal_text.h"
#include "errors.h"
#include "extended.h"
#include "formulas.h"
#include "recalculation.h"
#include "separator.h"
#include "wilks.h"

#include "checked_output.h"
#include "formula_options.h"
#include "line_reader.h"
#include "quoted.h"
#include "separator_origin.h"
#include "table_scorer.h"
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
    "Usage: wilks-batch [--formula F[,F...]] [--units kg|lb] [--event sbd|bench]\n"
    "                   [--equipment raw|equipped] [--precision N] [--separator C] [--hex]\n"
    "                   [FILE...]\n"
    "       wilks-batch --table [--formula F[,F...]] [--overwrite] [column options]\n"
    "                   [--units kg|lb] [--event sbd|bench] [--equipment raw|equipped]\n"
    "                   [--precision N] [--separator C] [--encoding E] [FILE...]\n"
    "\n"
    "Scores lifters with the Wilks formula, exactly as the desktop calculator does, and\n"
    "with DOTS, IPF GL and Wilks 2020 to their exact values.\n"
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
    "with one score column per formula asked (--formula), in the order given. The status\n"
    "is the calculator's status text (\"ОК\" with a score; otherwise the\n"
    "complaint, and the score is empty). A total whose product with 500 overflows gives\n"
    "an empty score and \"Floating point overflow.\". For the first 10 lines whose numbers\n"
    "could not be read, a message on standard error names the line and quotes the text\n"
    "(escaped: a no-break space shows as \\u00A0); one more line counts the others. When a\n"
    "line was not scored, a summary on standard error counts the lines of each status;\n"
    "when lines whose numbers could not be read would be with \",\" or \".\", a hint says\n"
    "how many, and which decimal separator was used and where it came from (see\n"
    "--separator).\n"
    "\n"
    "A malformed line (not three fields, unknown sex) gives an empty score, a status\n"
    "saying what is wrong and a message on standard error with its file, line number and\n"
    "the offending text. A line longer than 16 MB (16777216 bytes, line end not counted)\n"
    "is read through to its end and gets an empty score and the status \"line too long\".\n"
    "Lines end in LF, CR LF or CR. A file may start with a UTF-8 byte-order mark, which\n"
    "is skipped, or be UTF-16 (LE or BE), best with its byte-order mark (without one, it\n"
    "is recognised by the NUL bytes of its first line); the output is UTF-8 (see\n"
    "--encoding for Windows-1251).\n"
    "Results are written as soon as the input pauses, whatever the line end, and at the\n"
    "end of each file. An input that is standard output's own file or pipe is refused.\n"
    "\n"
    "Formulas (x is the body weight in kilograms):\n"
    "  wilks      the calculator's own: total x 500 / a fifth-degree polynomial of x, in\n"
    "             80-bit extended arithmetic, for body weights of 35 to 205 kg (men) and\n"
    "             30 to 150 kg (women); other weights get the calculator's complaint\n"
    "  dots       total x 500 / (A x^4 + B x^3 + C x^2 + D x + E), x clamped to 40-210 kg\n"
    "             (men) or 40-150 kg (women)\n"
    "  gl         IPF GL points: total x max(0, 100 / (A - B e^(-C x))), x not clamped; 0\n"
    "             below 35 kg. A, B and C by sex, --event and --equipment\n"
    "  wilks2020  total x 600 / (a + b x + ... + f x^5), x clamped to 40-200.95 kg (men) or\n"
    "             40-150.95 kg (women); 0 when the body weight is 0\n"
    "Each of dots, gl and wilks2020 is the exact value of its formula at the exact values\n"
    "of the texts (the published decimal coefficients), rounded once, half away from zero;\n"
    "its only complaint is the one for a text that is not a number, and a zero total scores\n"
    "0. With several formulas the status is the first complaint among them, and a formula\n"
    "without one still gets its score.\n"
    "\n"
    "Tables (--table): a CSV file or spreadsheet export with a header row, fields between\n"
    "commas, semicolons or tabs (found from the header), quoted as RFC 4180 writes them\n"
    "(quotes doubled, line ends inside quotes, in the header's cells too). The output is\n"
    "the input, every record in order with every field and line end as written, each\n"
    "padded to the header's width, with one column appended per formula (\"Wilks\",\n"
    "\"DOTS\", \"IPF GL\", \"Wilks 2020\"; \" (wilks-batch)\" added to a name the table\n"
    "already has) and a \"Status\" column. A row without sex, body weight and total (a\n"
    "section's heading, empty cells) keeps its bytes, with empty added cells; a blank line\n"
    "stays blank. A quote that never closes is text, as spreadsheets read it, and the rows\n"
    "after it are rows; a record over 16 MB keeps its place with the status \"row too long\".\n"
    "Columns are found by name, in any case, spaces and punctuation aside, with a unit\n"
    "after the name or not (\"Вес (кг)\", \"Вес, кг\", \"BodyweightKg\"): sex \"Sex\" or\n"
    "\"Пол\" (M, F and Mx, counted as men; МУЖ, ЖЕН, 0, 1, М, Ж); body weight \"Bodyweight\",\n"
    "\"Weight\", \"Вес\", \"Собственный вес\", \"Собств. вес\", \"С/в\"; total \"Total\",\n"
    "\"Сумма\", \"Итог\", \"Итоговая сумма\", \"Сумма троеборья\"; for IPF GL \"Event\" or\n"
    "\"Дисциплина\" (SBD, Троеборье; B, Жим лёжа, Жим; S, D, Присед, Становая тяга and the\n"
    "other events have no IPF GL score) and \"Equipment\" or \"Экипировка\" (Raw, Wraps,\n"
    "Straps, Б/Э, без экипировки, классика as raw; Single-ply, Multi-ply, Unlimited, в\n"
    "экипировке, софт, однослой, многослой as equipped), where a row leaves them empty\n"
    "--event and --equipment; a value not understood is named once. Two columns that both\n"
    "match are named, never guessed between. A weight column is read in the unit its name\n"
    "gives (kg, кг, lb, lbs, фунты), the others in --units. Numbers use --separator's\n"
    "separator when it is given; otherwise \".\" in a comma-separated table, and in others\n"
    "the one the first rows' numbers use, rows waiting for it only while more input is at\n"
    "hand (1000 rows at most): when the input pauses first or no row has shown one, \",\"\n"
    "for a table with Russian names or semicolons, else the locale's.\n"
    "A table that is not UTF-8 and whose header reads as Windows-1251 Cyrillic is read and\n"
    "written back in Windows-1251. A header without the columns needed, or naming one\n"
    "twice: a message naming the columns found and the names looked for, exit status 2,\n"
    "nothing written.\n"
    "\n"
    "Options:\n"
    "  --formula F     wilks (the default), dots, gl or wilks2020; several separated by\n"
    "                  commas or given again, one score column each, in that order;\n"
    "                  a formula named twice is refused (one column gets one score)\n"
    "  --units U       kg (the default) or lb: both weights in pounds, each its exact\n"
    "                  value x 0.45359237 kg\n"
    "  --event E       for gl: sbd (full power, the default) or bench (bench press only)\n"
    "  --equipment Q   for gl: raw (the default; the results database's wraps and straps\n"
    "                  count as raw) or equipped (single-ply, multi-ply, unlimited)\n"
    "  --table         score a table with a header row (above)\n"
    "  --overwrite     with --table: put each score into the table's own column of its\n"
    "                  name (\"Wilks\", \"Dots\", \"Goodlift\" or \"IPF GL\", \"Wilks2020\")\n"
    "                  and the status into \"Status\", where there is one (of two, the one\n"
    "                  an earlier run added: \"... (wilks-batch)\"), instead of appending\n"
    "                  a column\n"
    "  --sex-column NAME\n"
    "  --weight-column NAME\n"
    "  --total-column NAME\n"
    "  --event-column NAME\n"
    "  --equipment-column NAME\n"
    "                  with --table: the column of that header name (in any case,\n"
    "                  spaces and punctuation aside, as the names looked for)\n"
    "  --precision N   digits after the separator, 0 to 10 (default 4; leading zeros are\n"
    "                  allowed); the score keeps at most N + 3 significant digits, as in\n"
    "                  the calculator\n"
    "  --separator C   the decimal separator, one printable ASCII character other than a\n"
    "                  digit, a sign, E or e, for reading and writing (default: the locale's,\n"
    "                  from LC_ALL, LC_NUMERIC or LANG; \".\" when it cannot be read, is\n"
    "                  longer than one character or is not one --separator would take)\n"
    "  --encoding E    utf-8, utf-16 or windows-1251: the input's encoding, whatever it\n"
    "                  looks like (a byte-order mark of another is then text); what is\n"
    "                  read as windows-1251 is written back in it (a character it has\n"
    "                  not, which none of the scorer's own texts is, as \"?\")\n"
    "  --hex           with the Wilks formula alone in kilograms, write\n"
    "                  score<TAB>status<TAB>body weight<TAB>total, the three numbers\n"
    "                  as 20 hexadecimal digits of the extended value (the sign-and-exponent\n"
    "                  word, then the 64-bit significand); a number that was not read or\n"
    "                  computed is left empty\n"
    "  --help, -h      show this text\n"
    "  --version       show the version\n"
    "\n"
    "Exit status: 0 when every line was scored or answered with the calculator's\n"
    "complaint (a table's row without a lifter too); 1 when a line was malformed or too\n"
    "long (a table's row also when a quote in it never closes, or its event or equipment\n"
    "is not understood and IPF GL was asked), lines would be read with the other decimal\n"
    "separator (the hint above), an input could not be read (the other\n"
    "inputs are still scored), or standard output could not be written (a file over\n"
    "the size limit too) or memory ran out (the scorer then stops at once, keeping the\n"
    "results written so far, up to a whole record); 2 for a bad option, or for a table\n"
    "whose header lacks a column the scores need or names one twice (nothing is written\n"
    "then).\n";

struct Options {
    std::vector<wilks::Formula> formulas; // none given: Wilks alone
    wilks::ScoreSettings settings;        // units, event and equipment
    bool table = false;
    batch::TableOptions tableOptions;
    int precision = 4;
    char separator = '.';
    bool hex = false;
    bool separatorGiven = false;
    batch::EncodingChoice encoding = batch::EncodingChoice::Detect;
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

bool ParseEncoding(std::string_view text, batch::EncodingChoice& encoding)
{
    std::string name(text);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (name == "utf-8" || name == "utf8")
        encoding = batch::EncodingChoice::Utf8;
    else if (name == "utf-16" || name == "utf16")
        encoding = batch::EncodingChoice::Utf16;
    else if (name == "windows-1251" || name == "cp1251")
        encoding = batch::EncodingChoice::Windows1251;
    else
        return false;
    return true;
}

// A formula named twice, if any: one column gets one score.
const char* RepeatedFormula(const std::vector<wilks::Formula>& formulas)
{
    for (std::size_t i = 0; i < formulas.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (formulas[i] == formulas[j])
                return formulas[i] == wilks::Formula::Wilks   ? "wilks"
                       : formulas[i] == wilks::Formula::Dots  ? "dots"
                       : formulas[i] == wilks::Formula::IpfGl ? "gl"
                                                              : "wilks2020";
    return nullptr;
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
        if (arg == "--table" || arg == "--overwrite") {
            (arg == "--table" ? options.table : options.tableOptions.overwrite) = true;
            continue;
        }
        std::string_view name = arg, value;
        bool hasValue = false;
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        std::string* column = name == "--sex-column"         ? &options.tableOptions.sexColumn
                              : name == "--weight-column"    ? &options.tableOptions.bodyWeightColumn
                              : name == "--total-column"     ? &options.tableOptions.totalColumn
                              : name == "--event-column"     ? &options.tableOptions.eventColumn
                              : name == "--equipment-column" ? &options.tableOptions.equipmentColumn
                                                             : nullptr;
        if (name != "--precision" && name != "--separator" && name != "--formula" && name != "--units" &&
            name != "--event" && name != "--equipment" && name != "--encoding" && column == nullptr)
            return Usage("unknown option '" + batch::Escaped(arg) + "'");
        if (!hasValue) {
            if (i + 1 >= argc)
                return Usage("option '" + batch::Escaped(name) + "' needs a value");
            value = argv[++i];
        }
        if (name == "--precision" && !ParsePrecision(value, options.precision))
            return Usage("--precision takes a whole number from 0 to 10, not '" + batch::Escaped(value) + "'");
        if (name == "--formula" && !batch::ParseFormulas(value, options.formulas))
            return Usage("--formula takes wilks, dots, gl or wilks2020, separated by commas, not '" +
                         batch::Escaped(value) + "'");
        if (column != nullptr)
            *column = std::string(value);
        if (name == "--units")
            options.tableOptions.unitsGiven = true;
        if (name == "--units" && !batch::ParseUnits(value, options.settings.units))
            return Usage("--units takes kg or lb, not '" + batch::Escaped(value) + "'");
        if (name == "--event" && !batch::ParseEvent(value, options.settings.event))
            return Usage("--event takes sbd or bench, not '" + batch::Escaped(value) + "'");
        if (name == "--equipment" && !batch::ParseEquipment(value, options.settings.equipment))
            return Usage("--equipment takes raw or equipped, not '" + batch::Escaped(value) + "'");
        if (name == "--encoding" && !ParseEncoding(value, options.encoding))
            return Usage("--encoding takes utf-8, utf-16 or windows-1251, not '" + batch::Escaped(value) + "'");
        if (name == "--separator")
            options.separatorGiven = true;
        if (name == "--separator" && !ParseSeparator(value, options.separator))
            return Usage("--separator takes one printable ASCII character other than a digit, a sign, "
                         "E, e or a space, not '" + batch::Escaped(value) + "'");
    }
    if (options.files.empty())
        options.files.emplace_back("-");
    if (options.formulas.empty())
        options.formulas.push_back(wilks::Formula::Wilks);
    if (const char* repeated = RepeatedFormula(options.formulas))
        return Usage(std::string("--formula names ") + repeated + " twice: each formula is scored once");
    const bool wilksInKilograms = options.formulas.size() == 1 && options.formulas[0] == wilks::Formula::Wilks &&
                                  options.settings.units == wilks::Units::Kilograms;
    if (options.hex && !wilksInKilograms)
        return Usage("--hex writes the Wilks model's extended values: only with --formula wilks in kg");
    if (options.hex && options.table)
        return Usage("--hex is for lines, not --table");
    if (options.tableOptions.overwrite && !options.table)
        return Usage("--overwrite goes with --table");
    batch::TableOptions& table = options.tableOptions;
    table.formulas = options.formulas;
    table.settings = options.settings;
    table.precision = options.precision;
    table.separator = options.separator;
    table.separatorGiven = options.separatorGiven;
    table.encoding = options.encoding;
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

// A literal, so that nothing is allocated before main() can report running out of memory.
constexpr const char* kTooLongStatus = "line too long: over 16 MB (16777216 bytes)";
static_assert(batch::kMaxLineBytes == 16777216, "kTooLongStatus names the limit");

// Lines whose numbers could not be read get a message of their own, the first ones only.
constexpr long long kNotANumberMessages = 10;

class Scorer : private batch::LineReader::Waiter {
public:
    explicit Scorer(const Options& options) : options_(options), scores_(options.formulas.size()) {}

    enum class Ending { Good, Bad, OutputFailed, OutOfMemory };

    // Scores every line of the input `fd`; Bad when a line was malformed or a read failed.
    // `name` is fit for messages already. Running out of memory ends it with a message.
    Ending ScoreInput(int fd, const std::string& name)
    {
        long long number = 0;
        try {
            return ScoreLines(fd, name, number);
        } catch (const std::bad_alloc&) {
            out_.Flush(); // the whole records only: one being written is lost with its line
            if (number == 0)
                std::fprintf(stderr, "%s: %s: %s\n", kProgram, name.c_str(), std::strerror(ENOMEM));
            else
                std::fprintf(stderr, "%s: %s:%lld: %s\n", kProgram, name.c_str(), number, std::strerror(ENOMEM));
            return out_.Failed() ? Ending::OutputFailed : Ending::OutOfMemory;
        }
    }

    Ending ScoreLines(int fd, const std::string& name, long long& number)
    {
        bool good = true;
        batch::LineReader::Options readerOptions;
        readerOptions.encoding = options_.encoding;
        batch::LineReader reader(fd, *this, readerOptions);
        // Answered in the encoding it was read in.
        out_.WriteWindows1251(options_.encoding == batch::EncodingChoice::Windows1251);
        std::string_view line;
        for (number = 1;; ++number) {
            const batch::LineReader::Result result = reader.Next(line);
            if (result == batch::LineReader::Result::Line) {
                if (!ScoreLine(line)) {
                    Complain(name + ":" + std::to_string(number) + ": " + problem_);
                    good = false;
                } else if (!notANumber_.empty()) {
                    Complain(name + ":" + std::to_string(number) + ": " + notANumber_);
                    notANumber_.clear();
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

    // When a line was not scored: how many lines got each status, and, when numbers that
    // could not be read would be with the other common separator, how many, which
    // separator was used and how to give the other. True when it gave that hint: the
    // separator was most likely wrong, and the run counts as failed.
    bool Summarize(const std::string& separatorOrigin)
    {
        long long total = 0;
        for (long long count : counts_)
            total += count;
        const long long unscored = total - counts_[kScored];
        if (unscored == 0)
            return false;
        if (const long long unshown = counts_[kNotANumber] - kNotANumberMessages; unshown > 0)
            std::fprintf(stderr, "%s: %lld more %s whose numbers could not be read not shown\n", kProgram, unshown,
                         unshown == 1 ? "line" : "lines");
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
        const int other = readableWithOther_[1] > readableWithOther_[0] ? 1 : 0;
        const long long readable = readableWithOther_[other];
        if (readable == 0)
            return false;
        const char separator = kOtherSeparators[other];
        std::fprintf(stderr,
                     "%s: %lld %s numbers could not be read with the decimal separator '%c' (%s) but would be "
                     "with '%c'; if the numbers use '%c', give it with --separator %c\n",
                     kProgram, readable, readable == 1 ? "line's" : "lines'", options_.separator, separatorOrigin.c_str(),
                     separator, separator, separator);
        return true;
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

        if (!options_.hex)
            return ScoreWithFormulas(sexIndex, fields[1], fields[2]);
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
        if (e.outcome == wilks::Outcome::NotANumber) {
            if (const char other = SeparatorThatReads(fields[1], fields[2]); other != 0)
                ++readableWithOther_[other == kOtherSeparators[0] ? 0 : 1];
            if (counts_[kNotANumber] <= kNotANumberMessages)
                notANumber_ = NotANumberMessage(e.hasBodyWeight, fields[1], fields[2]);
        }
        WriteRecord(score, status, e.hasBodyWeight ? wilks::HexOf(e.bodyWeight) : std::string(),
                    e.hasTotal ? wilks::HexOf(e.total) : std::string());
        return true;
    }

    // One score column per formula, then the first complaint among them (or "ОК"). The
    // texts are read once for all the exact formulas.
    bool ScoreWithFormulas(int sexIndex, std::string_view bodyWeight, std::string_view total)
    {
        wilks::DecimalValue exactBodyWeight, exactTotal;
        bool exactRead = false, hasBodyWeight = true, hasTotal = true;
        const wilks::FormulaScore* complaint = nullptr;
        for (std::size_t i = 0; i < options_.formulas.size(); ++i) {
            wilks::ScoreSettings settings = options_.settings;
            settings.formula = options_.formulas[i];
            wilks::FormulaScore& score = scores_[i];
            if (settings.formula == wilks::Formula::Wilks) {
                score = wilks::ScoreWithFormula(settings, sexIndex, bodyWeight, total, options_.precision,
                                                options_.separator);
            } else {
                if (!exactRead) {
                    exactRead = true;
                    hasBodyWeight = wilks::TryReadExactDecimal(bodyWeight, options_.separator, exactBodyWeight);
                    hasTotal = hasBodyWeight && wilks::TryReadExactDecimal(total, options_.separator, exactTotal);
                }
                score.hasBodyWeight = hasBodyWeight;
                score.hasTotal = hasTotal;
                score.outcome = hasTotal ? wilks::Outcome::Score : wilks::Outcome::NotANumber;
                score.scoreText = hasTotal ? wilks::ExactScoreText(settings, sexIndex, exactBodyWeight, exactTotal,
                                                                   options_.precision, options_.separator)
                                           : std::string();
            }
            hasBodyWeight &= score.hasBodyWeight;
            hasTotal &= score.hasTotal;
            if (complaint == nullptr && score.outcome != wilks::Outcome::Score)
                complaint = &score;
        }
        const wilks::Outcome outcome = complaint == nullptr ? wilks::Outcome::Score : complaint->outcome;
        ++counts_[KindOf(outcome, sexIndex)];
        if (!(hasBodyWeight && hasTotal)) {
            if (const char other = SeparatorThatReads(bodyWeight, total); other != 0)
                ++readableWithOther_[other == kOtherSeparators[0] ? 0 : 1];
            if (counts_[kNotANumber] <= kNotANumberMessages)
                notANumber_ = NotANumberMessage(hasBodyWeight, bodyWeight, total);
        }
        for (std::size_t i = 0; i < options_.formulas.size(); ++i) {
            out_.Write(scores_[i].scoreText);
            out_.Write("\t");
        }
        out_.Write(complaint == nullptr ? std::string(wilks::kStatusOk) : wilks::StatusOf(*complaint, sexIndex));
        out_.Write("\n");
        out_.EndRecord();
        return true;
    }

    // The other common decimal separator with which both numbers of a line that could not
    // be read would be, 0 when neither does: then the separator is not what is wrong with
    // it. A text that fails with one separator reads with another only if it holds that
    // other: a quick test first, which spares the long texts of other faults.
    char SeparatorThatReads(std::string_view bodyWeight, std::string_view total) const
    {
        decltype(wilks::Evaluation::total) value{};
        for (const char other : kOtherSeparators)
            if (other != options_.separator &&
                (bodyWeight.find(other) != std::string_view::npos || total.find(other) != std::string_view::npos) &&
                wilks::TryReadDecimal(bodyWeight, other, value) && wilks::TryReadDecimal(total, other, value))
                return other;
        return 0;
    }

    // Which number of the line could not be read, its text quoted: the record only says
    // "not a number", and a no-break space or a unit after the digits cannot be seen there.
    std::string NotANumberMessage(bool bodyWeightRead, std::string_view bodyWeight, std::string_view total) const
    {
        decltype(wilks::Evaluation::total) value{};
        if (bodyWeightRead)
            return "total " + batch::Quoted(total) + " is not a number";
        if (!wilks::TryReadDecimal(total, options_.separator, value)) // not read after a bad body weight
            return "body weight " + batch::Quoted(bodyWeight) + " and total " + batch::Quoted(total) +
                   " are not numbers";
        return "body weight " + batch::Quoted(bodyWeight) + " is not a number";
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
        for (std::size_t i = 1; i < options_.formulas.size(); ++i)
            out_.Write("\t"); // a malformed line's other scores are empty too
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

    static constexpr char kOtherSeparators[2] = {',', '.'}; // the common ones, for the hint

    const Options& options_;
    std::vector<wilks::FormulaScore> scores_; // one per formula, kept for their buffers
    batch::CheckedOutput out_{1};
    std::string problem_;
    std::string notANumber_; // the message about the line's numbers, when it gets one
    bool lineHasNul_ = false;
    long long counts_[kKinds] = {};
    long long readableWithOther_[2] = {}; // not-a-number lines that read with each of kOtherSeparators
};

// Where the separator came from, for the hint.
std::string SeparatorOrigin(bool fromOption)
{
    if (fromOption)
        return "given by --separator";
    return batch::LocaleSeparatorOrigin();
}

} // namespace

// Running out of memory anywhere (reading the options, the summary) ends it with a message
// and status 1, as while scoring; what was written before ends with a whole record.
int main(int argc, char** argv) try
{
    const int closedStandard = batch::PrepareStandardDescriptors();
    const bool stdinWasClosed = closedStandard & 1;
    batch::FailWritesInsteadOfSignals();
    Options options;
    bool help = false;
    if (const int status = ParseOptions(argc, argv, options, help); status != 0)
        return status;

    Scorer scorer(options);
    batch::TableScorer tables(options.tableOptions, scorer.Out());
    bool good = true, outOfMemory = false, noColumns = false;
    if (help) {
        scorer.Out().Write(options.version ? "wilks-batch " WILKS_VERSION "\n" : kHelp);
        scorer.Out().EndRecord();
    } else {
        try {
            for (const std::string& file : options.files) {
                // A closed standard input stays closed under its other names, which would
                // otherwise open the stand-in put in its place.
                const bool isStdin =
                    file == "-" || (stdinWasClosed && (file == "/dev/stdin" || file == "/dev/fd/0"));
                const std::string name = file == "-" ? "<stdin>" : batch::Escaped(file);
                const int fd = isStdin ? 0 : batch::OpenForReading(file.c_str());
                if (fd < 0) {
                    scorer.Complain(name + ": " + std::strerror(errno));
                    good = false;
                    continue;
                }
                // Refused: a closed standard descriptor under another name (/proc/self/fd/0),
                // which reads as empty; our own output, which never ends or never comes.
                const char* refused = !isStdin && batch::OpensClosedStandardDescriptor(fd, closedStandard)
                                          ? std::strerror(EBADF)
                                      : batch::SameRegularFile(fd, 1) ? "input file is output file"
                                      : batch::SamePipe(fd, 1)        ? "input is the pipe standard output writes to"
                                                                      : nullptr;
                if (refused != nullptr) {
                    scorer.Complain(name + ": " + refused);
                    if (!isStdin)
                        batch::CloseFile(fd);
                    good = false;
                    continue;
                }
                if (options.table) {
                    const batch::TableScorer::Ending ending = tables.ScoreTable(fd, name);
                    if (!isStdin)
                        batch::CloseFile(fd);
                    if (ending == batch::TableScorer::Ending::OutputFailed)
                        break;
                    if (ending == batch::TableScorer::Ending::OutOfMemory) {
                        outOfMemory = true;
                        break;
                    }
                    if (ending == batch::TableScorer::Ending::NoColumns)
                        noColumns = true;
                    good &= ending == batch::TableScorer::Ending::Good;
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
    if (!help && !options.table && scorer.Summarize(SeparatorOrigin(options.separatorGiven)))
        good = false;
    if (options.table && tables.Summarize())
        good = false;
    if (noColumns)
        return 2;
    return good ? 0 : 1;
} catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: %s\n", kProgram, std::strerror(ENOMEM));
    return 1;
}
