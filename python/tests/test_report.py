"""report(): the window's numbers, the statuses, broadcasting, dtypes, missing values, threads."""

import subprocess
import sys

import numpy as np
import pandas as pd
import pytest

import riziko_infarktu as ri
from conftest import DEFAULTS, bits


def with_(**changes):
    return {**DEFAULTS, **changes}


# The worked examples of the core's tests: the window's single-precision numbers, to nine digits.
@pytest.mark.parametrize("inputs, expected", [
    (DEFAULTS, dict(p4="0.0736866668", p6="0.113466151", p8="0.153056443", p10="0.19199498",
                    p12="0.230014056", p10_ideal="0.0560224578", avg_pct="15.977",
                    infarct_age="59.2179298")),
    (with_(sex=2), dict(p4="0.0473653562", p6="0.0757141784", p8="0.105057381",
                        p10="0.13486895", p12="0.164813057", p10_ideal="0.024099296",
                        avg_pct="9.4995", infarct_age="62.4433365")),
    (with_(age=60, tc=260, hdl=35, sbp=160, diabetes=1, lvh=1), dict(p10="0.613842845")),
    (with_(age=60, sex=2, tc=260, hdl=35, sbp=160, diabetes=1, lvh=1), dict(p10="0.589305699")),
    # 6.2 and 1.16 mmol/l are 239.754 and 44.8572 mg/dl, which round to 240 and 45.
    (dict(with_(tc=6.2, hdl=1.16), chol_unit="mmol/l"), dict(p10="0.19199498")),
    (dict(with_(sex=0), sex_codes=(1, 0)), dict(p10="0.13486895")),
    (dict(with_(sex=3), window_rules=True), dict(p10="0.13486895")),
])
def test_worked_examples_give_the_windows_numbers(inputs, expected):
    r = ri.report(**inputs)
    assert ri.STATUS_NAMES[r.status] == "ok"
    for name, text in expected.items():
        value = getattr(r, name)
        assert value.dtype == np.float32
        assert value == np.float32(text), name


@pytest.mark.parametrize("inputs, status", [
    (with_(hdl=np.nan), "missing:hdl"),
    (with_(hdl=None), "missing:hdl"),
    (with_(hdl=pd.NA), "missing:hdl"),
    (with_(tc=np.nan, smoking=5), "missing:tc"),        # the first failing input names it
    (with_(sex=3, hdl=np.nan), "out_of_range:sex"),
    (with_(sex=0), "out_of_range:sex"),
    (with_(sex=1.4), "ok"),
    (with_(sex=2.5), "ok"),                             # halves to even: 2
    (with_(smoking=20), "out_of_range:smoking"),
    (with_(diabetes=2), "out_of_range:diabetes"),
    (with_(lvh=-1), "out_of_range:lvh"),
    (with_(lvh=0.5), "ok"),
    (with_(sbp=32767.5), "out_of_range:sbp"),
    (with_(age=np.inf), "out_of_range:age"),
    (with_(age=-np.inf), "out_of_range:age"),
    (with_(tc=2**63), "out_of_range:tc"),
    (with_(age=0), "below_one:age"),
    (with_(tc=0.4), "below_one:tc"),
    (with_(hdl=0), "below_one:hdl"),
    (with_(sbp=-5), "below_one:sbp"),
    (with_(age=32767, sex=2), "no_result"),
    (dict(with_(smoking=20), window_rules=True), "ok"),
    (dict(with_(age=np.nan), window_rules=True), "missing:age"),
    (dict(with_(sex=2), sex_codes=(1, 0)), "out_of_range:sex"),
    (dict(with_(hdl=1000), chol_unit="mmol/l"), "out_of_range:hdl"),
])
def test_each_status(inputs, status):
    r = ri.report(**inputs)
    assert r.status.dtype == np.uint8
    assert str(r.status_text()) == status
    assert r.status_names[r.status] == status
    values = [getattr(r, name) for name in ri.VALUE_NAMES]
    assert all(np.isnan(v) for v in values) == (status != "ok")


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
    expected = ri.report(**{n: np.asarray(v, dtype=np.float64) for n, v in columns.items()})
    r = ri.report(**columns)
    assert (r.status == expected.status).all()
    for name in ri.VALUE_NAMES:
        assert (bits(getattr(r, name)) == bits(getattr(expected, name))).all(), name


@pytest.mark.parametrize("layout", ["strided", "reversed", "list", "unaligned"])
def test_any_layout_gives_the_contiguous_result(cohort, layout):
    expected = ri.report(**cohort)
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
    r = ri.report(**columns)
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
    (np.array(["55"]), "age: expected numbers"),
    (np.array([1 + 2j]), "age: expected numbers"),
    ([55, "x"], "age: expected numbers"),
])
def test_what_is_not_numbers_is_a_type_error_naming_the_input(value, message):
    with pytest.raises(TypeError, match=message):
        ri.report(**with_(age=value))


@pytest.mark.parametrize("options, message", [
    (dict(chol_unit="g/l"), "chol_unit"),
    (dict(sex_codes=(1, 1)), "sex_codes"),
    (dict(sex_codes=("M", "F")), "sex_codes"),
    (dict(threads=0), "threads"),
])
def test_wrong_options_name_the_option(options, message):
    with pytest.raises(ValueError, match=message):
        ri.report(**DEFAULTS, **options)


def test_threads_split_the_work_without_changing_a_bit(cohort):
    many = {n: np.tile(v, 7) for n, v in cohort.items()}  # several tasks for each thread
    one = ri.report(**many, threads=1)
    for threads in (2, 3, 64, None):
        r = ri.report(**many, threads=threads)
        assert (r.status == one.status).all()
        for name in ri.VALUE_NAMES:
            assert (bits(getattr(r, name)) == bits(getattr(one, name))).all(), name


def test_numpy_alone_imports_no_pandas():
    code = ("import sys, riziko_infarktu as ri; ri.report(55, 1, 240, 45, 1, 130, 0, 0); "
            "ri.texts(55, 1, 240, 45, 1, 130, 0, 0); sys.exit('pandas' in sys.modules)")
    assert subprocess.run([sys.executable, "-c", code]).returncode == 0
