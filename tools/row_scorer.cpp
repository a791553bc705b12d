#include "row_scorer.h"

#include "csv.h"
#include "formula_options.h"
#include "needed_total.h"
#include "places.h"
#include "quoted.h"
#include "sheet_columns.h"
#include "text_encodings.h"
#include "wilks.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

namespace batch {

namespace {

using sheet::Trimmed;

constexpr const char* kTooLongStatus = "row too long: over 16 MB (16777216 bytes)";
static_assert(kMaxLineBytes == 16777216, "kTooLongStatus names the limit");

} // namespace

RowScorer::RowScorer(const TableOptions& options, TableReport& report, CheckedOutput& out)
    : options_(options), report_(report), out_(out), category_(options.TakesCategory()), age_(options.TakesAge()),
      spool_(out)
{
}

void RowScorer::StartTable(const std::string& name, const TableColumns& columns, char delimiter,
                           TextEncoding encoding, TableRanking* ranking)
{
    name_ = name;
    columns_ = &columns;
    delimiter_ = delimiter;
    encoding_ = encoding;
    ranking_ = ranking;
    row_ = 0;
    malformed_ = false;
}

char RowScorer::SeparatorShown(const Row& row)
{
    ReadRow(row);
    for (const int column : {columns_->bodyWeight, columns_->total}) {
        const std::string_view value = Cell(column, scratch_);
        const bool comma = value.find(',') != std::string_view::npos, point = value.find('.') != std::string_view::npos;
        if (comma != point)
            return comma ? ',' : '.';
    }
    return 0;
}

void RowScorer::Score(const Row& row, char separator)
{
    separator_ = separator;
    ReadRow(row);
    const Lifter lifter = LifterOf(row);
    ScoresOf(row, lifter);
    if (ranking_ != nullptr)
        EnterInRanking(row, lifter);
    WriteRow(row, lifter.kind);
    ++row_;
}

void RowScorer::WriteLiteral(std::string_view bytes)
{
    if (ranking_ != nullptr)
        spool_.Start(false, false);
    out_.Write(bytes);
    if (ranking_ != nullptr)
        spool_.Finish({}, nullptr, 0);
    out_.EndRecord();
}

// A lifter with the ranked score, and not out of the competition, has a place to win.
void RowScorer::EnterInRanking(const Row& row, const Lifter& lifter)
{
    spooledHasLifter_ = false;
    if (lifter.kind != RowKind::Lifter || !numbersRead_ || OutOfCompetition())
        return;
    const std::size_t ranked = static_cast<std::size_t>(
        std::find(options_.formulas.begin(), options_.formulas.end(), *options_.rank.formula) -
        options_.formulas.begin());
    const wilks::FormulaScore& score = scores_[ranked];
    if (score.outcome != wilks::Outcome::Score || score.scoreText.empty())
        return;
    // The lifter's numbers kept only where the exact scores or the total needed to lead need them.
    wilks::ScoreInput& exact = spooledLifter_;
    const bool kept = options_.rank.exact || options_.rank.needed;
    if (kept) {
        exact.settings = lifter.settings;
        exact.settings.formula = *options_.rank.formula;
        exact.sexIndex = lifter.sexIndex;
        AgeInto(lifter, exact.settings);
        exact.bodyWeight = bodyWeight_;
        exact.total = total_;
    }
    groupScratch_.resize(columns_->groupBy.size());
    groupValues_.clear();
    for (std::size_t i = 0; i < columns_->groupBy.size(); ++i)
        groupValues_.push_back(Trimmed(Cell(columns_->groupBy[i], groupScratch_[i])));
    TableRanking::Entrant entrant;
    entrant.group = &TableRanking::GroupKey(groupValues_, groupKey_);
    entrant.printed = score.scoreText;
    entrant.separator = separator_;
    entrant.bodyWeight = &bodyWeight_;
    wilks::DecimalValue kilograms;
    if (lifter.settings.units == wilks::Units::Pounds) {
        kilograms = wilks::PoundsToKilograms(bodyWeight_);
        entrant.bodyWeight = &kilograms;
    }
    entrant.line = row.line;
    entrant.exact = kept ? &exact : nullptr;
    ranking_->Add(row_, entrant);
    spooledHasLifter_ = options_.rank.needed;
    spooledLine_ = row.line;
}

void RowScorer::ReadRow(const Row& row)
{
    fields_.clear();
    if (!row.tooLong)
        SplitRecord(row.text, delimiter_, fields_);
}

RowScorer::Lifter RowScorer::LifterOf(const Row& row)
{
    Lifter lifter;
    if (row.tooLong) {
        report_.Complain(TableReport::TooLong, Where(row) + kTooLongStatus +
                                                   (row.unclosedQuote ? ", and a quote opened in it never closes: "
                                                                        "the lines to the end, in it, were not kept"
                                                                      : ""));
        return Unscorable(kTooLongStatus);
    }
    if (row.text.empty()) {
        lifter.kind = RowKind::Blank;
        return lifter;
    }
    const std::string_view sex = Trimmed(Cell(columns_->sex, sexScratch_));
    lifter.bodyWeight = Cell(columns_->bodyWeight, weightScratch_);
    lifter.total = Cell(columns_->total, totalScratch_);
    if (sex.empty() && Trimmed(lifter.bodyWeight).empty() && Trimmed(lifter.total).empty()) {
        lifter.kind = RowKind::NotALifter;
        ReportShape(row, false);
        return lifter;
    }
    ReportShape(row, true);
    if (columns_->needed >= static_cast<int>(fields_.size())) {
        std::string status = "expected at least " + std::to_string(columns_->needed + 1) + " fields, found " +
                             std::to_string(fields_.size());
        report_.Complain(TableReport::FieldCount, Where(row) + status + " in " + Quoted(row.text));
        return Unscorable(std::move(status));
    }
    const std::optional<sheet::Sex> sexRead = Remember(lastSex_, sex, sheet::ReadSex);
    if (!sexRead) {
        const bool notUtf8 = encoding_ == TextEncoding::Utf8 && !IsUtf8(sex, false);
        report_.Complain(TableReport::UnknownSex, Where(row) + "unknown sex " + Quoted(sex) +
                                                      (notUtf8 ? " (not UTF-8: if the file is in Windows-1251, give "
                                                                 "--encoding windows-1251)"
                                                               : ""));
        return Unscorable("unknown sex: expected " + std::string(sheet::kSexValues));
    }
    lifter.sexIndex = *sexRead == sheet::Sex::Women ? wilks::kWomen : wilks::kMen;
    lifter.settings = options_.settings;
    lifter.settings.units = columns_->bodyWeightUnits;
    lifter.settings.totalUnits = columns_->totalUnits;
    if (category_)
        CategoryOf(row, lifter);
    if (age_)
        lifter.age = Trimmed(Cell(columns_->age, scratch_));
    return lifter;
}

// What is wrong with a row's shape: a quote that never closes; in a lifter's row, more
// fields than the header.
void RowScorer::ReportShape(const Row& row, bool lifter)
{
    if (row.unclosedQuote) {
        report_.Complain(TableReport::UnclosedQuote,
                         Where(row) + "a quote opened in this row never closes: read as text, as spreadsheets do, "
                                      "and the rows after it each by itself");
        malformed_ = true;
    }
    if (lifter && fields_.size() > columns_->width)
        report_.Complain(TableReport::LongRow, Where(row) + "the row has " + std::to_string(fields_.size()) +
                                                   " fields, the header " + std::to_string(columns_->width) +
                                                   ": the added columns follow the row's last field");
}

RowScorer::Lifter RowScorer::Unscorable(std::string status)
{
    malformed_ = true;
    Lifter lifter;
    lifter.kind = RowKind::Malformed;
    lifter.problem = std::move(status);
    return lifter;
}

// The row's event and equipment for IPF GL and IPF points, where it gives them (otherwise
// --event and --equipment); a value not understood, or an event a formula has no
// coefficients for, leaves that formula's score empty and says why.
void RowScorer::CategoryOf(const Row& row, Lifter& lifter)
{
    if (const std::string_view event = Trimmed(Cell(columns_->event, scratch_)); !event.empty()) {
        const std::optional<sheet::Event> lifts = Remember(lastEvent_, event, sheet::ReadEvent);
        const std::optional<wilks::Event> known = lifts ? EventOf(*lifts) : std::nullopt;
        if (!lifts) {
            lifter.problem = "unknown event " + Quoted(event);
            report_.NotUnderstood("event", event, Where(row), CategoryScores(), sheet::kEventValues);
            malformed_ = true;
        } else if (!known) {
            lifter.problem = "no coefficients for the event " + Quoted(event) +
                             " (IPF GL: SBD and B; IPF points: SBD, B, S and D)";
        } else {
            lifter.settings.event = *known;
            if (!wilks::IpfGlHasCoefficients(*known))
                lifter.glProblem = "IPF GL has no coefficients for the event " + Quoted(event) + " (only SBD and B)";
        }
    }
    if (const std::string_view equipment = Trimmed(Cell(columns_->equipment, scratch_)); !equipment.empty()) {
        if (const std::optional<sheet::Equipment> read = Remember(lastEquipment_, equipment, sheet::ReadEquipment)) {
            lifter.settings.equipment =
                *read == sheet::Equipment::Equipped ? wilks::Equipment::Equipped : wilks::Equipment::Raw;
        } else {
            if (lifter.problem.empty())
                lifter.problem = "unknown equipment " + Quoted(equipment);
            report_.NotUnderstood("equipment", equipment, Where(row), CategoryScores(), sheet::kEquipmentValues);
            malformed_ = true;
        }
    }
}

// The scores by category asked for, for a message: "IPF GL", "IPF points", "IPF GL or IPF points".
std::string_view RowScorer::CategoryScores() const
{
    const auto asked = [&](wilks::Formula f) {
        return std::find(options_.formulas.begin(), options_.formulas.end(), f) != options_.formulas.end();
    };
    const bool gl = asked(wilks::Formula::IpfGl), ipf = asked(wilks::Formula::IpfPoints);
    return gl && ipf ? "IPF GL or IPF points" : gl ? "IPF GL" : "IPF points";
}

const std::string* RowScorer::NoScore(wilks::Formula formula, const Lifter& lifter,
                                      const std::string& ageProblem) const
{
    const bool byCategory = formula == wilks::Formula::IpfGl || formula == wilks::Formula::IpfPoints;
    if (byCategory && !lifter.problem.empty())
        return &lifter.problem;
    if (formula == wilks::Formula::IpfGl && !lifter.glProblem.empty())
        return &lifter.glProblem;
    if (!ageProblem.empty() && (options_.settings.ageAdjusted || formula == wilks::Formula::McCulloch))
        return &ageProblem;
    return nullptr;
}

// One score per formula, the texts read once for all the exact ones, and the status: the
// first complaint among them, else why a formula has none, else "ОК".
void RowScorer::ScoresOf(const Row& row, const Lifter& lifter)
{
    scores_.resize(options_.formulas.size());
    for (wilks::FormulaScore& score : scores_) {
        score.outcome = wilks::Outcome::NotANumber;
        score.scoreText.clear();
    }
    status_.clear();
    if (lifter.kind != RowKind::Lifter) {
        status_ = lifter.problem;
        return;
    }
    numbersRead_ = false;
    wilks::DecimalValue& bodyWeight = bodyWeight_;
    wilks::DecimalValue& total = total_;
    const bool weightRead = wilks::TryReadExactDecimal(lifter.bodyWeight, separator_, bodyWeight);
    const bool totalRead = wilks::TryReadExactDecimal(lifter.total, separator_, total);
    numbersRead_ = weightRead && totalRead;
    wilks::ScoreSettings settings = lifter.settings;
    const std::string ageProblem = AgeInto(lifter, settings);
    if (!ageProblem.empty()) {
        report_.Complain(TableReport::BadAge, Where(row) + ageProblem);
        malformed_ = true;
    }
    const std::string* why = nullptr; // the first formula's reason for no score
    for (std::size_t i = 0; i < scores_.size(); ++i) {
        settings.formula = options_.formulas[i];
        wilks::FormulaScore& score = scores_[i];
        if (const std::string* none = NoScore(settings.formula, lifter, ageProblem)) {
            score.outcome = wilks::Outcome::Score; // no complaint about the numbers: the status says why
            if (why == nullptr)
                why = none;
        } else if (settings.formula == wilks::Formula::Wilks) {
            score = wilks::ScoreWithFormula(settings, lifter.sexIndex, lifter.bodyWeight, lifter.total,
                                            options_.precision, separator_);
        } else if (weightRead && totalRead) {
            score.outcome = wilks::Outcome::Score;
            score.scoreText = wilks::ExactScoreText(settings, lifter.sexIndex, bodyWeight, total, options_.precision,
                                                    separator_);
        }
        if (status_.empty() && score.outcome != wilks::Outcome::Score)
            status_ = wilks::StatusOf(score, lifter.sexIndex);
    }
    if (status_.empty())
        status_ = why == nullptr ? std::string(wilks::kStatusOk) : *why;
    report_.CountNumbers(lifter.bodyWeight, lifter.total, weightRead && totalRead, separator_);
    if (!weightRead || !totalRead)
        ReportUnreadable(row, lifter, weightRead, totalRead);
}

std::string RowScorer::AgeInto(const Lifter& lifter, wilks::ScoreSettings& settings) const
{
    if (lifter.age.empty())
        return {};
    settings.age = wilks::ReadAge(lifter.age, separator_);
    return settings.age ? std::string() : "age " + Quoted(lifter.age) + " is not a whole number or n.5 from 0 to 200";
}

bool RowScorer::OutOfCompetition()
{
    if (columns_->ownPlace < 0)
        return false;
    return Remember(lastPlace_, Cell(columns_->ownPlace, scratch_), sheet::MarksOutOfCompetition);
}

// A ranked row copied from the spool to `out`: the place it won, the tie it was in (said
// after its status), and with --needed the total it needs to lead its group alone.
void RowScorer::WritePlaced(const SpooledRow& spooled, std::uint64_t row, const TableRanking& ranking,
                            CheckedOutput& out)
{
    if (!spooled.isRow) {
        out.Write(spooled.text);
        out.EndRecord();
        return;
    }
    std::string* values = placedValues_; // kept from row to row
    values[SpooledRow::Place].clear();
    values[SpooledRow::Needed].clear();
    values[SpooledRow::Status].assign(spooled.status);
    const TableRanking::Standing standing = ranking.StandingOf(row);
    if (standing.place != 0) {
        char digits[24];
        values[SpooledRow::Place].assign(digits, std::to_chars(digits, digits + sizeof digits, standing.place).ptr);
        if (!standing.tie.empty())
            values[SpooledRow::Status] += "; " + standing.tie;
        if (options_.rank.needed && !standing.leadsAlone && spooled.hasLifter)
            values[SpooledRow::Needed] = NeededTotal(spooled.lifter, spooled.line, row, ranking, options_, separator_);
    }
    // The holes in the order they come in the text.
    int order[SpooledRow::kHoles] = {SpooledRow::Place, SpooledRow::Needed, SpooledRow::Status};
    std::sort(std::begin(order), std::end(order), [&](int a, int b) { return spooled.holes[a] < spooled.holes[b]; });
    std::size_t at = 0;
    for (const int hole : order) {
        if (spooled.holes[hole] == SpooledRow::kNone)
            continue;
        out.Write(std::string_view(spooled.text).substr(at, spooled.holes[hole] - at));
        out.Write(AsCell(values[hole]));
        at = spooled.holes[hole];
    }
    out.Write(std::string_view(spooled.text).substr(at));
    out.EndRecord();
}

// The numbers that could not be read, named with their text (an empty one is not: a
// disqualified lifter's total is left empty).
void RowScorer::ReportUnreadable(const Row& row, const Lifter& lifter, bool weightRead, bool totalRead)
{
    const bool weightNamed = !weightRead && !Trimmed(lifter.bodyWeight).empty();
    const bool totalNamed = !totalRead && !Trimmed(lifter.total).empty();
    if (weightNamed && totalNamed)
        report_.Complain(TableReport::NotANumber, Where(row) + "body weight " + Quoted(lifter.bodyWeight) +
                                                      " and total " + Quoted(lifter.total) + " are not numbers");
    else if (weightNamed || totalNamed)
        report_.Complain(TableReport::NotANumber, Where(row) + (weightNamed ? "body weight " : "total ") +
                                                      Quoted(weightNamed ? lifter.bodyWeight : lifter.total) +
                                                      " is not a number");
}

// The row as written (a too long one as empty fields), padded to the header's width, each
// score filled in where asked, then the appended columns and its own line end. A blank line
// stays blank; a row that is no lifter keeps its bytes.
void RowScorer::WriteRow(const Row& row, RowKind kind)
{
    if (ranking_ != nullptr) {
        if (kind != RowKind::Lifter)
            spooledHasLifter_ = false;
        spool_.Start(true, spooledHasLifter_);
    }
    if (kind != RowKind::Blank) {
        if (row.tooLong || (columns_->inPlace && kind != RowKind::NotALifter)) {
            WriteFilledIn();
        } else {
            Emit(row.text);
            for (std::size_t f = fields_.size(); f < columns_->width; ++f)
                Emit(std::string_view(&delimiter_, 1));
        }
        for (std::size_t i = 0; i < scores_.size(); ++i) {
            if (columns_->scores[i] < 0) {
                Emit(std::string_view(&delimiter_, 1));
                Emit(AsCell(scores_[i].scoreText));
            }
        }
        if (options_.rank.formula && columns_->place < 0) {
            Emit(std::string_view(&delimiter_, 1));
            Hole(SpooledRow::Place, {});
        }
        if (options_.rank.needed && columns_->neededTotal < 0) {
            Emit(std::string_view(&delimiter_, 1));
            Hole(SpooledRow::Needed, {});
        }
        if (columns_->status < 0) {
            Emit(std::string_view(&delimiter_, 1));
            Hole(SpooledRow::Status, status_);
        }
    }
    Emit(row.end);
    if (ranking_ != nullptr)
        spool_.Finish(status_, spooledHasLifter_ ? &spooledLifter_ : nullptr, spooledLine_);
    out_.EndRecord();
}

void RowScorer::WriteFilledIn()
{
    std::size_t count = std::max(fields_.size(), columns_->width);
    for (const int column : columns_->scores)
        count = std::max(count, static_cast<std::size_t>(column + 1));
    count = std::max(count, static_cast<std::size_t>(columns_->status + 1));
    count = std::max(count, static_cast<std::size_t>(std::max(columns_->place, columns_->neededTotal) + 1));
    for (std::size_t f = 0; f < count; ++f) {
        if (f > 0)
            Emit(std::string_view(&delimiter_, 1));
        const auto at = std::find(columns_->scores.begin(), columns_->scores.end(), static_cast<int>(f));
        if (at != columns_->scores.end())
            Emit(AsCell(scores_[static_cast<std::size_t>(at - columns_->scores.begin())].scoreText));
        else if (columns_->status == static_cast<int>(f))
            Hole(SpooledRow::Status, status_);
        else if (columns_->place == static_cast<int>(f))
            Hole(SpooledRow::Place, {});
        else if (columns_->neededTotal == static_cast<int>(f))
            Hole(SpooledRow::Needed, {});
        else if (f < fields_.size())
            Emit(fields_[f]);
    }
}

void RowScorer::Emit(std::string_view text) { out_.Write(text); }

// An unranked table has its status written here (a place or total needed has no column then).
void RowScorer::Hole(SpooledRow::Hole hole, const std::string& value)
{
    if (ranking_ != nullptr)
        spool_.Hole(hole);
    else
        out_.Write(AsCell(value));
}

// A cell's value as written: as AsField writes it, with no copy for a plain one (a score, "ОК").
std::string_view RowScorer::AsCell(std::string_view value)
{
    bool plain = value.empty() || (value.front() != ' ' && value.back() != ' ');
    for (std::size_t i = 0; plain && i < value.size(); ++i)
        plain = value[i] != delimiter_ && value[i] != '"' && value[i] != '\r' && value[i] != '\n';
    if (plain)
        return value;
    cellScratch_ = AsField(value, delimiter_);
    return cellScratch_;
}

std::string_view RowScorer::Cell(int column, std::string& scratch) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= fields_.size())
        return {};
    return FieldValue(fields_[static_cast<std::size_t>(column)], scratch);
}

std::string RowScorer::Where(const Row& row) const { return name_ + ":" + std::to_string(row.line) + ": "; }

} // namespace batch
