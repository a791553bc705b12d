// A non-negative integer of up to 24,576 bits in a fixed array: the exact arithmetic
// behind the reader's long and extreme texts and the writer's extreme values. Nothing is
// allocated. The largest number either needs has about 23,040 bits: the reader's midpoint
// (2s + 1) x 5^9893 for a text of 4933 significant digits (the most the whole-number rule
// lets through) at the smallest accepted power 10^-4960. The writer's largest is
// 2^64 x 2^16384.
#pragma once

#include <cstdint>

namespace wilks {

class BigInteger {
public:
    static constexpr int kLimbs = 384; // 64 bits each, least significant first

    BigInteger() = default;
    explicit BigInteger(std::uint64_t value) { Assign(value); }
    // Copies only the limbs in use.
    BigInteger(const BigInteger& other) { *this = other; }
    BigInteger& operator=(const BigInteger& other)
    {
        size_ = other.size_;
        for (int i = 0; i < size_; ++i)
            limbs_[i] = other.limbs_[i];
        return *this;
    }

    void Assign(std::uint64_t value)
    {
        limbs_[0] = value;
        size_ = value != 0;
    }
    bool IsZero() const { return size_ == 0; }
    int Limbs() const { return size_; }
    std::uint64_t Lowest() const { return size_ == 0 ? 0 : limbs_[0]; }
    int BitLength() const;

    // this = this x factor + addend.
    void MultiplyAdd(std::uint64_t factor, std::uint64_t addend = 0);
    void MultiplyByPowerOfFive(int n);
    void Add(const BigInteger& other);
    void ShiftLeft(int bits);
    // Shifts right; true when a non-zero bit was shifted out.
    bool ShiftRight(int bits);
    // Divides in place; returns the remainder.
    std::uint64_t DivideBy(std::uint64_t divisor);

    // The 128 most significant bits, the top one set, with every lower bit that is set
    // folded into the lowest: this ~ (high + low / 2^64) x 2^exponent. Not for zero.
    void TopBits(std::uint64_t& high, std::uint64_t& low, int& exponent) const;

    // Compares a x 2^aShift with b x 2^bShift: -1, 0 or 1. `scratch` is overwritten.
    static int CompareScaled(const BigInteger& a, int aShift, const BigInteger& b, int bShift, BigInteger& scratch);
    static int Compare(const BigInteger& a, const BigInteger& b);

private:
    void Push(std::uint64_t limb);

    int size_ = 0; // limbs in use; the top one is non-zero
    std::uint64_t limbs_[kLimbs];
};

} // namespace wilks
