# Clang with LLVM's libc++, the C++ library of macOS (whose own is older still): no
# std::from_chars for a double, no std::jthread.
set(CMAKE_C_COMPILER clang-19)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -stdlib=libc++)
