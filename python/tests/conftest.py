"""Shared inputs of the module's tests."""

import csv
import pathlib
import warnings

import numpy as np
import pytest

import riziko_infarktu as ri

# The main window's default person, in the order of report()'s arguments.
DEFAULTS = dict(age=55, sex=1, tc=240, hdl=45, smoking=1, sbp=130, diabetes=0, lvh=0)


# The tables of cases that the C++ and R tests read too.
CASES = pathlib.Path(__file__).resolve().parents[2] / "tests" / "cases"
INPUT_COLUMNS = ("age", "sex", "tc", "hdl", "smoking", "sbp", "diabetes", "lvh")


def _number(text):
    return np.nan if text == "NA" else float(text)


def read_cases(name):
    """The cases of tests/cases/NAME: (case name, report() arguments, the row's other columns)."""
    with open(CASES / name, newline="", encoding="utf-8") as file:
        rows = list(csv.DictReader(file))
    cases = []
    for row in rows:
        arguments = {column: _number(row.pop(column)) for column in INPUT_COLUMNS}
        arguments["window_rules"] = row.pop("window_rules") == "TRUE"
        arguments["chol_unit"] = row.pop("chol_unit")
        arguments["sex_codes"] = (_number(row.pop("male_code")), _number(row.pop("female_code")))
        cases.append(pytest.param(arguments, row, id=row.pop("case")))
    return cases


def bits(array):
    """A float32 array's bits, so that NaN equals NaN and 0.0 differs from -0.0."""
    return np.asarray(array, dtype=np.float32).view(np.uint32)


@pytest.fixture(scope="session")
def cohort():
    """Ten thousand plausible people with a few values missing or out of range, as float64."""
    rng = np.random.default_rng(17)
    n = 10_000
    columns = dict(
        age=rng.integers(20, 90, n).astype(float), sex=rng.integers(1, 3, n).astype(float),
        tc=rng.normal(220, 45, n).round(1), hdl=rng.normal(50, 15, n).round(1),
        smoking=rng.integers(0, 2, n).astype(float), sbp=rng.normal(135, 22, n).round(),
        diabetes=(rng.random(n) < 0.1).astype(float), lvh=(rng.random(n) < 0.05).astype(float))
    for name, values in columns.items():
        values[rng.random(n) < 0.01] = np.nan
    columns["sex"][rng.random(n) < 0.005] = 3
    columns["hdl"][rng.random(n) < 0.005] = 0
    return columns


def report_expecting_input_warnings(*args, always=True, **kwargs):
    """report() of rows that it may warn about (ages beyond the fit, cholesterol that looks like
    the other unit): InputWarnings are expected (with `always`, at least one), and no other."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        result = ri.report(*args, **kwargs)
    assert all(w.category is ri.InputWarning for w in caught), [str(w.message) for w in caught]
    assert caught or not always, "expected an InputWarning"
    return result

