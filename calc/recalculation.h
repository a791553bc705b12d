// One recalculation: from the main window's three inputs and the precision to the score
// text and the status text.
#pragma once

#include "real.h"

#include <string>
#include <string_view>

namespace wilks {

// The four status texts ("ОК" is Cyrillic O and K).
inline constexpr std::string_view kStatusOk = "ОК";
inline constexpr std::string_view kStatusNotANumber = "Данные введены не полностью или неверно";
inline constexpr std::string_view kStatusMenRange = "Для мужчин вес может быть от 35 до 205 кг.";
inline constexpr std::string_view kStatusWomenRange = "Для женщин вес может быть от 30 до 150 кг.";

enum class Outcome { Score, NotANumber, OutOfRange, Overflow };

// What one recalculation found, before any text is written. The numbers that were read
// or computed are set; the others stay empty.
struct Evaluation {
    Outcome outcome = Outcome::NotANumber;
    bool hasBodyWeight = false, hasTotal = false, hasScore = false;
    Real bodyWeight, total, score;
};

// Body weight first (the total is not read when it fails), then the sex's range, then the
// score. Never throws: an overflow of total x 500 is the Overflow outcome.
Evaluation Evaluate(int sexIndex, std::string_view bodyWeightText, std::string_view totalText,
                    char separator) noexcept;

// The status text of an outcome other than Overflow.
std::string_view StatusText(Outcome outcome, int sexIndex);

struct Recalculation {
    std::string scoreText;      // empty unless the status is "ОК"
    std::string_view statusText;
};

// The whole cycle: `precision` places, precision + 3 significant digits. An overflow of
// total x 500 is not caught here: it leaves as EOverflow.
Recalculation Recalculate(int sexIndex, std::string_view bodyWeightText, std::string_view totalText,
                          int precision, char separator);

} // namespace wilks
