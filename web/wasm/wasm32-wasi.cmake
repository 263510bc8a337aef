# Cross build of the core for the web page: clang-22 and lld-22 with Debian's wasi-libc and
# libc++ for wasm32. Debian's sysroot keeps the target's old name, wasm32-wasi, which clang-22
# calls deprecated; that one driver warning is silenced here (it belongs to -Wdeprecated), while
# the native builds keep every deprecation warning an error.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++-22)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_CXX_FLAGS_INIT "-Wno-deprecated -fno-exceptions")
# A reactor: no main, the page calls the exported functions after _initialize.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-fuse-ld=lld -mexec-model=reactor -Wl,--gc-sections -Wl,--strip-all")
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
