#include "batch_options.h"

#include "formula_options.h"
#include "quoted.h"
#include "separator.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace batch {

namespace {

constexpr const char* kProgram = "wilks-batch";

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

bool ParseEncoding(std::string_view text, EncodingChoice& encoding)
{
    std::string name(text);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (name == "utf-8" || name == "utf8")
        encoding = EncodingChoice::Utf8;
    else if (name == "utf-16" || name == "utf16")
        encoding = EncodingChoice::Utf16;
    else if (name == "windows-1251" || name == "cp1251")
        encoding = EncodingChoice::Windows1251;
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
                return NameOf(formulas[i]).name.data();
    return nullptr;
}

} // namespace

// --rank F, --group-by C[,C...]|none, --rank-on printed|exact, --ties share|order, --step S.
int ParseRankOption(std::string_view name, std::string_view value, Options& options)
{
    RankOptions& rank = options.tableOptions.rank;
    if (name == "--rank") {
        std::vector<wilks::Formula> formula;
        if (!ParseFormulas(value, formula) || formula.size() != 1)
            return Usage(std::string("--rank takes one formula: ") + kFormulaNames + ", not '" + Escaped(value) + "'");
        if (rank.formula) // one place column: a second --rank is not a second ranking
            return Usage("--rank is given once: the places are by one formula");
        rank.formula = formula[0];
    } else if (name == "--group-by") {
        for (std::string_view rest = value;;) {
            const std::size_t comma = rest.find(',');
            const std::string_view column = rest.substr(0, comma);
            if (column == "none")
                rank.defaultGroups = false;
            else if (!column.empty())
                rank.groupBy.emplace_back(column);
            else
                return Usage("--group-by takes column names separated by commas, or none, not '" + Escaped(value) +
                             "'");
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
    } else if (name == "--rank-on") {
        if (value != "printed" && value != "exact")
            return Usage("--rank-on takes printed or exact, not '" + Escaped(value) + "'");
        rank.exact = value == "exact";
    } else if (name == "--ties") {
        if (value != "share" && value != "order")
            return Usage("--ties takes share or order, not '" + Escaped(value) + "'");
        rank.shareTies = value == "share";
    } else if (name == "--step") {
        wilks::DecimalValue step;
        if (!wilks::TryReadExactDecimal(value, '.', step) || step.digits.empty() || step.negative ||
            step.digits.size() > 9 || step.exponent < -9 || step.exponent > 6)
            return Usage("--step takes a weight above 0 with \".\" as its separator, such as 2.5 or 0.5, not '" +
                         Escaped(value) + "'");
        rank.step = step;
    }
    return 0;
}

int ParseOptions(int argc, char** argv, Options& options, bool& help)
{
    options.separator = wilks::DecimalSeparatorFromEnvironment();
    options.tableOptions.rank.step = {false, "25", -1}; // 2.5
    bool onlyFiles = false, rankGiven = false;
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
        if (arg == "--age-adjusted" || arg == "--needed") {
            (arg == "--needed" ? options.tableOptions.rank.needed : options.settings.ageAdjusted) = true;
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
                              : name == "--age-column"       ? &options.tableOptions.ageColumn
                                                             : nullptr;
        const bool rankOption = name == "--rank" || name == "--group-by" || name == "--rank-on" || name == "--ties" ||
                                name == "--step";
        if (name != "--precision" && name != "--separator" && name != "--formula" && name != "--units" &&
            name != "--event" && name != "--equipment" && name != "--encoding" && column == nullptr && !rankOption)
            return Usage("unknown option '" + Escaped(arg) + "'");
        if (!hasValue) {
            if (i + 1 >= argc)
                return Usage("option '" + Escaped(name) + "' needs a value");
            value = argv[++i];
        }
        if (name == "--precision" && !ParsePrecision(value, options.precision))
            return Usage("--precision takes a whole number from 0 to 10, not '" + Escaped(value) + "'");
        if (name == "--formula" && !ParseFormulas(value, options.formulas))
            return Usage(std::string("--formula takes ") + kFormulaNames + ", separated by commas, not '" +
                         Escaped(value) + "'");
        if (column != nullptr)
            *column = std::string(value);
        if (name == "--units")
            options.tableOptions.unitsGiven = true;
        if (name == "--units" && !ParseUnits(value, options.settings.units))
            return Usage("--units takes kg or lb, not '" + Escaped(value) + "'");
        if (name == "--event" && !ParseEvent(value, options.settings.event))
            return Usage("--event takes sbd, bench, squat or deadlift, not '" + Escaped(value) + "'");
        if (name == "--equipment" && !ParseEquipment(value, options.settings.equipment))
            return Usage("--equipment takes raw or equipped, not '" + Escaped(value) + "'");
        if (rankOption) {
            if (const int status = ParseRankOption(name, value, options); status != 0)
                return status;
            rankGiven = true;
        }
        if (name == "--encoding" && !ParseEncoding(value, options.encoding))
            return Usage("--encoding takes utf-8, utf-16 or windows-1251, not '" + Escaped(value) + "'");
        if (name == "--separator")
            options.separatorGiven = true;
        if (name == "--separator" && !ParseSeparator(value, options.separator))
            return Usage("--separator takes one printable ASCII character other than a digit, a sign, "
                         "E, e or a space, not '" + Escaped(value) + "'");
    }
    if (options.files.empty())
        options.files.emplace_back("-");
    if (options.formulas.empty()) // Wilks, or the score the table is ranked by
        options.formulas.push_back(options.tableOptions.rank.formula.value_or(wilks::Formula::Wilks));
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
    RankOptions& rank = options.tableOptions.rank;
    if ((rankGiven || rank.needed) && !rank.formula)
        return Usage("--group-by, --rank-on, --ties, --needed and --step go with --rank");
    if (rank.formula && !options.table)
        return Usage("--rank places the rows of a table in their groups: give --table (lines have no groups)");
    if (rank.formula && std::find(options.formulas.begin(), options.formulas.end(), *rank.formula) ==
                            options.formulas.end())
        options.formulas.push_back(*rank.formula); // the score ranked by is shown
    if (std::find(options.formulas.begin(), options.formulas.end(), wilks::Formula::IpfGl) != options.formulas.end() &&
        !wilks::IpfGlHasCoefficients(options.settings.event))
        return Usage("--formula gl has coefficients for --event sbd and bench only");
    TableOptions& table = options.tableOptions;
    table.formulas = options.formulas;
    table.settings = options.settings;
    table.precision = options.precision;
    table.separator = options.separator;
    table.separatorGiven = options.separatorGiven;
    table.encoding = options.encoding;
    return 0;
}

} // namespace batch
