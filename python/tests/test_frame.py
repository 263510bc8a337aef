"""report_frame(): the batch tool's column mapping for a DataFrame."""

import numpy as np
import pandas as pd
import pytest

import riziko_infarktu as ri
from conftest import DEFAULTS, bits

# The Framingham teaching data's names for five of the inputs.
FRAMINGHAM = {"tc": "TOTCHOL", "hdl": "HDLC", "sbp": "SYSBP", "smoking": "CURSMOKE"}


def framingham_frame():
    return pd.DataFrame({
        "RANDID": [2448, 6238, 9428],
        "SEX": [1, 2, 1],
        "AGE": [39, 46, 48],
        "TOTCHOL": [195.0, 250.0, 245.0],
        "HDLC": pd.array([45, pd.NA, 52], dtype="Int64"),
        "SYSBP": [106.0, 121.0, 127.5],
        "CURSMOKE": [0, 0, 1],
        "DIABETES": [0, 0, 0],
    }, index=[10, 11, 12])


def test_a_study_frame_with_its_own_names():
    df = framingham_frame()
    out = ri.report_frame(df, columns=FRAMINGHAM, set={"lvh": 0}, id="RANDID")
    assert list(out.columns) == ["RANDID", "status", *ri.VALUE_NAMES]
    assert list(out.index) == [10, 11, 12]
    assert out["RANDID"].tolist() == [2448, 6238, 9428]
    assert isinstance(out["status"].dtype, pd.CategoricalDtype)
    assert tuple(out["status"].cat.categories) == ri.STATUS_NAMES
    assert out["status"].tolist() == ["ok", "missing:hdl", "ok"]
    assert all(out[name].dtype == np.float32 for name in ri.VALUE_NAMES)
    r = ri.report(df.AGE, df.SEX, df.TOTCHOL, df.HDLC, df.CURSMOKE, df.SYSBP, df.DIABETES, 0)
    for name in ri.VALUE_NAMES:
        assert (bits(out[name]) == bits(getattr(r, name))).all(), name


@pytest.mark.parametrize("headers", [
    ["age", "sex", "tc", "hdl", "smoking", "sbp", "diabetes", "lvh"],
    ["AGE", "Sex", " tc ", "HDL\t", "Smoking", "SBP", "Diabetes", "LVH"],
])
def test_headers_match_without_regard_to_case_or_blanks(headers):
    df = pd.DataFrame([list(DEFAULTS.values())], columns=headers)
    assert ri.report_frame(df)["p10"].iloc[0] == np.float32("0.19199498")


def test_odd_headers_map_by_columns():
    df = pd.DataFrame([list(DEFAULTS.values()) + ["P-1"]],
                      columns=["Věk", 7, "tc", "hdl", "kouří", "sbp", "diabetes", "lvh", "Číslo"])
    out = ri.report_frame(df, columns={"age": "VĚK", "sex": "7", "smoking": "KOUŘÍ"}, id="číslo")
    assert out["Číslo"].tolist() == ["P-1"]
    assert out["p10"].iloc[0] == np.float32("0.19199498")


def test_an_id_named_like_a_result_column_is_refused():
    df = pd.DataFrame([list(DEFAULTS.values()) + ["x"]], columns=[*DEFAULTS, "status"])
    with pytest.raises(ValueError, match="id: the column .status."):
        ri.report_frame(df, id="STATUS")


@pytest.mark.parametrize("kwargs, columns, message", [
    (dict(), ["AGE", "SEX"], r"no column 'tc' for tc .*the frame has 'AGE', 'SEX'"),
    (dict(columns={"tc": "TOTCHOL"}), ["age", "sex", "tc"], r"no column 'TOTCHOL' for tc"),
    (dict(), ["Age", "AGE"], r"the frame has the column 'age' twice"),
    (dict(columns={"tc": "x", "hdl": "x"}), ["age", "sex", "x"],
     r"columns: the column 'x' would feed both tc and hdl"),
    (dict(set={"age": 50}), ["age"], r"set=\{'age': 50\}: the frame has a column 'age' too"),
    (dict(columns={"age": "x"}, set={"AGE": 50}), ["x"], r"age is given twice"),
    (dict(columns={"weight": "x"}), ["x"], r"unknown input name 'weight'"),
    (dict(id="RANDID"), list(DEFAULTS), r"no column 'RANDID' for id; the frame has 'age'"),
])
def test_a_missing_or_doubly_given_column_is_a_key_error_listing_the_columns(
        kwargs, columns, message):
    df = pd.DataFrame([[1] * len(columns)], columns=columns)
    with pytest.raises(KeyError, match=message):
        ri.report_frame(df, **kwargs)


def test_a_set_value_must_read_as_the_input():
    df = framingham_frame()
    with pytest.raises(ValueError, match=r"set=\{'lvh': 2\}: out_of_range:lvh"):
        ri.report_frame(df, columns=FRAMINGHAM, set={"lvh": 2})


def test_options_reach_report():
    df = framingham_frame().assign(TOTCHOL=[5.04, 6.46, 6.34], HDLC=[1.16, 1.3, 1.34])
    out = ri.report_frame(df, columns=FRAMINGHAM, set={"lvh": 0}, chol_unit="mmol/l",
                          sex_codes=(1, 2), threads=1)
    assert out["status"].tolist() == ["ok", "ok", "ok"]


def test_an_empty_frame_gives_an_empty_report():
    df = framingham_frame().iloc[:0]
    out = ri.report_frame(df, columns=FRAMINGHAM, set={"lvh": 0})
    assert len(out) == 0 and list(out.columns) == ["status", *ri.VALUE_NAMES]
    assert out["p10"].dtype == np.float32


def test_series_keep_their_index_and_different_indexes_are_refused():
    frame = pd.DataFrame({name: [value] * 5 for name, value in DEFAULTS.items()})
    frame["age"] = [40, 50, 55, 60, 65]
    part = frame[frame["age"] > 40]  # index 1..4, as a filter leaves it
    result = ri.report(**{name: part[name] for name in DEFAULTS})
    joined = part.join(result.to_frame())
    np.testing.assert_array_equal(bits(joined["p10"]),
                                  bits(ri.report(**{**DEFAULTS, "age": part["age"].to_numpy()}).p10))
    assert ri.texts(**{name: part[name] for name in DEFAULTS})["txtVorlek"].index.equals(part.index)
    shifted = {**{name: part[name] for name in DEFAULTS}, "hdl": part["hdl"].reset_index(drop=True)}
    with pytest.raises(ValueError, match="age and hdl are Series with different indexes"):
        ri.report(**shifted)
    with pytest.raises(ValueError, match="age and hdl are Series with different indexes"):
        ri.texts(**shifted)
    with pytest.raises(ValueError, match="risk and time are Series with different indexes"):
        ri.validate(result.to_frame()["p10"], part["lvh"], part["age"].reset_index(drop=True), 10)


def test_float_sex_labels_read_as_codes_and_set_serves_beside_word_codes():
    frame = pd.DataFrame({name: [value, value] for name, value in DEFAULTS.items()})
    frame["sex"] = pd.Series([1.0, 2.0]).astype("category")  # its labels are "1.0" and "2.0"
    assert ri.report_frame(frame)["status"].tolist() == ["ok", "ok"]
    words = frame.assign(sex=["M", "F"]).drop(columns="lvh")
    out = ri.report_frame(words, set={"lvh": 0}, sex_codes=("M", "F"))
    assert out["status"].tolist() == ["ok", "ok"]
