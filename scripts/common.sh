# Shared by the two commands of the README: the packages, and configure-and-build.
# shellcheck shell=bash

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# To build and run the program, the batch tool and the Python module (CLI11 parses the tool's
# options, help2man makes its man page from --help, pybind11 binds the module).
RUNTIME_PACKAGES=(
  g++ cmake ninja-build pkg-config libcli11-dev help2man pybind11-dev python3-dev python3-numpy
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  fonts-wine fonts-lato fonts-dejavu-core fontconfig
)
# To build the Debian packages (scripts/package.sh): dpkg-buildflags, and dpkg-shlibdeps with
# file for CPack.
PACKAGE_PACKAGES=(dpkg-dev file)
# To run every test as well; lintian and hardening-check (devscripts) check the packages.
TEST_PACKAGES=(libgtest-dev libbenchmark-dev time libx11-dev xvfb xauth x11-utils
  cups printer-driver-cups-pdf poppler-utils python3 desktop-file-utils appstream
  "${PACKAGE_PACKAGES[@]}" lintian devscripts dbus at-spi2-core python3-pyatspi
  python3-pytest python3-pandas python3-dask python3-distributed)

# configure_and_build BUILD_DIR [CMAKE_ARGS...]
configure_and_build() {
  local dir=$1
  shift
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}
