// The rules a sheet's cells are read by, on their own: header names to columns and units,
// and the sex, event and equipment values Russian and database tables hold.
#include "sheet_columns.h"

#include <gtest/gtest.h>

namespace {

using sheet::Column;
using sheet::Unit;

TEST(SheetColumns, HeaderNames)
{
    const struct {
        const char* cell;
        Column column;
        Unit unit;
        bool ours = false;
    } rows[] = {
        {"Sex", Column::Sex, Unit::Unnamed},
        {"пол", Column::Sex, Unit::Unnamed},
        {" ПОЛ ", Column::Sex, Unit::Unnamed},
        {"BodyweightKg", Column::BodyWeight, Unit::Kilograms},
        {"BodyweightLbs", Column::BodyWeight, Unit::Pounds},
        {"Bodyweight Kg", Column::BodyWeight, Unit::Kilograms},
        {"Body Weight (kg)", Column::BodyWeight, Unit::Kilograms},
        {"Вес", Column::BodyWeight, Unit::Unnamed},
        {"Вес(кг)", Column::BodyWeight, Unit::Kilograms},
        {"Вес, кг", Column::BodyWeight, Unit::Kilograms},
        {"вес в кг", Column::BodyWeight, Unit::Kilograms},
        {"Вес (фунты)", Column::BodyWeight, Unit::Pounds},
        {"Собств. вес", Column::BodyWeight, Unit::Unnamed},
        {"Собственный вес, кг", Column::BodyWeight, Unit::Kilograms},
        {"С/в", Column::BodyWeight, Unit::Unnamed},
        {"Собств.\nвес, кг", Column::BodyWeight, Unit::Kilograms}, // a line break in the cell
        {"TotalKg", Column::Total, Unit::Kilograms},
        {"Total (kg)", Column::Total, Unit::Kilograms},
        {"Итог", Column::Total, Unit::Unnamed},
        {"Итоговая сумма", Column::Total, Unit::Unnamed},
        {"Сумма троеборья", Column::Total, Unit::Unnamed},
        {"Сумма\u00A0(кг)", Column::Total, Unit::Kilograms}, // a no-break space
        {"Event", Column::Event, Unit::Unnamed},
        {"Дисциплина", Column::Event, Unit::Unnamed},
        {"Экипировка", Column::Equipment, Unit::Unnamed},
        {"Status", Column::Status, Unit::Unnamed},
        {"Status (wilks-batch)", Column::Status, Unit::Unnamed, true},
        {"Goodlift", Column::IpfGl, Unit::Unnamed},
        {"IPF GL (wilks-batch)", Column::IpfGl, Unit::Unnamed, true},
        {"Wilks2020", Column::Wilks2020, Unit::Unnamed},
        {"Wilks 2020", Column::Wilks2020, Unit::Unnamed},
        // Names that only look alike.
        {"WeightClassKg", Column::Other, Unit::Unnamed},
        {"Весовая категория", Column::Other, Unit::Unnamed},
        {"Best3SquatKg", Column::Other, Unit::Unnamed},
        {"Kg", Column::Other, Unit::Unnamed},
        {"", Column::Other, Unit::Unnamed},
        {"Вес\xFF", Column::Other, Unit::Unnamed}, // a byte that is no UTF-8
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cell);
        const sheet::ColumnName name = sheet::ReadColumnName(row.cell);
        EXPECT_EQ(name.column, row.column);
        EXPECT_EQ(name.unit, row.unit);
        EXPECT_EQ(name.ours, row.ours);
    }
}

