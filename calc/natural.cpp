#include "natural.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace wilks {

namespace {

constexpr std::uint64_t kBase = std::uint64_t(1) << 32;

int LeadingZeros32(std::uint32_t x)
{
    int n = 0;
    for (std::uint32_t bit = 0x80000000u; bit != 0 && (x & bit) == 0; bit >>= 1)
        ++n;
    return n;
}

} // namespace

void Natural::Trim()
{
    while (!limbs_.empty() && limbs_.back() == 0)
        limbs_.pop_back();
}

void Natural::Assign(std::uint64_t value)
{
    limbs_.clear();
    for (; value != 0; value >>= 32)
        limbs_.push_back(static_cast<std::uint32_t>(value));
}

Natural Natural::FromDigits(std::string_view digits)
{
    Natural n;
    std::uint32_t chunk = 0, scale = 1;
    for (const char c : digits) {
        chunk = chunk * 10 + static_cast<std::uint32_t>(c - '0');
        scale *= 10;
        if (scale == 1000000000u) {
            n.MultiplyAdd(scale, chunk);
            chunk = 0;
            scale = 1;
        }
    }
    if (scale != 1)
        n.MultiplyAdd(scale, chunk);
    return n;
}

Natural Natural::PowerOfTen(int n)
{
    Natural p(1);
    p.MultiplyByPowerOfTen(n);
    return p;
}

Natural Natural::PowerOfTwo(int n)
{
    Natural p(1);
    p.ShiftLeft(n);
    return p;
}

int Natural::BitLength() const
{
    return limbs_.empty() ? 0 : 32 * static_cast<int>(limbs_.size()) - LeadingZeros32(limbs_.back());
}

std::string Natural::ToDigits() const
{
    if (IsZero())
        return "0";
    Natural rest = *this;
    std::string text;
    while (!rest.IsZero()) {
        std::uint32_t chunk = rest.DivideBy(1000000000u);
        for (int i = 0; i < 9; ++i, chunk /= 10)
            text.push_back(static_cast<char>('0' + chunk % 10));
    }
    while (text.size() > 1 && text.back() == '0')
        text.pop_back();
    std::reverse(text.begin(), text.end());
    return text;
}

void Natural::MultiplyAdd(std::uint32_t factor, std::uint32_t addend)
{
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
        const std::uint64_t t = std::uint64_t(limb) * factor + carry;
        limb = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    if (carry != 0)
        limbs_.push_back(static_cast<std::uint32_t>(carry));
    Trim(); // a zero factor
}

void Natural::MultiplyByPowerOfTen(int n)
{
    for (; n >= 9; n -= 9)
        MultiplyAdd(1000000000u);
    std::uint32_t rest = 1;
    for (; n > 0; --n)
        rest *= 10;
    if (rest != 1)
        MultiplyAdd(rest);
}

std::uint32_t Natural::DivideBy(std::uint32_t divisor)
{
    std::uint64_t remainder = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
        const std::uint64_t t = (remainder << 32) | limbs_[i];
        limbs_[i] = static_cast<std::uint32_t>(t / divisor);
        remainder = t % divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(remainder);
}

void Natural::ShiftLeft(int bits)
{
    if (IsZero() || bits == 0)
        return;
    const int whole = bits / 32, part = bits % 32;
    if (part != 0) {
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint32_t next = limb >> (32 - part);
            limb = (limb << part) | carry;
            carry = next;
        }
        if (carry != 0)
            limbs_.push_back(carry);
    }
    limbs_.InsertZerosAtFront(static_cast<std::size_t>(whole));
}

bool Natural::HasBitsBelow(int bits) const
{
    const std::size_t whole = static_cast<std::size_t>(bits / 32);
    for (std::size_t i = 0; i < whole && i < limbs_.size(); ++i)
        if (limbs_[i] != 0)
            return true;
    const int part = bits % 32;
    return part != 0 && whole < limbs_.size() && (limbs_[whole] & ((std::uint32_t(1) << part) - 1)) != 0;
}

void Natural::ShiftRight(int bits)
{
    const std::size_t whole = static_cast<std::size_t>(bits / 32);
    const int part = bits % 32;
    if (whole >= limbs_.size()) {
        limbs_.clear();
        return;
    }
    limbs_.EraseFront(whole);
    if (part != 0) {
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << (32 - part) : 0;
            limbs_[i] = (limbs_[i] >> part) | high;
        }
    }
    Trim();
}

