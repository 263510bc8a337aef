# Shared by the two commands of the README: the packages, and configure-and-build.
# The lists are for the scripts that source this file.
# shellcheck shell=bash disable=SC2034

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# To build and run the program and the batch tool (CLI11 parses the tool's options).
RUNTIME_PACKAGES=(
  g++ cmake ninja-build pkg-config libcli11-dev
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  fonts-wine fonts-lato fonts-dejavu-core fontconfig
)
# To build the Python module (pybind11 binds it); the tests and the packages build it. venv,
# wheel and build make and install the sdist and the wheel offline (pip install ., python3 -m
# build --no-isolation).
PYTHON_PACKAGES=(pybind11-dev python3-dev python3-numpy python3-venv python3-wheel python3-build python3-setuptools)
# To build the Debian packages (scripts/package.sh): dpkg-buildflags, dpkg-shlibdeps with file
# for CPack, and help2man for the batch tool's man page, made from its --help.
PACKAGE_PACKAGES=(dpkg-dev file help2man "${PYTHON_PACKAGES[@]}")
# To build and check the R package (scripts/r_package.sh); without recommends, R's
# recommended packages and its LaTeX and documentation tools stay off the machine.
# survival checks the validation; knitr, rmarkdown and pandoc build the vignette, and qpdf lets
# the check look at the size of its files. The package carries fast_float's headers for
# libraries without std::from_chars for a double, and {fmt}'s for those without std::to_chars
# for floating point.
R_PACKAGES=(r-base-dev r-cran-testthat r-cran-cpp11 r-cran-bit64 r-cran-haven r-cran-survival
  r-cran-rms r-cran-riskregression r-cran-knitr r-cran-rmarkdown pandoc qpdf libfast-float-dev libfmt-dev)
# To build the web page (scripts/web.sh): the core cross-built for wasm32-wasi, the fonts subset
# to WOFF2; and to test it in a headless Chromium (axe-core comes from npm).
WEB_PACKAGES=(g++ cmake ninja-build libcli11-dev python3 clang-22 lld-22 libc++-22-dev-wasm32
  libc++abi-22-dev-wasm32 libclang-rt-22-dev-wasm32 wasi-libc python3-fonttools python3-brotli
  fonts-wine fonts-lato)
WEB_TEST_PACKAGES=(nodejs chromium chromium-driver python3-selenium)
# Debian's npm; a Node.js from elsewhere brings its own npm and conflicts with Debian's.
command -v npm >/dev/null || WEB_TEST_PACKAGES+=(npm)
# To run every test as well; lintian and hardening-check (devscripts) check the packages, and
# unicode-data the committed case-folding table; MPFR is the reference of the core's log, exp and
# power.
TEST_PACKAGES=(libgtest-dev libbenchmark-dev libmpfr-dev time libx11-dev xvfb xauth x11-utils
  cups printer-driver-cups-pdf poppler-utils python3 desktop-file-utils appstream
  "${PACKAGE_PACKAGES[@]}" lintian devscripts dbus at-spi2-core python3-pyatspi
  "${R_PACKAGES[@]}" python3-pytest python3-pandas python3-dask python3-matplotlib
  python3-distributed unicode-data "${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}")

# To build and run the core's tests with the other platforms' toolchains in CI
# (scripts/other_toolchains.sh): MinGW-w64 and wine, Clang with libc++, GoogleTest's sources,
# {fmt} for the shortest texts where std::to_chars is missing.
OTHER_TOOLCHAIN_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix wine64 clang-19
  libc++-19-dev libc++abi-19-dev googletest libfast-float-dev libfmt-dev unicode-data python3)
# The other processors of scripts/other_processors.sh: Debian's cross compilers and qemu-user.
OTHER_TOOLCHAIN_PACKAGES+=(g++-aarch64-linux-gnu g++-s390x-linux-gnu g++-i686-linux-gnu qemu-user)

# To check the layout of the C++ files, the shell scripts, and the code without Qt
# (scripts/lint.sh, in CI).
LINT_PACKAGES=(clang-format-19 clang-tidy-19 shellcheck git cmake ninja-build g++ libcli11-dev)

# configure_and_build BUILD_DIR [CMAKE_ARGS...]
configure_and_build() {
  local dir=$1
  shift
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}
