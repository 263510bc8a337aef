"""report(): the window's numbers, the statuses, broadcasting, dtypes, missing values, threads."""

import pathlib
import subprocess
import sys

import numpy as np
import pandas as pd
import pytest

import riziko_infarktu as ri
from conftest import DEFAULTS, bits, read_cases, report_expecting_input_warnings


def with_(**changes):
    return {**DEFAULTS, **changes}


@pytest.mark.parametrize("inputs, expected", read_cases("worked_examples.csv"))
def test_worked_examples_give_the_windows_numbers(inputs, expected):
    r = ri.report(**inputs)
    assert ri.STATUS_NAMES[r.status] == "ok"
    for name in ri.VALUE_NAMES:
        if expected.get(name):
            value = getattr(r, name)
            assert value.dtype == np.float32
            assert value == np.float32(expected[name]), name
    t = ri.texts(**inputs)
    for name in ri.TEXT_NAMES:
        if expected.get(name):
            assert t[name].item() == expected[name], name


@pytest.mark.parametrize("inputs, expected", read_cases("row_statuses.csv"))
def test_each_status_of_the_shared_table(inputs, expected):
    # Some rows lie beyond the fitted ages or look like mmol/l, and say so.
    r = report_expecting_input_warnings(**inputs, always=False)
    assert r.status.dtype == np.uint8
    assert str(r.status_text()) == expected["status"]
    values = [getattr(r, name) for name in ri.VALUE_NAMES]
    assert all(np.isnan(v) for v in values) == (expected["status"] != "ok")


# What only Python's containers can hold.
@pytest.mark.parametrize("inputs, status", [
    (with_(hdl=None), "missing:hdl"),
    (with_(hdl=pd.NA), "missing:hdl"),
    (with_(tc=2**63), "out_of_range:tc"),
    (with_(sex=np.float32(1.5)), "out_of_range:sex"),
])
def test_each_status(inputs, status):
    r = ri.report(**inputs)
    assert str(r.status_text()) == status
    assert r.status_names[r.status] == status


def test_status_names_are_the_cores_table():
    names = ri.STATUS_NAMES
    assert names[:3] == ("ok", "no_result", "malformed")
    assert len(names) == 3 + 4 * 8 and len(set(names)) == len(names)
    assert names[3:11] == tuple(f"missing:{n}" for n in ri.INPUT_NAMES)
    assert names[-1] == "below_one:lvh"


@pytest.mark.parametrize("inputs, shape", [
    (DEFAULTS, ()),
    (with_(age=[40, 50, 60]), (3,)),
    (with_(age=np.array([[40], [50]]), sex=[1, 2, 2]), (2, 3)),
    (with_(age=np.array([40]), hdl=[45, 50]), (2,)),
    (with_(age=[]), (0,)),
    (with_(age=np.zeros((0, 3)) + 40), (0, 3)),
])
def test_inputs_broadcast_as_numpy_broadcasts(inputs, shape):
    r = ri.report(**inputs)
    assert r.status.shape == shape and r.p10.shape == shape
    arrays = np.broadcast_arrays(*(np.asarray(v, dtype=float) for v in inputs.values()))
    one_by_one = [ri.report(*(float(a[i]) for a in arrays)).p10
                  for i in np.ndindex(shape)]
    assert bits(r.p10).ravel().tolist() == bits(one_by_one).tolist()


def test_shapes_that_do_not_broadcast_name_the_inputs():
    with pytest.raises(ValueError, match=r"age \(3,\).*hdl \(2,\)"):
        ri.report(**with_(age=[40, 50, 60], hdl=[45, 50]))


def typed(columns, dtype):
    """Each column in `dtype` where all its values fit, else as it was."""
    out = {}
    for name, values in columns.items():
        if np.dtype(dtype).kind in "iub":
            values = np.nan_to_num(values, nan=1)  # integers have no NaN
            limits = np.iinfo(dtype) if dtype != np.bool_ else None
            fits = (np.isin(values, [0, 1]).all() if limits is None
                    else (values == values.round()).all() and limits.min <= values.min()
                    and values.max() <= limits.max)
            out[name] = values.astype(dtype) if fits else values
        else:
            out[name] = values.astype(dtype)
    return out


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.float16, np.longdouble, np.int8,
                                   np.int16, np.int32, np.int64, np.uint8, np.uint16, np.uint32,
                                   np.uint64, np.bool_, ">f8", ">i4"])