Natural& Natural::operator+=(const Natural& other)
{
    if (limbs_.size() < other.limbs_.size())
        limbs_.resize(other.limbs_.size());
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        if (i >= other.limbs_.size() && carry == 0)
            break;
        const std::uint64_t t = std::uint64_t(limbs_[i]) + (i < other.limbs_.size() ? other.limbs_[i] : 0) + carry;
        limbs_[i] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    if (carry != 0)
        limbs_.push_back(1);
    return *this;
}

Natural& Natural::operator-=(const Natural& other)
{
    if (Compare(*this, other) < 0)
        std::abort(); // a natural number has no room for a negative result: a fault in the caller
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        if (i >= other.limbs_.size() && borrow == 0)
            break;
        std::int64_t t = std::int64_t(limbs_[i]) - (i < other.limbs_.size() ? other.limbs_[i] : 0) - borrow;
        borrow = t < 0;
        if (t < 0)
            t += static_cast<std::int64_t>(kBase);
        limbs_[i] = static_cast<std::uint32_t>(t);
    }
    Trim();
    return *this;
}

namespace {

using Limb = std::uint32_t;

// out[0 .. room) += a x b, by the schoolbook.
void AddSchoolbookProduct(const Limb* a, std::size_t na, const Limb* b, std::size_t nb, Limb* out, std::size_t room)
{
    for (std::size_t i = 0; i < na; ++i) {
        std::uint64_t carry = 0;
        const std::uint64_t ai = a[i];
        for (std::size_t j = 0; j < nb; ++j) {
            const std::uint64_t t = ai * b[j] + out[i + j] + carry;
            out[i + j] = static_cast<Limb>(t);
            carry = t >> 32;
        }
        for (std::size_t k = i + nb; carry != 0 && k < room; ++k) {
            const std::uint64_t t = std::uint64_t(out[k]) + carry;
            out[k] = static_cast<Limb>(t);
            carry = t >> 32;
        }
    }
}

// x[0 .. n) += y[0 .. m), m <= n, the carry out returned; x[0 .. n) -= y[0 .. m), the
// borrow out returned.
Limb AddInto(Limb* x, std::size_t n, const Limb* y, std::size_t m)
{
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < n && (i < m || carry != 0); ++i) {
        const std::uint64_t t = std::uint64_t(x[i]) + (i < m ? y[i] : 0) + carry;
        x[i] = static_cast<Limb>(t);
        carry = t >> 32;
    }
    return static_cast<Limb>(carry);
}

Limb SubtractFrom(Limb* x, std::size_t n, const Limb* y, std::size_t m)
{
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < n && (i < m || borrow != 0); ++i) {
        std::int64_t t = std::int64_t(x[i]) - (i < m ? y[i] : 0) - borrow;
        borrow = t < 0;
        x[i] = static_cast<Limb>(t + (borrow ? std::int64_t(1) << 32 : 0));
    }
    return static_cast<Limb>(borrow);
}

constexpr std::size_t kKaratsubaLimbs = 40; // below it the schoolbook is faster

// out[0 .. room) += a x b, room >= na + nb (the carry of the sum runs on to where there is
// room: a slice's product adds to what the slices before it left above it): Karatsuba's
// three half-size products where both operands are long and of like length, the schoolbook
// (or slices of the longer one) otherwise.
void AddProduct(const Limb* a, std::size_t na, const Limb* b, std::size_t nb, Limb* out, std::size_t room)
{
    if (na < nb) {
        std::swap(a, b);
        std::swap(na, nb);
    }
    if (nb < kKaratsubaLimbs) {
        AddSchoolbookProduct(a, na, b, nb, out, room);
        return;
    }
    if (na >= 2 * nb) { // slices of a as long as b
        for (std::size_t i = 0; i < na; i += nb)
            AddProduct(a + i, std::min(nb, na - i), b, nb, out + i, room - i);
        return;
    }
    // a = a1 B^h + a0, b = b1 B^h + b0: a b = a1 b1 B^2h + ((a0 + a1)(b0 + b1) - a0 b0 - a1 b1) B^h + a0 b0.
    const std::size_t h = na / 2;
    const std::size_t na1 = na - h, nb1 = nb > h ? nb - h : 0;
    std::vector<Limb> low(2 * h + 1, 0), high(na1 + nb1 + 1, 0);
    AddProduct(a, h, b, std::min(h, nb), low.data(), low.size());
    if (nb1 > 0)
        AddProduct(a + h, na1, b + h, nb1, high.data(), high.size());
    std::vector<Limb> sa(a + h, a + na), sb(b + std::min(h, nb), b + nb);
    sa.push_back(0);
    sb.resize(std::max(sb.size(), h) + 1, 0);
    AddInto(sa.data(), sa.size(), a, h);
    AddInto(sb.data(), sb.size(), b, std::min(h, nb));
    std::vector<Limb> middle(sa.size() + sb.size(), 0);
    AddProduct(sa.data(), sa.size(), sb.data(), sb.size(), middle.data(), middle.size());
    SubtractFrom(middle.data(), middle.size(), low.data(), low.size());
    SubtractFrom(middle.data(), middle.size(), high.data(), high.size());
    std::size_t used = middle.size();
    while (used > 0 && middle[used - 1] == 0)
        --used;
    const std::size_t total = na + nb;
    AddInto(out, room, low.data(), std::min(low.size(), total));
    AddInto(out + h, room - h, middle.data(), used);
    AddInto(out + 2 * h, room - 2 * h, high.data(), std::min(high.size(), total - 2 * h));
}

} // namespace

