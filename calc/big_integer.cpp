#include "big_integer.h"

#include "wide_arithmetic.h"

#include <cstdlib>

namespace wilks {

void BigInteger::Push(std::uint64_t limb)
{
    if (size_ == kLimbs)
        std::abort(); // past the bound in the header: a fault in the caller's arithmetic
    limbs_[size_++] = limb;
}

int BigInteger::BitLength() const
{
    return size_ == 0 ? 0 : 64 * size_ - wide::LeadingZeros(limbs_[size_ - 1]);
}

void BigInteger::MultiplyAdd(std::uint64_t factor, std::uint64_t addend)
{
    std::uint64_t carry = addend;
    for (int i = 0; i < size_; ++i) {
        const wide::Product p = wide::Multiply(limbs_[i], factor);
        limbs_[i] = p.low + carry;
        carry = p.high + (limbs_[i] < carry);
    }
    if (carry != 0)
        Push(carry);
}

void BigInteger::MultiplyByPowerOfFive(int n)
{
    constexpr std::uint64_t kFiveTo27 = 7450580596923828125u; // the largest power below 2^64
    for (; n >= 27; n -= 27)
        MultiplyAdd(kFiveTo27);
    std::uint64_t rest = 1;
    for (; n > 0; --n)
        rest *= 5;
    if (rest != 1)
        MultiplyAdd(rest);
}

void BigInteger::Add(const BigInteger& other)
{
    while (size_ < other.size_)
        Push(0);
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
        const std::uint64_t addend = (i < other.size_ ? other.limbs_[i] : 0);
        const std::uint64_t sum = limbs_[i] + addend;
        const std::uint64_t next = (sum < addend) | (sum + carry < sum);
        limbs_[i] = sum + carry;
        carry = next;
        if (carry == 0 && i >= other.size_)
            break;
    }
    if (carry != 0)
        Push(carry);
}

void BigInteger::ShiftLeft(int bits)
{
    if (size_ == 0 || bits == 0)
        return;
    const int whole = bits / 64, part = bits % 64;
    const int oldSize = size_;
    if (oldSize + whole + 1 > kLimbs)
        std::abort();
    std::uint64_t top = part == 0 ? 0 : limbs_[oldSize - 1] >> (64 - part);
    for (int i = oldSize - 1; i >= 0; --i) {
        const std::uint64_t lower = (part == 0 || i == 0) ? 0 : limbs_[i - 1] >> (64 - part);
        limbs_[i + whole] = (limbs_[i] << part) | lower;
    }
    for (int i = 0; i < whole; ++i)
        limbs_[i] = 0;
    size_ = oldSize + whole;
    if (top != 0)
        limbs_[size_++] = top;
}

bool BigInteger::ShiftRight(int bits)
{
    if (size_ == 0 || bits == 0)
        return false;
    const int whole = bits / 64, part = bits % 64;
    if (whole >= size_) {
        size_ = 0;
        return true;
    }
    bool lost = false;
    for (int i = 0; i < whole; ++i)
        lost |= limbs_[i] != 0;
    if (part != 0)
        lost |= (limbs_[whole] << (64 - part)) != 0;
    const int newSize = size_ - whole;
    for (int i = 0; i < newSize; ++i) {
        const std::uint64_t upper = (part == 0 || i + whole + 1 >= size_) ? 0 : limbs_[i + whole + 1] << (64 - part);
        limbs_[i] = (limbs_[i + whole] >> part) | upper;
    }
    size_ = newSize;
    while (size_ > 0 && limbs_[size_ - 1] == 0)
        --size_;
    return lost;
}

std::uint64_t BigInteger::DivideBy(std::uint64_t divisor)
{
    std::uint64_t remainder = 0;
    for (int i = size_ - 1; i >= 0; --i)
        limbs_[i] = wide::Divide(remainder, limbs_[i], divisor, remainder);
    while (size_ > 0 && limbs_[size_ - 1] == 0)
        --size_;
    return remainder;
}

void BigInteger::TopBits(std::uint64_t& high, std::uint64_t& low, int& exponent) const
{
    const int shift = wide::LeadingZeros(limbs_[size_ - 1]);
    auto limb = [&](int i) { return i >= 0 ? limbs_[i] : std::uint64_t(0); };
    const int top = size_ - 1;
    high = limb(top) << shift;
    low = limb(top - 1) << shift;
    if (shift != 0) {
        high |= limb(top - 1) >> (64 - shift);
        low |= limb(top - 2) >> (64 - shift);
    }
    bool rest = (limb(top - 2) << shift) != 0; // the bits of that limb not in `low`
    for (int i = top - 3; i >= 0 && !rest; --i)
        rest = limbs_[i] != 0;
    low |= rest;
    exponent = 64 * top - shift;
}

int BigInteger::Compare(const BigInteger& a, const BigInteger& b)
{
    if (a.size_ != b.size_)
        return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i)
        if (a.limbs_[i] != b.limbs_[i])
            return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    return 0;
}

int BigInteger::CompareScaled(const BigInteger& a, int aShift, const BigInteger& b, int bShift, BigInteger& scratch)
{
    const int common = aShift < bShift ? aShift : bShift;
    aShift -= common;
    bShift -= common;
    const int aLength = a.BitLength() + (a.IsZero() ? 0 : aShift), bLength = b.BitLength() + (b.IsZero() ? 0 : bShift);
    if (aLength != bLength)
        return aLength < bLength ? -1 : 1;
    scratch = aShift > 0 ? a : b;
    scratch.ShiftLeft(aShift > 0 ? aShift : bShift);
    if (aShift > 0)
        return Compare(scratch, b);
    return bShift > 0 ? Compare(a, scratch) : Compare(a, b);
}

} // namespace wilks
