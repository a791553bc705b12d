# Warnings and the floating-point contract, applied per target.
#
# Every value of the calculation lives in x87 extended precision, and the order of
# operations is part of the result: nothing may be fused, reassociated or narrowed.
function(wilks_target_defaults target)
  target_compile_features(${target} PUBLIC cxx_std_17)
  target_compile_options(${target} PRIVATE -Wall -Wextra -ffp-contract=off -fno-fast-math)
endfunction()