def test_every_numeric_dtype_gives_the_float64_result(cohort, dtype):
    columns = typed(cohort, dtype)
    expected = report_expecting_input_warnings(
        **{n: np.asarray(v, dtype=np.float64) for n, v in columns.items()})
    r = report_expecting_input_warnings(**columns)
    assert (r.status == expected.status).all()
    for name in ri.VALUE_NAMES:
        assert (bits(getattr(r, name)) == bits(getattr(expected, name))).all(), name


@pytest.mark.parametrize("layout", ["strided", "reversed", "list", "unaligned"])
def test_any_layout_gives_the_contiguous_result(cohort, layout):
    expected = report_expecting_input_warnings(**cohort)
    if layout == "strided":
        columns = {n: np.repeat(v, 3)[::3] for n, v in cohort.items()}
    elif layout == "reversed":
        columns = {n: v[::-1].copy()[::-1] for n, v in cohort.items()}
    elif layout == "list":
        columns = {n: v.tolist() for n, v in cohort.items()}
    else:
        raw = {n: np.empty(v.nbytes + 1, dtype=np.uint8) for n, v in cohort.items()}
        columns = {n: raw[n][1:].view(np.float64) for n in cohort}
        for n, v in cohort.items():
            columns[n][:] = v
    r = report_expecting_input_warnings(**columns)
    assert (r.status == expected.status).all()
    assert (bits(r.p10) == bits(expected.p10)).all()
    assert (bits(r.infarct_age) == bits(expected.infarct_age)).all()


@pytest.mark.parametrize("series", [
    pd.Series([45, None, 50], dtype="Int64"),
    pd.Series([45, None, 50], dtype="Float64"),
    pd.Series([45, pd.NA, 50], dtype=object),
    pd.Series([45, np.nan, 50]),
])
def test_pandas_missing_values_are_missing(series):
    r = ri.report(**with_(hdl=series))
    assert r.status_text().tolist() == ["ok", "missing:hdl", "ok"]
    assert r.p10[0] == np.float32("0.19199498")


@pytest.mark.parametrize("value, message", [
    (np.array([b"55"]), "age: expected numbers"),  # bytes, not text
    (np.array([1 + 2j]), "age: expected numbers"),
    ([55, b"x"], "age: expected numbers"),
])
def test_what_is_not_numbers_is_a_type_error_naming_the_input(value, message):
    with pytest.raises(TypeError, match=message):
        ri.report(**with_(age=value))


@pytest.mark.parametrize("options, message", [
    (dict(chol_unit="g/l"), "chol_unit"),
    (dict(sex_codes=(1, 1)), "sex_codes"),
    (dict(sex_codes=("M", "F")), "sex_codes"),
    (dict(threads=0), "threads"),
    (dict(threads=2**40), "^threads: expected a whole number from 1 to 1024"),
    (dict(threads=1025), "^threads"),
    (dict(horizons=[10, 0]), "^horizons: expected positive"),
    (dict(horizons=[float("nan")]), "^horizons: expected positive"),
    (dict(horizons=[4, 4.0]), "^horizons: 4 years is given twice"),
    (dict(horizons=[]), "^horizons"),
])
def test_wrong_options_name_the_option(options, message):
    with pytest.raises(ValueError, match=message):
        ri.report(**DEFAULTS, **options)


# An option of the wrong type is refused, never taken for its truth value or converted.
@pytest.mark.parametrize("options, message", [
    (dict(window_rules="no"), "^window_rules: expected True or False, got 'no'"),
    (dict(window_rules=None), "^window_rules"),
    (dict(parameters="yes"), "^parameters"),
    (dict(threads=2.0), "^threads"),
    (dict(threads=True), "^threads"),
    (dict(horizons=["10"]), "^horizons: expected numbers"),
    (dict(horizons=[True]), "^horizons"),
])
def test_options_of_the_wrong_type_name_the_option(options, message):
    with pytest.raises(TypeError, match=message):
        ri.report(**DEFAULTS, **options)


def test_window_rules_take_numpy_bools():
    assert ri.report(**with_(sex=3), window_rules=np.bool_(True)).status_text() == "ok"