Natural operator*(const Natural& a, const Natural& b)
{
    Natural p;
    if (a.IsZero() || b.IsZero())
        return p;
    p.limbs_.resize(a.limbs_.size() + b.limbs_.size());
    AddProduct(a.limbs_.data(), a.limbs_.size(), b.limbs_.data(), b.limbs_.size(), p.limbs_.data(), p.limbs_.size());
    p.Trim();
    return p;
}

int Natural::Compare(const Natural& a, const Natural& b)
{
    if (a.limbs_.size() != b.limbs_.size())
        return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;)
        if (a.limbs_[i] != b.limbs_[i])
            return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    return 0;
}

// Long division in base 2^32 (Knuth, TAOCP vol. 2, 4.3.1, algorithm D): both operands
// shifted so that the divisor's top limb has its top bit set, each quotient limb
// estimated from the top two limbs of the remainder and the top one of the divisor,
// corrected at most twice.
void Natural::Divide(const Natural& a, const Natural& b, Natural& quotient, Natural& remainder)
{
    if (b.IsZero())
        std::abort();
    if (Compare(a, b) < 0) {
        remainder = a;
        quotient.limbs_.clear();
        return;
    }
    if (b.limbs_.size() == 1) {
        quotient = a;
        remainder.Assign(quotient.DivideBy(b.limbs_[0]));
        return;
    }
    const int shift = LeadingZeros32(b.limbs_.back());
    Natural u = a, v = b;
    u.ShiftLeft(shift);
    v.ShiftLeft(shift);
    const std::size_t n = v.limbs_.size();
    if (u.limbs_.size() == a.limbs_.size())
        u.limbs_.push_back(0); // room for the top limb
    const std::size_t m = u.limbs_.size() - n - 1;
    Limbs q;
    q.resize(m + 1);
    const std::uint64_t vTop = v.limbs_[n - 1], vNext = v.limbs_[n - 2];
    for (std::size_t j = m + 1; j-- > 0;) {
        const std::uint64_t top = (std::uint64_t(u.limbs_[j + n]) << 32) | u.limbs_[j + n - 1];
        std::uint64_t qHat = top / vTop, rHat = top % vTop;
        while (qHat >= kBase || qHat * vNext > ((rHat << 32) | u.limbs_[j + n - 2])) {
            --qHat;
            rHat += vTop;
            if (rHat >= kBase)
                break;
        }
        // u[j .. j + n] -= qHat x v
        std::int64_t borrow = 0;
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t p = qHat * v.limbs_[i] + carry;
            carry = p >> 32;
            const std::int64_t t = std::int64_t(u.limbs_[i + j]) - std::int64_t(p & 0xFFFFFFFFu) - borrow;
            u.limbs_[i + j] = static_cast<std::uint32_t>(t);
            borrow = t < 0;
        }
        const std::int64_t t = std::int64_t(u.limbs_[j + n]) - std::int64_t(carry) - borrow;
        u.limbs_[j + n] = static_cast<std::uint32_t>(t);
        if (t < 0) { // the estimate was one too large: add the divisor back
            --qHat;
            std::uint64_t c = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint64_t s = std::uint64_t(u.limbs_[i + j]) + v.limbs_[i] + c;
                u.limbs_[i + j] = static_cast<std::uint32_t>(s);
                c = s >> 32;
            }
            u.limbs_[j + n] = static_cast<std::uint32_t>(u.limbs_[j + n] + c);
        }
        q[j] = static_cast<std::uint32_t>(qHat);
    }
    quotient.limbs_ = std::move(q);
    quotient.Trim();
    u.Trim();
    u.ShiftRight(shift);
    remainder = std::move(u);
}

} // namespace wilks
