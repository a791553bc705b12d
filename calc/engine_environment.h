// What each engine needs around its arithmetic. The x87 engine computes in the
// processor's floating-point unit, whose control word and sticky flags belong to the
// caller; the portable engine computes in integers and touches nothing but, like the x87
// reader, the exception flags the reader promises to leave cleared.
#pragma once

#include "real.h"

#ifdef WILKS_ENGINE_X87
#include "fpu.h"
#endif

#include <cfenv>

namespace wilks {

#ifdef WILKS_ENGINE_X87

// Keeps the compiler from moving arithmetic on `value` across the control-word and flag
// instructions around it (volatile asm statements keep their order).
inline void Materialise(Real& value) { fpu::Materialise(value.Value()); }
inline void Materialise(bool& value) { fpu::Materialise(value); }

// For the model and its range check: the arithmetic's own environment, rounding to nearest
// with a 64-bit significand and every exception masked, whatever the caller runs with (a
// thread made by CreateThread on Windows starts with a 53-bit significand; a caller may
// round toward zero or unmask exceptions). On the way out the caller's control word comes
// back, and its exception flags as it left them: those the arithmetic raised are gone
// (inexact always, overflow for a gigantic total), those it had raised stay.
// The cheap path, the program's own: the control word already right and no flag raised.
class ModelArithmeticScope {
public:
    ModelArithmeticScope() : controlWord_(fpu::ControlWord()), flags_(fpu::StatusFlags())
    {
        loaded_ = (controlWord_ & kRelevant) != (fpu::kOwnControlWord & kRelevant);
        if (loaded_) {
            if (flags_ != 0)
                fpu::ClearStatusFlags(); // a flag the caller unmasks would fault at the next operation
            fpu::SetControlWord(fpu::kOwnControlWord);
        }
    }
    ~ModelArithmeticScope()
    {
        if (loaded_) {
            fpu::ClearStatusFlags();
            fpu::SetControlWord(controlWord_);
            if (flags_ != 0)
                fpu::SetStatusFlags(flags_);
            return;
        }
        if (fpu::StatusFlags() == flags_)
            return;
        if (flags_ == 0)
            fpu::ClearStatusFlags();
        else
            fpu::SetStatusFlags(flags_);
    }
    ModelArithmeticScope(const ModelArithmeticScope&) = delete;
    ModelArithmeticScope& operator=(const ModelArithmeticScope&) = delete;

private:
    static constexpr std::uint16_t kRelevant = fpu::kExceptionMasks | fpu::kPrecisionMask | fpu::kRoundingMask;
    std::uint16_t controlWord_;
    std::uint16_t flags_;
    bool loaded_ = false;
};

// For the reader, around all of it: the x87 and SSE exception flags leave cleared on every
// path, whatever the caller had raised (the reader tests none of them: its only floating-
// point operation is exact or correctly rounded by construction).
class ReaderArithmeticScope {
public:
    ReaderArithmeticScope() {}
    ~ReaderArithmeticScope()
    {
        if (fpu::StatusFlags() != 0)
            fpu::ClearStatusFlags();
#if defined(__SSE__) || defined(__x86_64__)
        const std::uint32_t csr = fpu::Mxcsr();
        if ((csr & kMxcsrFlags) != 0)
            fpu::SetMxcsr(csr & ~kMxcsrFlags);
#endif
    }
    ReaderArithmeticScope(const ReaderArithmeticScope&) = delete;
    ReaderArithmeticScope& operator=(const ReaderArithmeticScope&) = delete;

private:
    static constexpr std::uint32_t kMxcsrFlags = 0x3F;
};

// For the reader's one operation: rounding to nearest, a 64-bit significand and every
// exception masked, whatever the caller runs with; the caller's control word comes back.
class ReaderRoundingScope {
public:
    ReaderRoundingScope() : controlWord_(fpu::ControlWord())
    {
        constexpr std::uint16_t relevant = fpu::kExceptionMasks | fpu::kPrecisionMask | fpu::kRoundingMask;
        loaded_ = (controlWord_ & relevant) != (fpu::kOwnControlWord & relevant);
        if (loaded_) {
            fpu::ClearStatusFlags(); // an unmasked pending flag would fault at the next operation
            fpu::SetControlWord(fpu::kOwnControlWord);
        }
    }
    ~ReaderRoundingScope()
    {
        if (loaded_) {
            fpu::ClearStatusFlags();
            fpu::SetControlWord(controlWord_);
        }
    }
    ReaderRoundingScope(const ReaderRoundingScope&) = delete;
    ReaderRoundingScope& operator=(const ReaderRoundingScope&) = delete;

private:
    std::uint16_t controlWord_;
    bool loaded_ = false;
};

#else

inline void Materialise(Real&) {}
inline void Materialise(bool&) {}

class ModelArithmeticScope {
public:
    ModelArithmeticScope() {}
};

// The reader's promise on this engine too: the floating-point exception flags leave cleared
// (the engine raises none itself; these are the caller's).
class ReaderArithmeticScope {
public:
    ReaderArithmeticScope() {}
    ~ReaderArithmeticScope()
    {
        if (std::fetestexcept(FE_ALL_EXCEPT) != 0)
            std::feclearexcept(FE_ALL_EXCEPT);
    }
    ReaderArithmeticScope(const ReaderArithmeticScope&) = delete;
    ReaderArithmeticScope& operator=(const ReaderArithmeticScope&) = delete;
};

class ReaderRoundingScope {
public:
    ReaderRoundingScope() {}
};

#endif

} // namespace wilks