def test_whole_year_horizons_give_the_reports_bits(cohort):
    default = report_expecting_input_warnings(**cohort)
    for horizons in ([4, 6, 8, 10, 12], [12.0, 4.0], np.array([10], dtype=np.int16), 8):
        r = report_expecting_input_warnings(**cohort, horizons=horizons)
        for years in np.atleast_1d(horizons):
            name = f"p{int(years)}"
            assert (bits(r[name]) == bits(getattr(default, name))).all(), name
        assert (bits(r.infarct_age) == bits(default.infarct_age)).all()
        assert (r.status == default.status).all()  # the status does not depend on the horizons


def test_other_horizons_lie_between_and_mu_sigma_give_back_p10(cohort):
    r = report_expecting_input_warnings(**cohort, horizons=[6, 7.5, 8, 10], parameters=True)
    assert r.value_names == ("p6", "p7.5", "p8", "p10", "p10_ideal", "avg_pct", "rel_ideal",
                             "rel_avg", "infarct_age", "mu", "sigma")
    ok = r.ok
    assert ok.sum() > len(ok) // 2
    assert (r["p6"][ok] < r["p7.5"][ok]).all() and (r["p7.5"][ok] < r["p8"][ok]).all()
    assert r.mu.dtype == np.float64 and np.isnan(r.mu[~ok]).all() and np.isnan(r["p7.5"][~ok]).all()
    u = (np.log(10.0) - r.mu[ok]) / r.sigma[ok]
    p10 = 1.0 - np.exp(-np.power(float(np.float32(2.718282)), u))
    np.testing.assert_allclose(p10, r.p10[ok], rtol=0, atol=1e-7)
    with pytest.raises(AttributeError, match="p4"):
        r.p4


def test_warnings_point_at_the_callers_line():
    import warnings
    df = pd.DataFrame(dict(DEFAULTS, age=80), index=[0])
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        ri.report(**with_(age=80))
        ri.report_frame(df, horizons=[20])
    assert [pathlib.Path(w.filename).name for w in caught] == ["test_report.py"] * 3


def test_report_frame_has_the_horizons_columns():
    df = pd.DataFrame(dict(DEFAULTS), index=[7])
    out = ri.report_frame(df, horizons=[7.5, 10], parameters=True)
    assert list(out.columns) == ["status", "p7.5", "p10", "p10_ideal", "avg_pct", "rel_ideal",
                                 "rel_avg", "infarct_age", "mu", "sigma"]
    assert out.loc[7, "p10"] == np.float32(0.19199498)


# Each warning once per call with its count of rows, as the batch tool warns; none for
# plausible rows. Rows whose inputs cannot be read raise none.
@pytest.mark.parametrize("changes, options, expected", [
    (dict(age=[25, 80, 55, 81, np.nan]), {}, ["3 rows aged outside 30-74"]),
    (dict(tc=[6.2, 240], hdl=[1.2, 45]), {},
     ["1 row with tc below 20 or hdl below 5 mg/dl", 'use chol_unit="mmol/l"']),
    (dict(tc=[240, 6.2], hdl=[45, 1.2]), dict(chol_unit="mmol/l"),
     ["1 row with tc above 20 or hdl above 5 mmol/l", 'leave chol_unit at "mg/dl"']),
    (dict(age=[55, 56]), dict(horizons=[2, 4, 15]),
     ["the horizons 2, 15 lie outside 4-12 years"]),
    (dict(age=[55, 56]), {}, []),
])
def test_warnings_once_per_call_with_their_counts(changes, options, expected):
    import warnings
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        ri.report(**with_(**changes), **options)
    messages = [str(w.message) for w in caught]
    assert all(w.category is ri.InputWarning for w in caught)
    assert issubclass(ri.InputWarning, UserWarning)
    assert len(messages) == (1 if expected else 0), messages
    for part in expected:
        assert part in messages[0]


def test_threads_split_the_work_without_changing_a_bit(cohort):
    many = {n: np.tile(v, 7) for n, v in cohort.items()}  # several tasks for each thread
    one = report_expecting_input_warnings(**many, threads=1)
    for threads in (2, 3, 64, None):
        r = report_expecting_input_warnings(**many, threads=threads)
        assert (r.status == one.status).all()
        for name in ri.VALUE_NAMES:
            assert (bits(getattr(r, name)) == bits(getattr(one, name))).all(), name


def test_threads_beyond_the_work_or_the_machine_change_nothing():
    r = ri.report(**with_(age=np.arange(30, 75)), threads=1024)
    assert r.ok.all()


