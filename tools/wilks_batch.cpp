// wilks-batch: scores a whole meet, one lifter a line, with the calculator's own
// recalculation. See --help.
#include "decimal_text.h"
#include "errors.h"
#include "extended.h"
#include "formulas.h"
#include "recalculation.h"
#include "separator.h"
#include "wilks.h"

#include "batch_options.h"
#include "checked_output.h"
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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using batch::Options;

constexpr const char* kProgram = "wilks-batch";


bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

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
    kBadAge,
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
    explicit Scorer(const Options& options)
        : options_(options), scores_(options.formulas.size()), takesAge_(options.tableOptions.TakesAge())
    {
    }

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
            "Floating point overflow.", "expected 3 or 4 tab-separated fields", "unknown sex", "age not read",
            "line too long"};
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
        std::string_view fields[4];
        std::size_t count = 0, start = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', start);
            if (count < 4)
                fields[count] = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
            ++count;
            if (tab == std::string_view::npos)
                break;
            start = tab + 1;
        }
        if (count != 3 && count != 4) {
            const std::string status =
                "expected 3 or 4 tab-separated fields (sex, body weight, total, age), found " + std::to_string(count);
            return Malformed(kFieldCount, status, status + " in " + batch::Quoted(line));
        }
        int sexIndex;
        if (!ParseSex(fields[0], sexIndex))
            return Malformed(kUnknownSex, "unknown sex: expected 0, 1, МУЖ or ЖЕН",
                             "unknown sex " + batch::Quoted(fields[0]) + ": expected 0, 1, МУЖ or ЖЕН");
        // The age, where a score takes it: an empty field is an unknown age.
        std::optional<wilks::Age> age;
        if (takesAge_ && count == 4 && !IsBlank(fields[3])) {
            age = wilks::ReadAge(fields[3], options_.separator);
            if (!age)
                return Malformed(kBadAge, "age not a whole number or n.5 from 0 to 200",
                                 "age " + batch::Quoted(fields[3]) +
                                     " is not a whole number or n.5 from 0 to 200");
        }

        if (!options_.hex)
            return ScoreWithFormulas(sexIndex, fields[1], fields[2], age);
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
    bool ScoreWithFormulas(int sexIndex, std::string_view bodyWeight, std::string_view total,
                           const std::optional<wilks::Age>& age)
    {
        wilks::DecimalValue exactBodyWeight, exactTotal;
        bool exactRead = false, hasBodyWeight = true, hasTotal = true;
        const wilks::FormulaScore* complaint = nullptr;
        for (std::size_t i = 0; i < options_.formulas.size(); ++i) {
            wilks::ScoreSettings settings = options_.settings;
            settings.formula = options_.formulas[i];
            settings.age = age;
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
    bool takesAge_;                           // a formula asked takes the age coefficient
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
    if (const int status = batch::ParseOptions(argc, argv, options, help); status != 0)
        return status;

    Scorer scorer(options);
    batch::TableScorer tables(options.tableOptions, scorer.Out());
    bool good = true, outOfMemory = false, noColumns = false;
    if (help) {
        scorer.Out().Write(options.version ? "wilks-batch " WILKS_VERSION "\n" : batch::kHelp);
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
