# Linux on another processor by Debian's cross GCC for KVO_CROSS_TRIPLET (aarch64-linux-gnu, ...);
# the tests run under KVO_CROSS_QEMU (qemu-user) with Debian's libraries for that processor. The
# processors' own toolchain files set both and include this one.
string(REGEX REPLACE "-.*" "" kvo_cross_processor ${KVO_CROSS_TRIPLET})
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${kvo_cross_processor})
set(CMAKE_C_COMPILER ${KVO_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${KVO_CROSS_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${KVO_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KVO_CROSS_QEMU} -L /usr/${KVO_CROSS_TRIPLET})
