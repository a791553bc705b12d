// A non-negative integer of any size: the exact arithmetic behind the formulas whose
// every digit is decided exactly (DOTS, Wilks 2020, IPF GL). Unlike BigInteger, which the
// reader and the writer keep in a fixed array and never allocate, this one grows as it
// needs to: a formula's exact quotient of two 5,000-digit inputs has about 20,000 digits.
//
// Limbs are 32 bits, so every step is plain 64-bit C++ on every compiler and machine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wilks {

class Natural {
public:
    Natural() = default;
    explicit Natural(std::uint64_t value) { Assign(value); }

    // Decimal digits only ("" is zero); leading zeros allowed.
    static Natural FromDigits(std::string_view digits);
    static Natural PowerOfTen(int n);
    static Natural PowerOfTwo(int n);

    void Assign(std::uint64_t value);
    bool IsZero() const { return limbs_.empty(); }
    int BitLength() const;
    std::string ToDigits() const; // "0" for zero

    // this = this x factor + addend.
    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend = 0);
    void MultiplyByPowerOfTen(int n);
    // Divides in place; returns the remainder.
    std::uint32_t DivideBy(std::uint32_t divisor);
    void ShiftLeft(int bits);
    void ShiftRight(int bits);

    Natural& operator+=(const Natural& other);
    // Only for other <= this.
    Natural& operator-=(const Natural& other);
    friend Natural operator+(Natural a, const Natural& b) { return a += b; }
    friend Natural operator-(Natural a, const Natural& b) { return a -= b; }
    friend Natural operator*(const Natural& a, const Natural& b);

    // quotient = floor(a / b), remainder = a - quotient x b; b must not be zero.
    static void Divide(const Natural& a, const Natural& b, Natural& quotient, Natural& remainder);

    static int Compare(const Natural& a, const Natural& b);
    friend bool operator==(const Natural& a, const Natural& b) { return a.limbs_ == b.limbs_; }
    friend bool operator!=(const Natural& a, const Natural& b) { return a.limbs_ != b.limbs_; }
    friend bool operator<(const Natural& a, const Natural& b) { return Compare(a, b) < 0; }
    friend bool operator<=(const Natural& a, const Natural& b) { return Compare(a, b) <= 0; }

private:
    void Trim();

    std::vector<std::uint32_t> limbs_; // least significant first; the top one is not zero
};

} // namespace wilks
