#include "table_scorer.h"

#include "csv.h"
#include "formula_options.h"
#include "quoted.h"
#include "wilks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace batch {

namespace {

constexpr const char* kProgram = "wilks-batch";
constexpr int kMessagesAtMost = 10; // unreadable numbers named on standard error
constexpr std::size_t kLookAheadRows = 1000;

// A header's name as compared: its value without the spaces around it, in lower case
// (ASCII and Cyrillic).
std::string Normalized(std::string_view field)
{
    std::string scratch;
    std::string_view value = FieldValue(field, scratch);
    while (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ')
        value.remove_suffix(1);
    std::string name;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        const unsigned char next = i + 1 < value.size() ? static_cast<unsigned char>(value[i + 1]) : 0;
        if (c >= 'A' && c <= 'Z') {
            name.push_back(static_cast<char>(c - 'A' + 'a'));
        } else if (c == 0xD0 && next >= 0x90 && next <= 0x9F) { // А .. П
            name += {static_cast<char>(0xD0), static_cast<char>(next + 0x20)};
            ++i;
        } else if (c == 0xD0 && next >= 0xA0 && next <= 0xAF) { // Р .. Я
            name += {static_cast<char>(0xD1), static_cast<char>(next - 0x20)};
            ++i;
        } else if (c == 0xD0 && next == 0x81) { // Ё
            name += "ё";
            ++i;
        } else {
            name.push_back(static_cast<char>(c));
        }
    }
    return name;
}

using Names = std::initializer_list<std::string_view>;
const Names kSexNames = {"sex", "пол"};
const Names kBodyWeightKg = {"bodyweightkg", "вес (кг)", "вес, кг", "собственный вес (кг)"};
const Names kBodyWeightLb = {"bodyweightlbs", "bodyweightlb", "вес (фунты)", "вес, фунты"};
const Names kBodyWeightAny = {"bodyweight", "body weight", "weight", "вес", "собственный вес"};
const Names kTotalKg = {"totalkg", "сумма (кг)", "сумма, кг"};
const Names kTotalLb = {"totallbs", "totallb", "сумма (фунты)", "сумма, фунты"};
const Names kTotalAny = {"total", "сумма"};
const Names kEventNames = {"event", "дисциплина"};
const Names kEquipmentNames = {"equipment", "экипировка"};

int Find(const std::vector<std::string>& header, Names names)
{
    for (std::size_t i = 0; i < header.size(); ++i)
        for (std::string_view name : names)
            if (header[i] == name)
                return static_cast<int>(i);
    return -1;
}

int FindGiven(const std::vector<std::string>& header, const std::string& given, Names names)
{
    if (given.empty())
        return Find(header, names);
    const std::string wanted = Normalized(given);
    return Find(header, {wanted});
}

std::string ListOf(Names names)
{
    std::string list;
    for (std::string_view name : names)
        list += (list.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    return list;
}

// The header's names of each formula's column, and the name it is given.
Names ColumnNamesOf(wilks::Formula formula)
{
    static const Names wilksNames = {"wilks"}, dots = {"dots"}, gl = {"ipf gl", "goodlift", "ipfgl", "gl"},
                       wilks2020 = {"wilks 2020", "wilks2020"};
    switch (formula) {
    case wilks::Formula::Wilks:
        return wilksNames;
    case wilks::Formula::Dots:
        return dots;
    case wilks::Formula::IpfGl:
        return gl;
    case wilks::Formula::Wilks2020:
        return wilks2020;
    }
    return wilksNames;
}

std::string_view TitleOf(wilks::Formula formula)
{
    switch (formula) {
    case wilks::Formula::Wilks:
        return "Wilks";
    case wilks::Formula::Dots:
        return "DOTS";
    case wilks::Formula::IpfGl:
        return "IPF GL";
    case wilks::Formula::Wilks2020:
        return "Wilks 2020";
    }
    return "";
}

std::string_view Trimmed(std::string_view value)
{
    while (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ')
        value.remove_suffix(1);
    return value;
}

// Sex as the results database writes it (M, F, and Mx counted as men, as its formulas
// do), as the calculator does (МУЖ, ЖЕН, 0, 1) and as a Russian table does (М, Ж).
bool ParseSex(std::string_view text, int& sexIndex)
{
    const std::string value = Normalized(text);
    for (std::string_view men : {"m", "mx", "муж", "0", "м"})
        if (value == men) {
            sexIndex = wilks::kMen;
            return true;
        }
    for (std::string_view women : {"f", "жен", "1", "ж"})
        if (value == women) {
            sexIndex = wilks::kWomen;
            return true;
        }
    return false;
}

} // namespace

bool TableScorer::FindColumns(const std::vector<std::string_view>& header, const std::string& name)
{
    std::vector<std::string> names;
    for (std::string_view field : header)
        names.push_back(Normalized(field));
    columns_ = Columns{};
    columns_.sex = FindGiven(names, options_.sexColumn, kSexNames);
    columns_.event = FindGiven(names, options_.eventColumn, kEventNames);
    columns_.equipment = FindGiven(names, options_.equipmentColumn, kEquipmentNames);

    // Columns named in kilograms or pounds are read in their unit, each on its own; the
    // others in --units. With --units lb a column named in pounds is preferred.
    const bool poundsWanted = options_.unitsGiven && options_.settings.units == wilks::Units::Pounds;
    auto choose = [&](const std::string& given, Names kilograms, Names pounds, Names unnamed, wilks::Units& units) {
        const int kg = Find(names, kilograms), lb = Find(names, pounds);
        int column = given.empty() ? (poundsWanted ? (lb >= 0 ? lb : kg) : (kg >= 0 ? kg : lb)) : FindGiven(names, given, {});
        if (column < 0)
            column = Find(names, unnamed);
        units = column >= 0 && Find({names[static_cast<std::size_t>(column)]}, kilograms) == 0 ? wilks::Units::Kilograms
                : column >= 0 && Find({names[static_cast<std::size_t>(column)]}, pounds) == 0 ? wilks::Units::Pounds
                                                                                        : options_.settings.units;
        return column;
    };
    columns_.bodyWeight = choose(options_.bodyWeightColumn, kBodyWeightKg, kBodyWeightLb, kBodyWeightAny, units_);
    columns_.total = choose(options_.totalColumn, kTotalKg, kTotalLb, kTotalAny, totalUnits_);

    if (columns_.sex < 0 || columns_.bodyWeight < 0 || columns_.total < 0) {
        std::string found;
        for (std::string_view field : header)
            found += (found.empty() ? "" : ", ") + Quoted(FieldValue(field, scratch_));
        std::string missing;
        auto need = [&](int column, const std::string& what, const std::string& given, const std::string& usual) {
            if (column < 0)
                missing += "\n  " + what + ": " + (given.empty() ? usual : "\"" + Escaped(given) + "\" (given)");
        };
        need(columns_.sex, "sex", options_.sexColumn, ListOf(kSexNames) + " (or --sex-column)");
        need(columns_.bodyWeight, "body weight", options_.bodyWeightColumn,
             ListOf(kBodyWeightKg) + ", " + ListOf(kBodyWeightLb) + ", " + ListOf(kBodyWeightAny) +
                 " (or --weight-column)");
        need(columns_.total, "total", options_.totalColumn,
             ListOf(kTotalKg) + ", " + ListOf(kTotalLb) + ", " + ListOf(kTotalAny) + " (or --total-column)");
        std::fprintf(stderr, "%s: %s: the header lacks columns the scores need.\nColumns found: %s\nLooked for, "
                             "in any case:%s\n",
                     kProgram, name.c_str(), found.c_str(), missing.c_str());
        return false;
    }
    for (wilks::Formula formula : options_.formulas) {
        const int existing = Find(names, ColumnNamesOf(formula));
        columns_.scores.push_back(options_.overwrite ? existing : -1);
    }
    return true;
}

void TableScorer::WriteHeader(std::string_view header, std::string_view end, bool byteOrderMark)
{
    std::vector<std::string> names;
    for (std::string_view field : fields_)
        names.push_back(Normalized(field));
    if (byteOrderMark)
        out_.Write("\xEF\xBB\xBF"); // the table stays recognisable as UTF-8 to a spreadsheet
    out_.Write(header);
    for (std::size_t i = 0; i < options_.formulas.size(); ++i) {
        if (columns_.scores[i] >= 0)
            continue; // filled in where it stands
        std::string title(TitleOf(options_.formulas[i]));
        if (Find(names, ColumnNamesOf(options_.formulas[i])) >= 0)
            title += " (wilks-batch)"; // never taken for the table's own column
        out_.Write(std::string(1, delimiter_) + AsField(title, delimiter_));
    }
    out_.Write(std::string(1, delimiter_) + (Find(names, {"status"}) >= 0 ? "Status (wilks-batch)" : "Status"));
    out_.Write(end);
    out_.EndRecord();
}

char TableScorer::SeparatorOf(const Row& row)
{
    SplitRecord(row.text, delimiter_, fields_);
    for (int column : {columns_.bodyWeight, columns_.total}) {
        if (column >= static_cast<int>(fields_.size()))
            continue;
        const std::string_view value = FieldValue(fields_[static_cast<std::size_t>(column)], scratch_);
        const bool comma = value.find(',') != std::string_view::npos, point = value.find('.') != std::string_view::npos;
        if (comma != point)
            return comma ? ',' : '.';
    }
    return 0;
}

void TableScorer::Complain(const std::string& message)
{
    out_.Flush();
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
}

void TableScorer::ScoreRow(const Row& row, const std::string& name)
{
    SplitRecord(row.text, delimiter_, fields_);
    const std::size_t formulas = options_.formulas.size();
    scores_.assign(formulas, wilks::FormulaScore{});
    std::string status;
    const std::string where = name + ":" + std::to_string(row.line) + ": ";
    const int needed = std::max(columns_.sex, std::max(columns_.bodyWeight, columns_.total));
    int sexIndex = wilks::kMen;
    bool scored = false;
    if (row.text.empty()) {
        // A blank line keeps its place, with nothing to score and nothing wrong.
    } else if (needed >= static_cast<int>(fields_.size())) {
        status = "expected at least " + std::to_string(needed + 1) + " fields, found " + std::to_string(fields_.size());
        Complain(where + status + " in " + Quoted(row.text));
        malformed_ = true;
    } else if (!ParseSex(FieldValue(fields_[static_cast<std::size_t>(columns_.sex)], scratch_), sexIndex)) {
        status = "unknown sex: expected M, F, Mx, МУЖ, ЖЕН, 0, 1, М or Ж";
        Complain(where + "unknown sex " + Quoted(FieldValue(fields_[static_cast<std::size_t>(columns_.sex)], scratch_)));
        malformed_ = true;
    } else {
        scored = true;
    }

    if (scored) {
        const std::string bodyWeight(FieldValue(fields_[static_cast<std::size_t>(columns_.bodyWeight)], scratch_));
        const std::string total(FieldValue(fields_[static_cast<std::size_t>(columns_.total)], scratch_));
        wilks::ScoreSettings settings = options_.settings;
        settings.units = units_;
        settings.totalUnits = totalUnits_;
        std::string categoryProblem;
        if (columns_.event >= 0 && columns_.event < static_cast<int>(fields_.size())) {
            const std::string_view event = Trimmed(FieldValue(fields_[static_cast<std::size_t>(columns_.event)], scratch_));
            if (!event.empty() && !ParseEvent(event, settings.event))
                categoryProblem = "IPF GL has no coefficients for the event " + Quoted(event) + " (only SBD and B)";
        }
        if (columns_.equipment >= 0 && columns_.equipment < static_cast<int>(fields_.size())) {
            const std::string_view equipment =
                Trimmed(FieldValue(fields_[static_cast<std::size_t>(columns_.equipment)], scratch_));
            if (!equipment.empty() && !ParseEquipment(equipment, settings.equipment) && categoryProblem.empty())
                categoryProblem = "IPF GL has no coefficients for the equipment " + Quoted(equipment);
        }
        wilks::DecimalValue exactWeight, exactTotal;
        const bool weightRead = wilks::TryReadExactDecimal(bodyWeight, separator_, exactWeight);
        const bool totalRead = weightRead && wilks::TryReadExactDecimal(total, separator_, exactTotal);
        for (std::size_t i = 0; i < formulas; ++i) {
            settings.formula = options_.formulas[i];
            wilks::FormulaScore& score = scores_[i];
            if (settings.formula == wilks::Formula::Wilks) {
                score = wilks::ScoreWithFormula(settings, sexIndex, bodyWeight, total, options_.precision, separator_);
            } else if (settings.formula == wilks::Formula::IpfGl && !categoryProblem.empty()) {
                score.outcome = wilks::Outcome::Score; // not a complaint about the numbers
            } else if (totalRead) {
                score.outcome = wilks::Outcome::Score;
                score.scoreText = wilks::ExactScoreText(settings, sexIndex, exactWeight, exactTotal,
                                                        options_.precision, separator_);
            }
            if (status.empty() && score.outcome != wilks::Outcome::Score)
                status = wilks::StatusOf(score, sexIndex);
        }
        if (status.empty() && !categoryProblem.empty())
            status = categoryProblem;
        if (!totalRead) {
            const std::string& unread = weightRead ? total : bodyWeight;
            const char other = separator_ == ',' ? '.' : ',';
            wilks::DecimalValue ignored;
            if (wilks::TryReadExactDecimal(unread, other, ignored)) {
                ++otherSeparatorReads_;
                otherSeparator_ = other;
            }
            if (!Trimmed(unread).empty() && ++unreadable_ <= kMessagesAtMost)
                Complain(where + (weightRead ? "total " : "body weight ") + Quoted(unread) + " is not a number");
        }
    }
    if (status.empty() && !row.text.empty())
        status = std::string(wilks::kStatusOk);
    if (fields_.size() > headerWidth_ && !row.text.empty() && ++overlong_ <= kMessagesAtMost)
        Complain(where + "the row has " + std::to_string(fields_.size()) + " fields, the header " +
                 std::to_string(headerWidth_) + ": the added columns follow the row's last field");

    // The row as written, a score filled in where asked, then the appended columns.
    const std::string separator(1, delimiter_);
    bool inPlace = false;
    for (int column : columns_.scores)
        inPlace |= column >= 0;
    if (!inPlace) {
        out_.Write(row.text);
        for (std::size_t f = fields_.size(); f < headerWidth_; ++f)
            out_.Write(separator); // a short row's missing fields, empty, so the columns line up
    } else {
        std::size_t count = std::max(fields_.size(), headerWidth_);
        for (int column : columns_.scores)
            count = std::max(count, static_cast<std::size_t>(column + 1));
        for (std::size_t f = 0; f < count; ++f) {
            if (f > 0)
                out_.Write(separator);
            bool replaced = false;
            for (std::size_t i = 0; i < formulas; ++i)
                if (columns_.scores[i] == static_cast<int>(f)) {
                    out_.Write(AsField(scores_[i].scoreText, delimiter_));
                    replaced = true;
                }
            if (!replaced && f < fields_.size())
                out_.Write(fields_[f]);
        }
    }
    for (std::size_t i = 0; i < formulas; ++i) {
        if (columns_.scores[i] < 0) {
            out_.Write(separator);
            out_.Write(AsField(scores_[i].scoreText, delimiter_));
        }
    }
    out_.Write(separator);
    out_.Write(AsField(status, delimiter_));
    out_.Write(row.end.empty() ? std::string_view() : std::string_view(row.end));
    out_.EndRecord();
}

TableScorer::Ending TableScorer::ScoreTable(int fd, const std::string& name)
{
    LineReader reader(fd, *this);
    long long number = 0;
    bool readFailed = false;
    // The next record: a line, with the lines after it while a quoted field is open.
    // `previousEnded` tells that a "\n" came to complete the line end before it.
    auto next = [&](Row& row, bool& previousEnded) -> LineReader::Result {
        std::string_view line;
        LineReader::Result result = reader.Next(line);
        previousEnded = reader.NewlineCompletedLastLineEnd();
        row.line = ++number;
        if (result != LineReader::Result::Line)
            return result;
        row.text.assign(line);
        row.end.assign(reader.LineEnd());
        if (row.text.find('"') == std::string::npos)
            return LineReader::Result::Line;
        QuoteScanner quotes(delimiter_);
        while (!row.end.empty() && quotes.EndsInsideQuotes(row.text)) {
            if (row.text.size() > kMaxLineBytes)
                return LineReader::Result::TooLong;
            result = reader.Next(line);
            if (reader.NewlineCompletedLastLineEnd())
                row.end += "\n";
            ++number;
            if (result == LineReader::Result::End)
                break; // a quote left open at the end: the row is what there is
            if (result != LineReader::Result::Line)
                return result;
            row.text += row.end;
            row.text.append(line);
            row.end.assign(reader.LineEnd());
        }
        return LineReader::Result::Line;
    };
    auto fail = [&](LineReader::Result result, const Row& row) {
        if (result == LineReader::Result::Error) {
            Complain(name + ": " + std::strerror(reader.Error()));
            readFailed = true;
        } else if (result == LineReader::Result::TooLong) {
            // Too long to keep: its place is kept with empty fields and the status.
            const std::string status = "line too long: over 16 MB (" + std::to_string(kMaxLineBytes) + " bytes)";
            Complain(name + ":" + std::to_string(row.line) + ": " + status);
            for (std::size_t i = 0; i < options_.formulas.size(); ++i)
                out_.Write(std::string(1, delimiter_));
            out_.Write(std::string(1, delimiter_) + AsField(status, delimiter_) + "\n");
            out_.EndRecord();
            malformed_ = true;
        }
    };

    Row header;
    delimiter_ = ',';
    std::string_view firstLine;
    LineReader::Result result = reader.Next(firstLine);
    header.line = ++number;
    if (result != LineReader::Result::Line) {
        if (result == LineReader::Result::End) {
            std::fprintf(stderr, "%s: %s: the table is empty: it needs a header row\n", kProgram, name.c_str());
            return Ending::NoColumns;
        }
        fail(result, header);
        return readFailed || result == LineReader::Result::TooLong ? Ending::Bad : Ending::OutputFailed;
    }
    delimiter_ = FindDelimiter(firstLine);
    header.text.assign(firstLine);
    header.end.assign(reader.LineEnd());
    SplitRecord(header.text, delimiter_, fields_);
    headerWidth_ = fields_.size();
    if (!FindColumns(fields_, name))
        return Ending::NoColumns;
    WriteHeader(header.text, header.end.empty() ? "\n" : std::string_view(header.end), reader.HadByteOrderMark());

    // The decimal separator: "." in a comma-separated table (a "," would split the
    // number), the one given; otherwise the one the first rows' numbers use.
    std::vector<Row> waiting;
    std::size_t waitingBytes = 0;
    bool decided = true;
    if (options_.separatorGiven || delimiter_ != ',') {
        separator_ = options_.separator;
        decided = options_.separatorGiven;
    } else {
        separator_ = '.';
    }
    auto flushWaiting = [&]() {
        for (const Row& row : waiting)
            ScoreRow(row, name);
        waiting.clear();
        waitingBytes = 0;
        decided = true;
    };
    for (;;) {
        Row row;
        bool previousEnded = false;
        result = next(row, previousEnded);
        if (previousEnded) { // the row before ended in "\r\n" after all
            if (waiting.empty())
                out_.Write("\n");
            else
                waiting.back().end += "\n";
        }
        if (result != LineReader::Result::Line) {
            flushWaiting();
            if (result == LineReader::Result::End || result == LineReader::Result::Stopped)
                break;
            fail(result, row);
            if (result == LineReader::Result::Error)
                break;
            continue;
        }
        if (!decided) {
            const char found = SeparatorOf(row);
            waitingBytes += row.text.size();
            waiting.push_back(std::move(row));
            if (found != 0)
                separator_ = found;
            if (found != 0 || waiting.size() >= kLookAheadRows || waitingBytes > kMaxLineBytes)
                flushWaiting();
        } else {
            ScoreRow(row, name);
        }
        if (out_.Failed())
            break;
    }
    out_.Flush();
    if (out_.Failed())
        return Ending::OutputFailed;
    return readFailed || malformed_ ? Ending::Bad : Ending::Good;
}

bool TableScorer::Summarize() const
{
    if (unreadable_ > kMessagesAtMost)
        std::fprintf(stderr, "%s: %lld more rows with a number that could not be read\n", kProgram,
                     unreadable_ - kMessagesAtMost);
    if (otherSeparatorReads_ > 0)
        std::fprintf(stderr,
                     "%s: %lld %s could not be read with the decimal separator '%c' but would be with '%c': "
                     "give it with --separator %c\n",
                     kProgram, otherSeparatorReads_, otherSeparatorReads_ == 1 ? "number" : "numbers", separator_,
                     otherSeparator_, otherSeparator_);
    return otherSeparatorReads_ > 0;
}

} // namespace batch
