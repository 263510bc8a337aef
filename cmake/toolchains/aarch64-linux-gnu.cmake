# Linux on 64-bit ARM, under qemu-user.
set(KVO_CROSS_TRIPLET aarch64-linux-gnu)
set(KVO_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
