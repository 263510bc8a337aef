"""Builds the compiled part of riziko_infarktu with the project's CMake (the Python target alone)
and lays the package's Python files beside it; the metadata is in pyproject.toml."""

import os
import pathlib
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent
# The CMake targets and the modules they make, each named as setuptools knows it.
MODULES = {"riziko_infarktu._core": "riziko_infarktu_core",
           "riziko_infarktu._validation": "riziko_infarktu_validation"}


class CMakeBuild(build_ext):
    """Configures the project with KVO_PYTHON_ONLY and builds the two modules' targets."""

    def build_extensions(self):
        build_dir = pathlib.Path(self.build_temp).resolve() / "cmake"
        configure = ["cmake", "-S", str(ROOT), "-B", str(build_dir),
                     "-DKVO_PYTHON_ONLY=ON", "-DKVO_BUILD_TESTS=OFF", "-DKVO_BUILD_GUI=OFF",
                     "-DKVO_BUILD_BENCH=OFF", "-DKVO_BUILD_PYTHON=ON",
                     f"-DPython3_EXECUTABLE={sys.executable}",
                     "-DCMAKE_BUILD_TYPE=" + ("Debug" if self.debug else "Release")]
        if shutil.which("ninja"):
            configure += ["-G", "Ninja"]
        try:
            import pybind11
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass  # the system's pybind11, which CMake finds by itself
        configure += os.environ.get("CMAKE_ARGS", "").split()
        subprocess.run(configure, check=True)
        build = ["cmake", "--build", str(build_dir), "--target", *MODULES.values()]
        if self.parallel:
            build += ["--parallel", str(self.parallel)]
        subprocess.run(build, check=True)
        for ext in self.extensions:
            built = build_dir / "python" / "riziko_infarktu" / pathlib.Path(
                self.get_ext_filename(ext.name)).name
            destination = pathlib.Path(self.get_ext_fullpath(ext.name))
            destination.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(built, destination)


setup(
    ext_modules=[Extension(name, sources=[]) for name in MODULES],
    cmdclass={"build_ext": CMakeBuild},
    # Beside the project's own build folders, not in the way of whatever CMake makes there.
    options={"build": {"build_base": "build/python-setuptools"}},
)
