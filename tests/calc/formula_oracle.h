// Every score as the published definitions state it, evaluated apart from the core: the
// rational ones (DOTS, Wilks 2020, Schwartz, the men's Glossbrenner, NASA, McCulloch and the
// age products of these) with GMP's rationals, exactly, ties included; the others (IPF GL,
// IPF points, Malone, the women's Glossbrenner, Reshel, AH) by MPFR interval arithmetic at
// a precision doubled until both ends of the interval write the same text. Wilks itself is
// the calculator's 80-bit model: its 20 roundings by MPFR at 64 bits, then times the age
// coefficient exactly.
#pragma once

#include "formulas.h"
#include "wilks.h"

#include <gmpxx.h>
#include <mpfr.h>

#include <optional>
#include <string>

namespace wilks::oracle {

// A lifter in kilograms, exactly, and the score asked for.
struct OracleLifter {
    Formula formula = Formula::Dots;
    int sex = 0;
    Event event = Event::FullPower;
    Equipment equipment = Equipment::Raw;
    mpq_class bodyWeight, total;
    bool ageAdjusted = false; // McCulloch is always
    std::optional<Age> age;
};

// The score's text by the calculator's writer rules; nothing where the calculator gives
// no score (Wilks with a body weight outside its range).
// `significant` significant digits at most, precision + 3 (the calculator's) when -1.
std::optional<std::string> OracleScoreText(const OracleLifter& lifter, int precision, char separator,
                                           int significant = -1);

// The score's exact value where it is rational, nothing otherwise.
std::optional<mpq_class> OracleExactScore(const OracleLifter& lifter);

// The score within a relative 2^-(bits - 4) or so (exactly where it is rational).
mpq_class OracleApproximateScore(const OracleLifter& lifter, mpfr_prec_t bits);

// The total that gives the score `target` at the lifter's body weight and age: exactly
// where the score is rational, otherwise to about `bits` bits. Any total where every
// total gives the same score (a zero rule, a zero age coefficient).
mpq_class OracleTotalFor(const OracleLifter& lifter, const mpq_class& target, mpfr_prec_t bits = 400);

// Whether the score is the total times a factor that does not depend on the total (every
// formula but IPF points, which adds a constant).
bool ProportionalToTotal(Formula formula);

// The age coefficient by the published table: 0-4 nothing, Foster's to 22, 1 to 40,
// McCulloch's to 100, 3.154 past it; "n.5" takes n + 1 below 30 and n from 30 on; no age 1.
mpq_class OracleAgeCoefficient(const std::optional<Age>& age);
// A whole number or "n.5" from 0 to 200 (a text the calculator reads), nothing otherwise.
std::optional<Age> OracleReadAge(const std::string& text, char separator);

const char* NameOf(Formula formula);

} // namespace wilks::oracle
