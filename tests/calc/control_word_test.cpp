// The core under every x87 control word a caller may run with: a 24-, 53- or 64-bit
// significand, each of the four rounding modes, every exception masked or every one
// unmasked. Reading, the range check, the model and writing must give what they give under
// the default control word, bit for bit and letter for letter, raise no fault, and hand
// the caller's control word back. A thread made by CreateThread on Windows starts with a
// 53-bit significand, so this is no idle case there; the last test computes on one.
#include "decimal_text.h"
#include "errors.h"
#include "recalculation.h"
#include "wilks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#ifdef WILKS_HAS_X87
#include "fpu.h"

#include <cfenv>
#include <limits>
#endif

#ifdef _WIN32
#include <windows.h>
#endif

namespace wilks {
namespace {

#ifdef WILKS_HAS_X87

struct Lifter {
    int sex;
    std::string bodyWeight, total;
};

// "whole.tenths" from an integer number of tenths: the texts the grid is typed as.
std::string Tenths(int tenths)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d", tenths / 10, tenths % 10);
    return text;
}

std::vector<Lifter> Lifters()
{
    std::vector<Lifter> lifters = {
        {kWomen, "135.04443687", "621.800299"}, // 486.7601035042 under a 53-bit significand
        {kMen, "82.5", "600"},
        {kMen, "100", "700"},
        {kMen, "35", "750"},
        {kMen, "205", "1000"},
        {kWomen, "60", "400"},
        {kWomen, "30", "100"},
        {kWomen, "150", "500"},
        {kMen, "100", "3E4929"}, // overflows: toward zero must not make it a score
        {kWomen, "100", "-3E4929"},
        {kMen, "202.03", "2.3795E4929"},
        {kWomen, "30", "2.3794E4929"}, // still a score
        {kMen, "35", "1E4932"},
        {kMen, "100", "0"},
        {kWomen, "100", "-0"},
        {kMen, "100", "1E-4940"}, // a subnormal total and score
        {kWomen, "150", "-3.6E-4951"},
        {kMen, "1E-4940", "700"}, // a subnormal weight, out of range
        {kWomen, "1E4932", "700"},
        {kMen, "34.999999999999999999", "700"},
        {kMen, "205.00000000000000001", "700"},
        {kMen, "", "700"},
        {kMen, "100", "1.5.5"},
    };
    // A grid over both ranges with everyday and extreme totals.
    const char* totals[] = {"600", "812.5", "1234.56789", "-777.77", "1E-4930", "1E4000"};
    for (int tenths = 350; tenths <= 2050; tenths += 17)
        for (const char* total : totals)
            lifters.push_back({kMen, Tenths(tenths), total});
    for (int tenths = 300; tenths <= 1500; tenths += 13)
        for (const char* total : totals)
            lifters.push_back({kWomen, Tenths(tenths), total});
    return lifters;
}

// Everything the core gives for one lifter, as one line: the values read, the outcome and
// the score's bits, the score written at 0, 4 and 10 places, the whole recalculation.
std::string Everything(const Lifter& lifter)
{
    std::string line;
    const Evaluation e = Evaluate(lifter.sex, lifter.bodyWeight, lifter.total, '.');
    line += std::to_string(static_cast<int>(e.outcome));
    if (e.hasBodyWeight)
        line += " w " + HexOf(e.bodyWeight);
    if (e.hasTotal)
        line += " t " + HexOf(e.total);
    if (e.hasScore) {
        line += " s " + HexOf(e.score);
        for (int digits : {0, 4, 10})
            line += " '" + FormatFixed(e.score, digits, digits + 3, ',') + "'";
    }
    try {
        const Recalculation r = Recalculate(lifter.sex, lifter.bodyWeight, lifter.total, 4, '.');
        line += " | '" + r.scoreText + "' " + std::string(r.statusText);
    } catch (const EOverflow& overflow) {
        line += " | " + overflow.Message();
    }
    Real score;
    if (e.hasBodyWeight && e.hasTotal && TryComputeWilksScore(lifter.sex, e.bodyWeight, e.total, score))
        line += " | " + HexOf(score);
    return line;
}

// Texts for the reader alone (its hard cases: exact rounding, the extremes) and values
// for the writer alone (ties of the half-up cut, the extremes).
const char* const kTexts[] = {"0.1", "99.99999999999999999", "18446744073709551615",
                              "0.123456789012345678901234567890", "1E-4950", "1E-4951", "1.2E4932",
                              "1E4932", "1.18973149535723176505E4932", "9.999999999999999999E-28", "5e-3"};

std::vector<std::string> ComputeEverything(const std::vector<Lifter>& lifters)
{
    std::vector<std::string> lines;
    lines.reserve(lifters.size() + 40);
    for (const Lifter& lifter : lifters)
        lines.push_back(Everything(lifter));
    for (const char* text : kTexts) {
        Real value;
        lines.push_back(TryReadDecimal(text, '.', value) ? HexOf(value) : "not a number");
    }
    const ExtendedBits values[] = {
        {0x0000, 0x0000000000000001}, {0x8000, 0x7FFFFFFFFFFFFFFF}, {0x0001, 0x8000000000000000},
        {0x7FFE, 0xFFFFFFFFFFFFFFFF}, {0x3FFC, 0x8000000000000000}, // 0.125
        {0x4002, 0x9FFFFFFFFFFFFFFF},                               // just below 10
        {0x7FFF, 0x8000000000000000}, {0xFFFF, 0xC000000000000000}, {0x3FFF, 0x4000000000000000},
    };
    for (const ExtendedBits bits : values) {
        std::string line;
        for (int digits = 0; digits <= 10; ++digits)
            line += FormatFixed(FromBits(bits), digits, digits + 3, '.') + " ";
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::uint16_t> EveryControlWord()
{
    std::vector<std::uint16_t> words;
    for (std::uint16_t precision : {0x0000, 0x0200, 0x0300})
        for (std::uint16_t rounding : {0x0000, 0x0400, 0x0800, 0x0C00})
            for (std::uint16_t masks : {0x003F, 0x0000})
                words.push_back(static_cast<std::uint16_t>(0x0040 | precision | rounding | masks));
    return words;
}

constexpr std::uint16_t kDefaultControlWord = 0x037F;

// `work` under the control word `cw`, with every flag clear at the start; gives the control
// word and the flags it left.
template <class Work>
void UnderControlWord(std::uint16_t cw, Work work, std::uint16_t& cwAfter, std::uint16_t& flagsAfter)
{
    const std::uint16_t saved = fpu::ControlWord();
    std::feclearexcept(FE_ALL_EXCEPT);
    fpu::SetControlWord(cw);
    work();
    cwAfter = fpu::ControlWord();
    flagsAfter = fpu::StatusFlags();
    fpu::ClearStatusFlags();
    fpu::SetControlWord(saved);
}

void ExpectTheSameLines(const std::vector<Lifter>& lifters, const std::vector<std::string>& expected,
                        const std::vector<std::string>& actual)
{
    ASSERT_EQ(actual.size(), expected.size());
    int differences = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (actual[i] == expected[i])
            continue;
        if (++differences <= 5) {
            const std::string what = i < lifters.size() ? std::to_string(lifters[i].sex) + " '" +
                                                              lifters[i].bodyWeight + "' '" + lifters[i].total + "'"
                                                        : "case " + std::to_string(i);
            ADD_FAILURE() << what << ":\n  default: " << expected[i] << "\n  here:    " << actual[i];
        }
    }
    EXPECT_EQ(differences, 0) << "of " << expected.size();
}

TEST(ControlWord, TheCallersOneChangesNothing)
{
    const std::vector<Lifter> lifters = Lifters();
    std::vector<std::string> expected;
    std::uint16_t cwAfter, flagsAfter;
    UnderControlWord(kDefaultControlWord, [&] { expected = ComputeEverything(lifters); }, cwAfter, flagsAfter);
    // The first lifter's score, as the model computes it with a 64-bit significand (the
    // MPFR oracle checks the model itself).
    ASSERT_NE(expected[0].find("'486,7601035043'"), std::string::npos) << expected[0];
    ASSERT_NE(expected[8].find("Floating point overflow"), std::string::npos) << expected[8];

    for (std::uint16_t cw : EveryControlWord()) {
        SCOPED_TRACE(testing::Message() << "control word " << std::hex << cw);
        std::vector<std::string> actual;
        UnderControlWord(cw, [&] { actual = ComputeEverything(lifters); }, cwAfter, flagsAfter);
        EXPECT_EQ(cwAfter & 0x1F3F, cw & 0x1F3F) << "the caller's control word back"; // bit 6 reads as 1
        EXPECT_EQ(flagsAfter, 0) << "every flag left cleared, as the reader leaves them";
        ExpectTheSameLines(lifters, expected, actual);
    }
}

// Flags the caller had raised before the model stay raised, and none of the model's own
// is added, under every control word that masks them (an unmasked raised flag would fault).
TEST(ControlWord, TheModelLeavesTheCallersFlagsAsFound)
{
    const Real w = ReadDecimal("82.5", '.'), total = ReadDecimal("600", '.'), huge = ReadDecimal("3E4929", '.');
    for (std::uint16_t cw : EveryControlWord()) {
        if ((cw & 0x3F) != 0x3F)
            continue;
        SCOPED_TRACE(testing::Message() << "control word " << std::hex << cw);
        for (std::uint16_t raised : {0x00, 0x01, 0x30, 0x3D}) {
            std::uint16_t cwAfter, flagsAfter, flagsAfterOverflow = 0;
            std::uint32_t mxcsrBefore = 0, mxcsrAfter = 0;
            Real score;
            bool scored = false, overflowScored = true;
            UnderControlWord(
                cw,
                [&] {
                    fpu::SetStatusFlags(raised);
                    mxcsrBefore = fpu::Mxcsr();
                    scored = TryComputeWilksScore(kMen, w, total, score);
                    overflowScored = TryComputeWilksScore(kMen, w, huge, score);
                    flagsAfterOverflow = fpu::StatusFlags();
                    mxcsrAfter = fpu::Mxcsr();
                },
                cwAfter, flagsAfter);
            EXPECT_TRUE(scored);
            EXPECT_FALSE(overflowScored);
            EXPECT_EQ(flagsAfterOverflow, raised);
            EXPECT_EQ(mxcsrAfter, mxcsrBefore);
            EXPECT_EQ(cwAfter & 0x1F3F, cw & 0x1F3F);
        }
    }
}

#ifdef _WIN32
struct ThreadWork {
    const std::vector<Lifter>* lifters;
    std::vector<std::string> lines;
    std::uint16_t startingControlWord = 0;
};

DWORD WINAPI ComputeOnThisThread(LPVOID parameter)
{
    ThreadWork& work = *static_cast<ThreadWork*>(parameter);
    work.startingControlWord = fpu::ControlWord();
    work.lines = ComputeEverything(*work.lifters);
    return 0;
}

// A thread made by CreateThread starts with a 53-bit significand (0x027F), not the main
// thread's 0x037F: computed there, everything must be what the main thread computes.
TEST(ControlWord, ASecondWindowsThreadComputesTheSame)
{
    const std::vector<Lifter> lifters = Lifters();
    const std::vector<std::string> expected = ComputeEverything(lifters);
    ThreadWork work;
    work.lifters = &lifters;
    HANDLE thread = CreateThread(nullptr, 0, ComputeOnThisThread, &work, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);
    std::printf("the second thread started with the control word %04X, the main thread runs with %04X\n",
                work.startingControlWord, fpu::ControlWord());
    ExpectTheSameLines(lifters, expected, work.lines);
}
#endif

#endif

} // namespace
} // namespace wilks
