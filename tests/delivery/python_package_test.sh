#!/usr/bin/env bash
# The Python module installed as Python users install it, offline with Debian's build tools:
#  1. pip install --no-build-isolation <checkout> into a venv (Debian's numpy and pandas through
#     --system-site-packages), the test suite run against it from a folder outside the checkout,
#     then pip uninstall, which must leave no file behind;
#  2. python3 -m build --no-isolation: the sdist, and the wheel that build makes from the sdist
#     unpacked in a folder of its own; both checked for their files and metadata;
#  3. the wheel into a second fresh venv, whose module gives the shared cases' rows.
#   python_package_test.sh SOURCE_DIR WORK_DIR PYTHON
set -euo pipefail
root=$1 work=$2 python=$3
rm -rf "$work"
mkdir -p "$work/outside"
export PIP_NO_INDEX=1 PIP_DISABLE_PIP_VERSION_CHECK=1 PYTHONDONTWRITEBYTECODE=1
# Each build compiles the module's sources once; the compiler cache makes the second cheap.
if command -v ccache >/dev/null; then
  export CMAKE_ARGS="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache ${CMAKE_ARGS:-}"
fi

# Runs pytest on the checkout's tests with VENV's python, from outside the checkout, after
# making sure that the module imported is VENV's.
run_tests() {
  local venv=$1
  shift
  (cd "$work/outside" &&
   "$venv/bin/python" -c 'import riziko_infarktu, sys
assert riziko_infarktu.__file__.startswith(sys.prefix), riziko_infarktu.__file__' &&
   "$venv/bin/python" -m pytest -q -p no:cacheprovider "$@")
}

echo "== pip install --no-build-isolation (checkout)"
"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install -q --no-build-isolation "$root"
run_tests "$work/venv" "$root/python/tests"
site=$("$work/venv/bin/python" -c 'import sysconfig; print(sysconfig.get_path("platlib"))')
"$work/venv/bin/pip" uninstall -q -y riziko-infarktu
left=$(cd "$site" && ls -d riziko_infarktu* 2>/dev/null || true)
[ -z "$left" ] || { echo "pip uninstall left: $left" >&2; exit 1; }

echo "== python3 -m build --no-isolation"
(cd "$root" && "$python" -m build --no-isolation --outdir "$work/dist" .) >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log" >&2; exit 1; }
"$python" - "$work/dist" "$root/VERSION" <<'PY'
import email.parser, pathlib, sys, tarfile, zipfile
dist, version = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]).read_text().strip()
[wheel], [sdist] = dist.glob("*.whl"), dist.glob("*.tar.gz")
faults = []
names = zipfile.ZipFile(wheel).namelist()
info = f"riziko_infarktu-{version}.dist-info"
for needed in ["riziko_infarktu/__init__.py", "riziko_infarktu/__init__.pyi",
               "riziko_infarktu/py.typed", f"{info}/LICENSE"]:
    if needed not in names:
        faults.append(f"wheel lacks {needed}")
for module in ["_core", "_validation"]:
    if not any(n.startswith(f"riziko_infarktu/{module}.") and n.endswith(".so") for n in names):
        faults.append(f"wheel lacks the module {module}")
meta = email.parser.Parser().parsestr(zipfile.ZipFile(wheel).read(f"{info}/METADATA").decode())
expected = {"Name": "riziko-infarktu", "Version": version, "License": "MIT"}
faults += [f"METADATA {k}: {meta[k]!r}" for k, v in expected.items() if meta[k] != v]
if "License :: OSI Approved :: MIT License" not in meta.get_all("Classifier", []):
    faults.append("no MIT classifier")
if "numpy" not in meta.get_all("Requires-Dist", []):
    faults.append("numpy is not a dependency")
top = f"riziko-infarktu-{version}/"
members = {m[len(top):] for m in tarfile.open(sdist).getnames()}
for needed in ["pyproject.toml", "setup.py", "VERSION", "LICENSE", "README.md", "CMakeLists.txt",
               "model/number_text.cpp", "parallel/row_driver.h", "validation/cohort_validation.h",
               "python/CMakeLists.txt", "python/riziko_infarktu/py.typed", "tests/cases"]:
    if needed not in members:
        faults.append(f"sdist lacks {needed}")
if any(m.startswith("build/") for m in members):
    faults.append("sdist carries a build folder")
print("\n".join(faults) or f"{wheel.name} and {sdist.name}: files and metadata as expected")
sys.exit(bool(faults))
PY

echo "== the wheel in a second venv"
"$python" -m venv --system-site-packages "$work/venv-wheel"
"$work/venv-wheel/bin/pip" install -q "$work"/dist/*.whl
run_tests "$work/venv-wheel" "$root/python/tests/test_report.py" \
  "$root/python/tests/test_report_output.py"