def test_numpy_alone_imports_no_pandas():
    code = ("import sys, riziko_infarktu as ri; ri.report(55, 1, 240, 45, 1, 130, 0, 0); "
            "ri.texts(55, 1, 240, 45, 1, 130, 0, 0); sys.exit('pandas' in sys.modules)")
    assert subprocess.run([sys.executable, "-c", code]).returncode == 0


@pytest.mark.parametrize("sex_codes", [(1, 1.0), (1, 1.0000001), (1.5, 2), (1, "F"), ("m", "M"),
                                       (1, np.nan), (1, 40000)])
def test_sex_codes_are_two_different_whole_numbers_or_two_words(sex_codes):
    with pytest.raises(ValueError, match="sex_codes"):
        ri.report(**with_(sex=1), sex_codes=sex_codes)


# Data frames hold sex as labels: strings or a Categorical, matched by label, never by code.
@pytest.mark.parametrize("sex, sex_codes, expected", [
    (["M", "F", " f ", "x", None], ("M", "F"),
     ["ok", "ok", "ok", "out_of_range:sex", "missing:sex"]),
    (pd.Categorical(["M", "F"]), ("M", "F"), ["ok", "ok"]),          # F is code 0 here
    (pd.Series(["muž", "ŽENA"], dtype="category"), ("Muž", "žena"), ["ok", "ok"]),
    (np.array(["1", "2", "2.0", "3", "M"]), (1, 2),  # labels read as the tool reads a cell
     ["ok", "ok", "ok", "out_of_range:sex", "not_a_number:sex"]),
])
def test_sex_as_labels_matches_as_the_batch_tool_matches(sex, sex_codes, expected):
    r = ri.report(**with_(sex=sex), sex_codes=sex_codes)
    assert r.status_text().tolist() == expected
    women = [i for i, label in enumerate(sex) if str(label).strip().lower() in ("f", "žena", "2")]
    assert all(r.p10[i] == np.float32("0.13486895") for i in women)


def test_word_codes_need_labels():
    with pytest.raises(ValueError, match="sex_codes"):
        ri.report(**with_(sex=1), sex_codes=("M", "F"))


def test_masked_values_are_missing():
    age = np.ma.masked_array([55, 60, 70], mask=[False, True, False])
    assert ri.report(**with_(age=age)).status_text().tolist() == ["ok", "missing:age", "ok"]


@pytest.mark.parametrize("age", [
    np.array([np.datetime64("2020-01-01")], dtype=object),
    np.array(["2020-01-01"], dtype="datetime64[D]"),
    pd.Series(pd.to_datetime(["2020-01-01"])),
    pd.Series([pd.Timedelta(days=20000)]),
    np.array([55, b"55"], dtype=object),
])
def test_dates_times_and_other_objects_are_a_type_error_naming_the_input(age):
    with pytest.raises(TypeError, match="^age: expected numbers"):
        ri.report(**with_(age=age))


def _cell_text_cases():
    import csv

    from conftest import CASES
    with open(CASES / "cell_texts.csv", newline="", encoding="utf-8") as file:
        return [pytest.param(row, id=row["case"]) for row in csv.DictReader(file)]


@pytest.mark.parametrize("case", _cell_text_cases())
@pytest.mark.parametrize("kind", ["str", "string"])
def test_text_cells_read_as_the_batch_tool_reads_them(case, kind):
    # The shared table of the core's cell rule: one text in a column read as text.
    name, text, reads = case["input"], case["text"], case["reads"]
    column = pd.Series([text, None], dtype=object if kind == "str" else "string")
    dec = "," if case["decimal_comma"] == "TRUE" else "."
    r = ri.report(**with_(**{name: column}), dec=dec)
    status = str(r.status_text()[0])
    if reads in ("missing", "not_a_number"):
        assert status == f"{reads}:{name}"
    else:
        expected = ri.report(**with_(**{name: float(reads)}))
        assert status == str(expected.status_text())
        assert bits(r.p10[0]) == bits(expected.p10)
    assert str(r.status_text()[1]) == f"missing:{name}"  # None and <NA> are missing


def test_text_columns_take_the_studys_own_missing_codes():
    r = ri.report(**with_(hdl=np.array(["-9", "45"]), tc=pd.Series(["240", "unknown"])),
                  na=["-9", "Unknown"])
    assert r.status_text().tolist() == ["missing:hdl", "missing:tc"]
