// A non-negative integer of any size: the exact arithmetic behind the formulas whose
// every digit is decided exactly (DOTS, Wilks 2020, IPF GL). Unlike BigInteger, which the
// reader and the writer keep in a fixed array and never allocate, this one grows as it
// needs to: a formula's exact quotient of two 5,000-digit inputs has about 20,000 digits.
//
// Limbs are 32 bits, so every step is plain 64-bit C++ on every compiler and machine.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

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
    // Whether any of the lowest `bits` bits is set.
    bool HasBitsBelow(int bits) const;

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
    // The limbs, least significant first, held in place up to kInline of them: the
    // scores of ordinary inputs never allocate.
    class Limbs {
    public:
        static constexpr std::size_t kInline = 14;
        Limbs() = default;
        Limbs(const Limbs& other) { *this = other; }
        Limbs& operator=(const Limbs& other)
        {
            if (this != &other) {
                Reserve(other.size_);
                size_ = other.size_;
                std::memcpy(data_, other.data_, size_ * sizeof(std::uint32_t));
            }
            return *this;
        }
        Limbs(Limbs&& other) noexcept { *this = std::move(other); }
        Limbs& operator=(Limbs&& other) noexcept
        {
            if (this == &other)
                return *this;
            if (other.heap_) {
                heap_ = std::move(other.heap_);
                data_ = heap_.get();
                capacity_ = other.capacity_;
                size_ = other.size_;
                other.data_ = other.inline_;
                other.capacity_ = kInline;
                other.size_ = 0;
                return *this;
            }
            return *this = static_cast<const Limbs&>(other);
        }

        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        std::uint32_t& operator[](std::size_t i) { return data_[i]; }
        std::uint32_t operator[](std::size_t i) const { return data_[i]; }
        std::uint32_t back() const { return data_[size_ - 1]; }
        std::uint32_t* begin() { return data_; }
        std::uint32_t* data() { return data_; }
        const std::uint32_t* data() const { return data_; }
        std::uint32_t* end() { return data_ + size_; }
        void clear() { size_ = 0; }
        void pop_back() { --size_; }
        void push_back(std::uint32_t limb)
        {
            Reserve(size_ + 1);
            data_[size_++] = limb;
        }
        // Grows with zeros or shrinks to n limbs.
        void resize(std::size_t n)
        {
            Reserve(n);
            for (std::size_t i = size_; i < n; ++i)
                data_[i] = 0;
            size_ = n;
        }
        void InsertZerosAtFront(std::size_t n)
        {
            Reserve(size_ + n);
            std::memmove(data_ + n, data_, size_ * sizeof(std::uint32_t));
            std::memset(data_, 0, n * sizeof(std::uint32_t));
            size_ += n;
        }
        void EraseFront(std::size_t n)
        {
            std::memmove(data_, data_ + n, (size_ - n) * sizeof(std::uint32_t));
            size_ -= n;
        }
        friend bool operator==(const Limbs& a, const Limbs& b)
        {
            return a.size_ == b.size_ && std::memcmp(a.data_, b.data_, a.size_ * sizeof(std::uint32_t)) == 0;
        }
        friend bool operator!=(const Limbs& a, const Limbs& b) { return !(a == b); }

    private:
        void Reserve(std::size_t n)
        {
            if (n <= capacity_)
                return;
            const std::size_t capacity = n < 2 * capacity_ ? 2 * capacity_ : n;
            std::unique_ptr<std::uint32_t[]> grown(new std::uint32_t[capacity]);
            std::memcpy(grown.get(), data_, size_ * sizeof(std::uint32_t));
            heap_ = std::move(grown);
            data_ = heap_.get();
            capacity_ = capacity;
        }

        std::uint32_t inline_[kInline];
        std::unique_ptr<std::uint32_t[]> heap_;
        std::uint32_t* data_ = inline_;
        std::size_t size_ = 0, capacity_ = kInline;
    };

    void Trim();

    Limbs limbs_; // the top one is not zero
};

} // namespace wilks
