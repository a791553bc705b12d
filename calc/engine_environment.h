// What each engine needs around its arithmetic. The x87 engine computes in the
// processor's floating-point unit, whose control word and sticky flags belong to the
// caller; the portable engine computes in integers and touches nothing.
#pragma once

#include "real.h"

#ifdef WILKS_ENGINE_X87
#include "fpu.h"

#include <cfenv>
#endif

namespace wilks {

#ifdef WILKS_ENGINE_X87

// Keeps the compiler from moving arithmetic on `value` across the control-word and flag
// instructions around it (volatile asm statements keep their order).
inline void Materialise(Real& value) { fpu::Materialise(value.Value()); }

// For the model: restores the x87 exception flags on the way out, whatever the arithmetic
// raised (inexact always, overflow for a gigantic total). The cheap path: flags were clear.
class ModelArithmeticScope {
public:
    ModelArithmeticScope() : before_(fpu::StatusFlags())
    {
        if (before_ != 0)
            std::fegetexceptflag(&saved_, FE_ALL_EXCEPT);
    }
    ~ModelArithmeticScope()
    {
        if (fpu::StatusFlags() == before_)
            return;
        if (before_ == 0)
            fpu::ClearStatusFlags();
        else
            std::fesetexceptflag(&saved_, FE_ALL_EXCEPT);
    }
    ModelArithmeticScope(const ModelArithmeticScope&) = delete;
    ModelArithmeticScope& operator=(const ModelArithmeticScope&) = delete;

private:
    std::uint16_t before_;
    std::fexcept_t saved_{};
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
        loaded_ = (controlWord_ & relevant) != (fpu::kReaderControlWord & relevant);
        if (loaded_) {
            fpu::ClearStatusFlags(); // an unmasked pending flag would fault at the next operation
            fpu::SetControlWord(fpu::kReaderControlWord);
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

class ModelArithmeticScope {
public:
    ModelArithmeticScope() {}
};

class ReaderArithmeticScope {
public:
    ReaderArithmeticScope() {}
};

class ReaderRoundingScope {
public:
    ReaderRoundingScope() {}
};

#endif

} // namespace wilks
