"""texts() and the infarct-age window's two conversions."""

import numpy as np
import pytest

import riziko_infarktu as ri
from conftest import DEFAULTS


def test_texts_are_the_windows_thirteen_for_the_default_person():
    t = ri.texts(**DEFAULTS)
    assert tuple(t) == ri.TEXT_NAMES
    assert ri.TEXT_NAMES[0] == "txtProbCHD_0" and ri.TEXT_NAMES[-3:] == (
        "txtVorlek", "txtAge2", "txtCHDRisk")
    assert {name: str(t[name]) for name in t} == {
        "txtProbCHD_0": "7,4 %", "txtProbCHD_1": "11,3 %", "txtProbCHD_2": "15,3 %",
        "txtProbCHD_3": "19,2 %", "txtProbCHD_4": "23,0 %", "txtProbCHD_5": "5,6 %",
        "txtProbCHD_6": "16,0 %", "txtProbCHD_7": "19,2 %", "txtProbCHD_8": "3,4 krát ",
        "txtProbCHD_9": "1,2 krát ", "txtVorlek": "59,2 let  ", "txtAge2": "55 let      ",
        "txtCHDRisk": "Pravděpodobnost infarktu behem prístích 10 let je 19,2%"}


@pytest.mark.parametrize("inputs, decimal, box, expected", [
    (dict(DEFAULTS), ".", "txtProbCHD_3", "19.2 %"),
    (dict(DEFAULTS, age=55.5), ",", "txtAge2", "55.5 let      "),  # the age as typed
    (dict(DEFAULTS, age=np.float32(54.5)), ",", "txtAge2", "54.5 let      "),
    (dict(DEFAULTS, hdl=np.nan), ",", "txtProbCHD_3", None),
    (dict(DEFAULTS, sex=3), ",", "txtVorlek", None),
])
def test_texts_follow_the_reading_of_report(inputs, decimal, box, expected):
    assert ri.texts(**inputs, decimal=decimal)[box].item() == expected


def test_texts_refuse_another_decimal_separator():
    with pytest.raises(ValueError, match="decimal"):
        ri.texts(**DEFAULTS, decimal=";")


@pytest.mark.parametrize("age, female, expected", [
    (20, False, "0.05"), (23, False, "0.3"), (26, True, "0.06"), (39, True, "0.58"),
    (40, True, "1.464"), (42, False, "6.045"), (55, False, "15.977"), (55, True, "9.4995"),
    (75, True, "20.2135"), (19.5, True, "0.05"),   # 19.5 reads as 20, as the window reads it
    (19, True, "nan"), (76, False, "nan"), (75.5, True, "nan"), (np.nan, False, "nan"),
    (99999, True, "nan"), (55, np.nan, "nan"),
])
def test_average_risk_is_the_windows_for_ages_20_to_75(age, female, expected):
    result = ri.average_risk(age, female)
    assert result.dtype == np.float32
    np.testing.assert_array_equal(result, np.float32(expected))


@pytest.mark.parametrize("pct, female, expected", [
    (0, False, "22"), (0, True, "24.5"), (0.5, True, "37"), (np.float32(0.59999996), True, "39.5"),
    (0.6, True, "38.3871574"), (5.9, False, "41.6666679"), (6, False, "41.9411011"),
    (20, False, "60.2657051"), (35, True, "102.602203"),
    (50, False, "79.8992157"), (100, True, "102.602203"),   # capped at 35 as the window caps
    (-10, False, "-11.3333330"), (np.nan, True, "nan"), (-1e300, False, "nan"),
])
def test_infarct_age_is_the_windows_with_its_cap(pct, female, expected):
    result = ri.infarct_age(pct, female)
    assert result.dtype == np.float32
    np.testing.assert_array_equal(result, np.float32(expected))


@pytest.mark.parametrize("convert", [ri.average_risk, ri.infarct_age])
def test_female_2_from_a_sex_column_is_refused_with_the_fix(convert):
    with pytest.raises(ValueError, match=r"female: expected True/False or 0/1, got 2.*sex == 2"):
        convert(55, [1, 2])
    convert(55, [1, 0, np.nan])  # 0/1 and a missing value serve


def test_conversions_broadcast():
    ages = ri.average_risk(np.array([[40], [55]]), [False, True])
    assert ages.shape == (2, 2)
    assert ages[1, 0] == np.float32("15.977") and ages[1, 1] == np.float32("9.4995")
    assert ri.infarct_age([], True).shape == (0,)
