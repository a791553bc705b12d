# ARM64 Linux with Debian's cross compiler; the programs run under qemu-aarch64, which finds
# the target's shared libraries under the -L folder. By default that is the cross compiler's
# own /usr/aarch64-linux-gnu; -DWILKS_ARM64_SYSROOT=DIR names a fuller tree of unpacked arm64
# packages instead (Qt for the desktop program: tests/cross/arm64-desktop.sh makes one).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WILKS_ARM64_SYSROOT)
if(WILKS_ARM64_SYSROOT)
  # The C and C++ libraries stay the cross compiler's; the rest comes from the tree.
  set(CMAKE_FIND_ROOT_PATH ${WILKS_ARM64_SYSROOT} /usr/aarch64-linux-gnu)
  set(CMAKE_EXE_LINKER_FLAGS_INIT
      "-Wl,-rpath-link,${WILKS_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu:${WILKS_ARM64_SYSROOT}/lib/aarch64-linux-gnu")
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${WILKS_ARM64_SYSROOT})
  # Qt's build tools (moc, uic, rcc) are this machine's.
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
else()
  set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
