// Direct access to the x87 and SSE control and status words.
//
// <cfenv> cannot set the x87 precision control and costs a full environment store for
// every query; these are single instructions. Only calc/ uses them.
#pragma once

#include <cstdint>

namespace wilks::fpu {

// x87 control word bits: exception masks 0-5, precision control 8-9, rounding 10-11.
constexpr std::uint16_t kExceptionMasks = 0x003F;
constexpr std::uint16_t kPrecisionMask = 0x0300;
constexpr std::uint16_t kRoundingMask = 0x0C00;
constexpr std::uint16_t kExtendedNearest = 0x0300; // 64-bit significand, to nearest
// All exceptions masked, 64-bit significand, to nearest: the reader and the model run
// with it, whatever the caller's.
constexpr std::uint16_t kOwnControlWord = 0x133F;
constexpr std::uint16_t kOverflowFlag = 0x0008;
constexpr std::uint16_t kInvalidFlag = 0x0001;

inline std::uint16_t ControlWord()
{
    std::uint16_t cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

inline void SetControlWord(std::uint16_t cw) { asm volatile("fldcw %0" : : "m"(cw)); }

// The six sticky exception flags of the x87 status word.
inline std::uint16_t StatusFlags()
{
    std::uint16_t sw;
    asm volatile("fnstsw %0" : "=am"(sw));
    return sw & 0x3F;
}

inline void ClearStatusFlags() { asm volatile("fnclex"); }

// Sets the six sticky flags to `flags` and keeps the rest of the environment. A flag set
// here whose exception the control word unmasks is pending: it faults at the next x87
// instruction that waits, as it would have for whoever raised it.
inline void SetStatusFlags(std::uint16_t flags)
{
    struct {
        std::uint16_t control, reserved0, status, reserved1;
        std::uint32_t rest[5];
    } environment; // the 28-byte format of fnstenv
    asm volatile("fnstenv %0" : "=m"(environment));
    constexpr std::uint16_t kErrorSummary = 0x8080; // ES and B
    environment.status = static_cast<std::uint16_t>((environment.status & ~(kErrorSummary | 0x3F)) | (flags & 0x3F));
    if ((flags & ~environment.control & 0x3F) != 0)
        environment.status |= kErrorSummary;
    asm volatile("fldenv %0" : : "m"(environment));
}

inline std::uint32_t Mxcsr()
{
    std::uint32_t csr;
    asm volatile("stmxcsr %0" : "=m"(csr));
    return csr;
}

inline void SetMxcsr(std::uint32_t csr) { asm volatile("ldmxcsr %0" : : "m"(csr)); }

// Keeps the compiler from moving arithmetic on `value` across the flag reads around it:
// the value is materialised before this point, and volatile asm statements keep their order.
template <class T>
inline void Materialise(T& value)
{
    asm volatile("" : "+m"(value));
}

} // namespace wilks::fpu
