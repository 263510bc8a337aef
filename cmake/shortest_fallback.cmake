# The core's shortest number texts: std::to_chars for floating point where the C++ library has
# it, {fmt}'s Dragonbox (header-only) where it does not, as Apple's libc++ below macOS 13.3. The
# compile probe is the one that the R package's configure runs too.
option(KVO_FORCE_SHORTEST_FALLBACK "Take the shortest number texts from {fmt} even where std::to_chars could" OFF)
# Where {fmt}'s headers are found: Debian's libfmt-dev, whatever the target's own root.
set(KVO_FMT_INCLUDE_DIR /usr/include CACHE PATH "Folder holding {fmt}'s headers (fmt/format-inl.h)")

include(CheckCXXSourceCompiles)
file(READ ${PROJECT_SOURCE_DIR}/cmake/probes/float_to_chars.cpp kvo_float_to_chars_probe)
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles("${kvo_float_to_chars_probe}" KVO_HAVE_FLOAT_TO_CHARS)
unset(CMAKE_REQUIRED_QUIET)

if(KVO_FORCE_SHORTEST_FALLBACK OR NOT KVO_HAVE_FLOAT_TO_CHARS)
  message(STATUS "Shortest number texts: {fmt} from ${KVO_FMT_INCLUDE_DIR}")
  # Copied into the build tree: a cross compiler (MinGW) finds headers only under its own root.
  set(kvo_fmt_dir ${PROJECT_BINARY_DIR}/bundled)
  foreach(header core.h format.h format-inl.h)
    if(NOT EXISTS ${KVO_FMT_INCLUDE_DIR}/fmt/${header})
      message(FATAL_ERROR "{fmt}'s header fmt/${header} is not in ${KVO_FMT_INCLUDE_DIR} "
                          "(KVO_FMT_INCLUDE_DIR; Debian's libfmt-dev)")
    endif()
    configure_file(${KVO_FMT_INCLUDE_DIR}/fmt/${header} ${kvo_fmt_dir}/fmt/${header} COPYONLY)
  endforeach()
  target_include_directories(kvo_core SYSTEM PRIVATE ${kvo_fmt_dir})
  target_compile_definitions(kvo_core PRIVATE KVO_SHORTEST_FALLBACK=1)
else()
  message(STATUS "Shortest number texts: std::to_chars")
endif()