TEST(SheetColumns, FindingAColumnNeverGuesses)
{
    const auto names = [](std::initializer_list<const char*> cells) {
        std::vector<sheet::ColumnName> header;
        for (const char* cell : cells)
            header.push_back(sheet::ReadColumnName(cell));
        return header;
    };
    sheet::Found found = sheet::FindColumn(names({"Name", "Вес", "Собств. вес"}), Column::BodyWeight, Unit::Unnamed);
    EXPECT_EQ(found.index, -1);
    EXPECT_EQ(found.rivals, (std::vector<int>{1, 2}));
    // Kilograms and pounds: the unit asked for.
    found = sheet::FindColumn(names({"BodyweightLbs", "BodyweightKg"}), Column::BodyWeight, Unit::Pounds);
    EXPECT_EQ(found.index, 0);
    EXPECT_EQ(found.unit, Unit::Pounds);
    found = sheet::FindColumn(names({"BodyweightLbs", "BodyweightKg"}), Column::BodyWeight, Unit::Unnamed);
    EXPECT_EQ(found.index, 1);
    // An unnamed unit beside a named one is two candidates.
    found = sheet::FindColumn(names({"Вес", "Вес (кг)"}), Column::BodyWeight, Unit::Kilograms);
    EXPECT_EQ(found.rivals.size(), 2u);
    // The scorer's own column of an earlier run before the table's.
    found = sheet::FindColumn(names({"Status", "Status (wilks-batch)"}), Column::Status, Unit::Unnamed);
    EXPECT_EQ(found.index, 1);
    // By a name given: the same rule.
    found = sheet::FindNamedColumn({"Пол", "Вес (кг)"}, "вес, КГ");
    EXPECT_EQ(found.index, 1);
    EXPECT_EQ(found.unit, Unit::Kilograms);
    EXPECT_EQ(sheet::FindNamedColumn({"A", "a"}, "A").rivals.size(), 2u);
}

TEST(SheetColumns, Values)
{
    using sheet::Equipment;
    using sheet::Event;
    using sheet::Sex;
    const struct {
        const char* cell;
        std::optional<Sex> sex;
        std::optional<Event> event;
        std::optional<Equipment> equipment;
    } rows[] = {
        {"M", Sex::Men, std::nullopt, std::nullopt},
        {"Mx", Sex::Men, std::nullopt, std::nullopt},
        {"муж.", Sex::Men, std::nullopt, std::nullopt},
        {"М", Sex::Men, std::nullopt, std::nullopt}, // Cyrillic
        {"ж", Sex::Women, std::nullopt, std::nullopt},
        {"1", Sex::Women, std::nullopt, std::nullopt},
        {"SBD", std::nullopt, Event::FullPower, std::nullopt},
        {"Троеборье", std::nullopt, Event::FullPower, std::nullopt},
        {"ТРОЁБОРЬЕ", std::nullopt, Event::FullPower, std::nullopt},
        {"Жим лёжа", std::nullopt, Event::Bench, std::nullopt},
        {"жим лежа", std::nullopt, Event::Bench, std::nullopt},
        {"Жим", std::nullopt, Event::Bench, std::nullopt},
        {"B", std::nullopt, Event::Bench, std::nullopt},
        {"Становая тяга", std::nullopt, Event::Deadlift, std::nullopt},
        {"D", std::nullopt, Event::Deadlift, std::nullopt},
        {"Присед", std::nullopt, Event::Squat, std::nullopt},
        {"S", std::nullopt, Event::Squat, std::nullopt},
        {"BD", std::nullopt, Event::BenchDeadlift, std::nullopt},
        {"Raw", std::nullopt, std::nullopt, Equipment::Raw},
        {"Wraps", std::nullopt, std::nullopt, Equipment::Raw},
        {"Б/Э", std::nullopt, std::nullopt, Equipment::Raw},
        {"без экипировки", std::nullopt, std::nullopt, Equipment::Raw},
        {"Классика", std::nullopt, std::nullopt, Equipment::Raw},
        {"Single-ply", std::nullopt, std::nullopt, Equipment::Equipped},
        {"Multi-ply", std::nullopt, std::nullopt, Equipment::Equipped},
        {"в экипировке", std::nullopt, std::nullopt, Equipment::Equipped},
        {"Софт", std::nullopt, std::nullopt, Equipment::Equipped},
        {"однослой", std::nullopt, std::nullopt, Equipment::Equipped},
        {"МНОГОСЛОЙ", std::nullopt, std::nullopt, Equipment::Equipped},
        {"Армлифтинг", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cell);
        EXPECT_EQ(sheet::ReadSex(row.cell), row.sex);
        EXPECT_EQ(sheet::ReadEvent(row.cell), row.event);
        EXPECT_EQ(sheet::ReadEquipment(row.cell), row.equipment);
    }
    // A long value is none of them, without being copied whole.
    EXPECT_EQ(sheet::ReadSex(std::string(1 << 20, 'M')), std::nullopt);
}

} // namespace
