# 32-bit x86 Linux with SSE2 arithmetic (x87's is refused by model/fp_guard.h), under qemu-user.
set(KVO_CROSS_TRIPLET i686-linux-gnu)
set(KVO_CROSS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
