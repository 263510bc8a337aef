# Linux on IBM Z, big-endian, under qemu-user.
set(KVO_CROSS_TRIPLET s390x-linux-gnu)
set(KVO_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
