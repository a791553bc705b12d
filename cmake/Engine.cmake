# WILKS_ENGINE: which engine computes the extended reals.
#   x87       long double on the x87 (x86 and x86-64 with GCC, Clang or MinGW);
#   portable  the same arithmetic in integers, on any processor.
# Both give the same bits for every result; the default is x87 where long double is the
# x87 format and portable everywhere else, so a build never fails for want of the x87.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
#if !(defined(__x86_64__) || defined(__i386__)) || !defined(__LDBL_MANT_DIG__) || __LDBL_MANT_DIG__ != 64
#error no x87 long double
#endif
int main() { return 0; }" WILKS_HOST_HAS_X87)

if(WILKS_HOST_HAS_X87)
  set(WILKS_DEFAULT_ENGINE x87)
else()
  set(WILKS_DEFAULT_ENGINE portable)
endif()
set(WILKS_ENGINE ${WILKS_DEFAULT_ENGINE} CACHE STRING "The extended-precision engine: x87 or portable")
set_property(CACHE WILKS_ENGINE PROPERTY STRINGS x87 portable)
if(NOT WILKS_ENGINE MATCHES "^(x87|portable)$")
  message(FATAL_ERROR "WILKS_ENGINE must be x87 or portable, not '${WILKS_ENGINE}'")
endif()
if(WILKS_ENGINE STREQUAL "x87" AND NOT WILKS_HOST_HAS_X87)
  message(FATAL_ERROR "WILKS_ENGINE=x87 needs long double to be the x87 80-bit format; use WILKS_ENGINE=portable")
endif()
message(STATUS "Extended-precision engine: ${WILKS_ENGINE}")
