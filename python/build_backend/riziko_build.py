"""setuptools' PEP 517 backend, asking for cmake, ninja and pybind11 from PyPI only where the
machine has none: Debian's own serve an offline build (python3 -m build --no-isolation)."""

import glob
import os
import shutil
import subprocess
import sys

from setuptools import build_meta as _setuptools
from setuptools.build_meta import *  # noqa: F401,F403  (the hooks that need nothing added)

MINIMUM_CMAKE = (3, 25)


def _cmake_is_suitable():
    cmake = shutil.which("cmake")
    if not cmake:
        return False
    try:
        first_line = subprocess.run([cmake, "--version"], capture_output=True, text=True,
                                    check=True).stdout.split("\n", 1)[0]
        version = tuple(int(part) for part in first_line.split()[-1].split(".")[:2])
    except (OSError, subprocess.CalledProcessError, ValueError):
        return False
    return version >= MINIMUM_CMAKE


def _has_pybind11():
    try:
        import pybind11  # noqa: F401
        return True
    except ImportError:
        pass
    # A system's pybind11 (Debian's pybind11-dev) is found by CMake without the Python package.
    prefixes = {sys.prefix, sys.base_prefix, "/usr", "/usr/local"}
    return any(glob.glob(os.path.join(prefix, pattern, "pybind11Config.cmake"))
               for prefix in prefixes
               for pattern in ("lib/cmake/pybind11", "share/cmake/pybind11",
                               "lib/*/cmake/pybind11"))


def _build_tools():
    needed = []
    if not _cmake_is_suitable():
        needed.append("cmake>=%d.%d" % MINIMUM_CMAKE)
    if not shutil.which("ninja"):
        needed.append("ninja")
    if not _has_pybind11():
        needed.append("pybind11>=2.10")
    return needed


def get_requires_for_build_wheel(config_settings=None):
    return _setuptools.get_requires_for_build_wheel(config_settings) + _build_tools()


def get_requires_for_build_editable(config_settings=None):
    return _setuptools.get_requires_for_build_editable(config_settings) + _build_tools()
