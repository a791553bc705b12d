// One case of the formula oracle tests: the texts and settings as a caller gives them, run
// through ScoreWithFormula and through each path of ExactScoreText alone, against the
// oracle's text.
#pragma once

#include "formula_oracle.h"
#include "formulas.h"
#include "oracle_seed.h"

#include <map>
#include <random>
#include <string>

namespace wilks::oracle {

struct Case {
    ScoreSettings settings;
    int sex = kMen;
    std::string bodyWeight, total;
    int precision = 2;
    char separator = '.';
};

// The case's lifter in exact kilograms.
OracleLifter LifterOf(const Case& c);
std::string Describe(const Case& c);

// How often the fast path alone declined, by formula.
struct FastPathCount {
    int asked = 0, declined = 0;
};
using FastPathCounts = std::map<Formula, FastPathCount>;

// Checks the case: ScoreWithFormula (the fast path, then the exact one where it declines)
// and ExactOnly give the oracle's text, FastOnly gives it or nothing. For Wilks (age-
// adjusted only) ScoreWithFormula alone. True when all agreed; each disagreement is a
// test failure with the case described.
bool Check(const Case& c, FastPathCounts* counts = nullptr);

// Every formula the oracle checks exactly.
inline constexpr Formula kExactFormulas[] = {Formula::Dots,         Formula::IpfGl,          Formula::Wilks2020,
                                             Formula::IpfPoints,    Formula::Glossbrenner,   Formula::SchwartzMalone,
                                             Formula::Reshel,       Formula::Nasa,           Formula::Ah,
                                             Formula::McCulloch};

class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    // A decimal text with a whole part from low to high and `places` digits after the separator.
    std::string Decimal(int low, int high, int places, char separator);
    // n digits, the first not zero.
    std::string Digits(int n);
    // The formula with a random event and equipment (full power or bench for IPF GL).
    ScoreSettings Settings(Formula formula);
    // An age from 0 to 200, "n.5" one time in four.
    Age RandomAge();

private:
    std::mt19937_64 random_;
};

} // namespace wilks::oracle
