// How a meet's sheet is understood: which column is which by the names in its header and
// in what unit, and what its sex, event and equipment cells say, as Russian secretaries and
// the results database write them. Plain rules on texts (UTF-8, a cell's value without its
// quotes), no reading or writing and nothing of the numbers, so that every reader of tables
// (the batch scorer, the web page's binding) understands a sheet alike.
//
// The forgiving rule: two texts say the same when they differ only in case (Latin and
// Cyrillic, "ё" as "е"), spaces and punctuation. A header cell's name may end in its unit
// ("Вес (кг)", "Вес, кг", "Body Weight (kg)", "BodyweightKg", "Сумма (фунты)", "TotalLbs"),
// which is taken off and tells the column's unit.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sheet {

enum class Column {
    Other, Sex, BodyWeight, Total, Event, Equipment, Age, Place, Status,
    Wilks, Dots, IpfGl, Wilks2020, IpfPoints, Glossbrenner, SchwartzMalone, Reshel, Nasa, Ah, McCulloch,
};
enum class Unit { Unnamed, Kilograms, Pounds };

struct ColumnName {
    Column column = Column::Other;
    Unit unit = Unit::Unnamed;
    bool ours = false; // ends in "(wilks-batch)": a column the batch scorer added beside the table's own
};

// A cell's value without the spaces and tabs around it, as every cell is compared.
std::string_view Trimmed(std::string_view value);

// Whether a cell of the meet's own place column marks the lifter out of the competition:
// DQ, DD, NS or G, in any case ("dq" too).
bool MarksOutOfCompetition(std::string_view placeCell);

// What a header cell names: "Пол" Sex; "Вес(кг)" BodyWeight in Kilograms; "Total" Total,
// Unnamed; "IPF GL (wilks-batch)" IpfGl, ours; "Place" Other.
ColumnName ReadColumnName(std::string_view cell);

// A text by the forgiving rule, units included: "Вес (кг)" and "вес, кг" give "вескг", the
// same. Two names, or two values, are the same when these are.
std::string Folded(std::string_view text);

// Where a column is and in what unit; index -1 when no cell names it. When several do and
// the rule cannot tell them apart, `rivals` holds all of them and index is -1: a column is
// never guessed between two candidates.
struct Found {
    int index = -1;
    Unit unit = Unit::Unnamed;
    std::vector<int> rivals;
};

// The column of `column` among a header's names (ReadColumnName of each cell): the one that
// names it; of several, the only one that is ours, or of two named one in kilograms and one
// in pounds, the one in `preferred` (kilograms when Unnamed).
Found FindColumn(const std::vector<ColumnName>& header, Column column, Unit preferred);

// The column whose name is `given` (a name the user gave: Folded alike), its unit from its name.
Found FindNamedColumn(const std::vector<std::string_view>& cells, std::string_view given);

// The names a column is known by, for a message: "\"Sex\", \"Пол\", \"Gender\"".
std::string_view NamesOf(Column column);

enum class Sex { Men, Women };
// The results database's M, F and Mx (counted as men, as its formulas do), the calculator's
// МУЖ, ЖЕН, 0 and 1, and М, Ж, мужской, женский, male, female.
std::optional<Sex> ReadSex(std::string_view cell);
inline constexpr std::string_view kSexValues = "M, F, Mx, МУЖ, ЖЕН, 0, 1, М or Ж";

// The lifts of the event: the results database's SBD, B, S, D, SB, SD and BD; "Троеборье",
// "Силовое троеборье", "Жим лёжа", "Жим", "Присед", "Приседание", "Становая тяга", "Тяга".
enum class Event { FullPower, Bench, Squat, Deadlift, SquatBench, SquatDeadlift, BenchDeadlift };
std::optional<Event> ReadEvent(std::string_view cell);
std::string_view NameOf(Event event); // the database's letters: "SBD", "B", ...
inline constexpr std::string_view kEventValues = "SBD, B, S, D, SB, SD, BD, Троеборье, Жим лёжа, Жим, "
                                                 "Присед, Становая тяга";

// Raw: the database's Raw, Wraps and Straps (wraps and straps count as raw, as its IPF GL
// points have it), "Б/Э", "без экипировки", "классика". Equipped: Single-ply, Multi-ply,
// Unlimited, "в экипировке", "экипировка", "софт", "однослой", "многослой".
enum class Equipment { Raw, Equipped };
std::optional<Equipment> ReadEquipment(std::string_view cell);
inline constexpr std::string_view kEquipmentValues = "Raw, Wraps, Straps, Single-ply, Multi-ply, Unlimited, "
                                                     "Б/Э, без экипировки, классика, в экипировке, софт, "
                                                     "однослой, многослой";

} // namespace sheet
