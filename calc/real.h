// Real: the extended real every value of the calculation is held in, computed by the
// engine the build chose (CMake option WILKS_ENGINE): X87Extended, the hardware, or
// PortableExtended, the same arithmetic in integers. Both give the same ten bytes for
// every operation, so the model, the reader and the writer are written once for Real.
#pragma once

#include "extended.h"
#include "portable_extended.h"
#include "x87_extended.h"

#include <cstdint>
#include <string>

#if defined(WILKS_ENGINE_PORTABLE) == defined(WILKS_ENGINE_X87)
#error "Define exactly one of WILKS_ENGINE_PORTABLE and WILKS_ENGINE_X87 (the CMake option WILKS_ENGINE does)."
#endif
#if defined(WILKS_ENGINE_X87) && !defined(WILKS_HAS_X87)
#error "The x87 engine needs long double to be the x87 80-bit format: build with WILKS_ENGINE=portable."
#endif

namespace wilks {

#ifdef WILKS_ENGINE_X87
using Real = X87Extended;
inline constexpr const char* kEngineName = "x87";
#else
using Real = PortableExtended;
inline constexpr const char* kEngineName = "portable";
#endif

inline ExtendedBits BitsOf(PortableExtended value) { return value.Bits(); }
inline std::string HexOf(PortableExtended value) { return HexOf(value.Bits()); }
#ifdef WILKS_HAS_X87
inline ExtendedBits BitsOf(X87Extended value) { return value.Bits(); }
inline std::string HexOf(X87Extended value) { return HexOf(value.Bits()); }
#endif

constexpr Real FromBits(ExtendedBits bits) { return Real::FromBits(bits); }

} // namespace wilks
