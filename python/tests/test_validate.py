"""validate(): R survival's figures on a stored cohort, six people by hand, bad input, and
the result's frame and plot."""

import csv
import math
import subprocess
import sys
import warnings

import numpy as np
import pytest

import riziko_infarktu as ri
from conftest import CASES


def _cohort():
    with open(CASES / "validation_cohort.csv", newline="") as file:
        rows = list(csv.DictReader(file))
    return {name: np.array([float(row[name]) for row in rows]) for name in ("risk", "event", "time")}


def _survival_figures():
    """survfit's, concordance's and coxph's figures for the stored cohort (see the R tests)."""
    with open(CASES / "validation_survival.csv", newline="") as file:
        return {row["name"]: float(row["value"]) for row in csv.DictReader(file)}


FIGURES = _survival_figures()


def _curve_cohort():
    """400 people drawn from the equation, with mu and sigma, and R's glm, coxph and
    riskRegression figures."""
    with open(CASES / "validation_curve_cohort.csv", newline="") as file:
        rows = list(csv.DictReader(file))
    with open(CASES / "validation_curve_reference.csv", newline="") as file:
        figures = {row["name"]: float(row["value"]) for row in csv.DictReader(file)}
    return {name: np.array([float(row[name]) for row in rows]) for name in rows[0]}, figures


CURVE, CURVE_FIGURES = _curve_cohort()


@pytest.mark.parametrize("name", [n for n in CURVE_FIGURES if n != "horizon"])
def test_agrees_with_r_glm_coxph_and_risk_regression(name):
    c = CURVE
    v = ri.validate(c["risk"], c["event"], c["time"], CURVE_FIGURES["horizon"], groups=2,
                    mu=c["mu"], sigma=c["sigma"])
    # R's royston() fits its Cox model to coxph's default tolerance, about 1e-9.
    rel = 1e-8 if name in ("royston_d", "r2_d") else 1e-10
    assert getattr(v, name) == pytest.approx(CURVE_FIGURES[name], rel=rel, abs=1e-12)


def test_takes_a_report_with_parameters():
    r = ri.report(55, 1, 240, 45, 1, 130, 0, 0, horizons=[10], parameters=True)
    arrays = {name: np.repeat(r[name], 40) for name in ("p10", "mu", "sigma")}
    time, event = np.linspace(1, 12, 40), np.tile([0, 1], 20)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        v = ri.validate(ri.report(*[np.repeat(x, 40) for x in (55, 1, 240, 45, 1, 130, 0, 0)],
                                  horizons=[10], parameters=True), event, time, 10, groups=1)
        w = ri.validate(arrays["p10"], event, time, 10, groups=1, mu=arrays["mu"],
                        sigma=arrays["sigma"])
    assert v.curve and v.citl == w.citl and v.gof_chisq == w.gof_chisq
    with pytest.raises(ValueError, match=r"risk: the report has no column p7; make it with "
                                         r"horizons=\[7\]"):
        ri.validate(r, [1], [8.0], 7)


@pytest.mark.parametrize("name", [n for n in FIGURES if n != "horizon"])
def test_agrees_with_r_survival(name):
    d = _cohort()
    v = ri.validate(d["risk"], d["event"], d["time"], FIGURES["horizon"], groups=4)
    assert getattr(v, name) == pytest.approx(FIGURES[name], rel=1e-8, abs=1e-10)


def test_six_people_by_hand():
    # S = 5/6 * 4/5 * 2/3 = 4/9; 9 concordant pairs, 1 discordant, 1 tied.
    risk = [0.30, 0.20, 0.25, 0.10, 0.10, 0.15]
    with pytest.warns(UserWarning):
        v = ri.validate(risk, [1, 0, 1, 1, 0, 1], [2, 5, 5, 7, 9, 12], 10, groups=1)
    assert v.observed == pytest.approx(5 / 9, rel=1e-15)
    assert v.c == pytest.approx(9.5 / 11, rel=1e-15)
    assert v.oe == pytest.approx((5 / 9) / np.mean(risk), rel=1e-15)
    assert v.events == 3


def test_table_frame_and_groups():
    d = _cohort()
    v = ri.validate(d["risk"], d["event"], d["time"], 5, groups=4)
    assert list(v.table) == ["group", "n", "events", "expected", "observed", "observed_lower",
                             "observed_upper"]
    assert v.table["n"].tolist() == [20, 20, 20, 20]
    assert v.table["group"].tolist() == [1, 2, 3, 4]
    pd = pytest.importorskip("pandas")
    frame = v.to_frame()
    assert isinstance(frame, pd.DataFrame) and len(frame) == 4
    labels = pd.Categorical(np.where(d["risk"] < 0.3, "low", "high"), categories=["low", "high"])
    assert ri.validate(d["risk"], d["event"], d["time"], 5, groups=labels).table["group"].tolist() \
        == ["low", "high"]
    plain = np.where(d["risk"] < 0.3, "low", "high")
    assert ri.validate(d["risk"], d["event"], d["time"], 5, groups=plain).table["group"].tolist() \
        == ["high", "low"]


def test_plot_draws_the_groups_and_the_diagonal(tmp_path):
    pytest.importorskip("matplotlib")
    import matplotlib
    matplotlib.use("Agg")
    d = _cohort()
    ax = ri.validate(d["risk"], d["event"], d["time"], 5, groups=4).plot()
    assert ax.get_xlabel() == "Predicted risk at 5 years"
    ax.figure.savefig(tmp_path / "calibration.png")
    assert (tmp_path / "calibration.png").stat().st_size > 1000


def test_works_without_pandas_and_matplotlib_until_asked():
    code = ("import sys; import riziko_infarktu as ri; "
            "v = ri.validate([0.1, 0.2, 0.3, 0.4] * 10, [1, 0] * 20, [3.0] * 40, 3, groups=2); "
            "assert 'pandas' not in sys.modules and 'matplotlib' not in sys.modules, "
            "sorted(m for m in sys.modules if m.startswith(('pandas', 'matplotlib')))")
    subprocess.run([sys.executable, "-c", code], check=True)


D = _cohort()
R, E, T = D["risk"], D["event"], D["time"]
ROW = np.arange(80)
BAD = [
    ("risk above 1", dict(risk=np.where(ROW == 2, 1.5, R)), ValueError,
     "risk must be a fraction from 0 to 1; row 3 is 1.5"),
    ("event 3", dict(event=np.where(ROW == 1, 3, E)), ValueError,
     "event must be 0, 1 or 2 .death from another cause.; row 2 is 3"),
    ("missing event", dict(event=np.where(ROW == 1, np.nan, E)), ValueError,
     "event must be 0, 1 or 2 .death from another cause.; row 2 is nan"),
    ("negative time", dict(time=np.where(ROW == 3, -1, T)), ValueError,
     "time must not be negative; row 4 is -1"),
    ("missing time", dict(time=np.where(ROW == 3, np.nan, T)), ValueError,
     "time is missing in row 4"),
    ("lengths differ", dict(event=E[1:]), ValueError, "event has 79 values, but risk has 80"),
    ("horizon 0", dict(horizon=0), ValueError, "horizon must be a positive number"),
    ("horizon as text", dict(horizon="5"), TypeError, "horizon must be one number"),
    ("no groups", dict(groups=0), ValueError, "groups must be a whole number"),
    ("half a group", dict(groups=2.5), ValueError, "groups must be a whole number"),
    ("more groups than people", dict(groups=81), ValueError, "groups: 81 groups for 80 people"),
    ("labels of another length", dict(groups=[1, 2] * 20), ValueError, "groups has 40 labels"),
    ("a missing label", dict(groups=np.where(ROW == 5, np.nan, 1.0)), ValueError,
     "groups has a missing label in row 6, which has a risk"),
    ("risk as text", dict(risk=R.astype(str)), TypeError, "risk must be numbers"),
    ("no risk at all", dict(risk=np.full(80, np.nan)), ValueError, "risk is missing in every row"),
    ("horizon beyond follow-up", dict(horizon=50), ValueError,
     "horizon: nobody is followed up to 50 years"),
    ("extend as text", dict(extend="yes"), TypeError, "extend must be True or False"),
    ("mu without sigma", dict(mu=R + 5), ValueError, "mu and sigma go together"),
    ("a missing sigma", dict(mu=R + 5, sigma=np.where(ROW == 6, np.nan, R)), ValueError,
     "row 7 has mu"),
    ("an event at time 0 with the curve",
     dict(event=np.where(ROW == 5, 1, E), time=np.where(ROW == 5, 0, T), mu=R + 5, sigma=R),
     ValueError, "event: row 6 has an event at time 0"),
    ("timedelta times", dict(time=(T * 365).astype("timedelta64[D]")), TypeError,
     "time must be numbers"),
]


@pytest.mark.parametrize("change, error, message", [b[1:] for b in BAD], ids=[b[0] for b in BAD])
def test_bad_input_names_the_argument(change, error, message):
    arguments = dict(risk=R, event=E, time=T, horizon=5, groups=10, **{})
    arguments.update(change)
    with pytest.raises(error, match=message.replace("(", r"\(")):
        ri.validate(**arguments)


def test_an_unused_category_is_an_empty_group():
    pd = pytest.importorskip("pandas")
    groups = pd.Categorical(["a"] * 80, categories=["a", "b"])
    with pytest.raises(ValueError, match="groups: the group 'b' has nobody"):
        ri.validate(R, E, T, 5, groups=groups)


def test_warnings_count_and_name_the_argument():
    with pytest.warns(UserWarning, match="risk is missing in 2 rows; they are left out"):
        v = ri.validate(np.where(ROW < 2, np.nan, R), E, T, 5, groups=4)
    assert v.n == 78 and v.dropped == 2
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        ri.validate(R, (ROW < 5).astype(float), T, 5)
    texts = [str(w.message) for w in caught]
    assert any(t.startswith("event: only 5 events up to the horizon") for t in texts), texts
    with pytest.warns(UserWarning, match="2 risks of exactly 0 or 1 are left out of the Cox"):
        v = ri.validate(np.where(ROW < 2, ROW * 1.0, R), E, T, 5, groups=4)
    assert math.isfinite(v.cox_slope) and v.cox_slope_left_out == 2
    # Without mu and sigma the measures that need the whole curve are NaN.
    assert math.isnan(v.slope) and math.isnan(v.citl) and math.isnan(v.gof_p)


def test_a_group_whose_risk_reaches_one_has_a_nan_p_value_named():
    risk = np.repeat([0.1, 0.5], 6)
    event = np.array([1, 1, 1, 1, 1, 0] + [1] * 6)
    with pytest.warns(UserWarning, match="Nam-D'Agostino test has no value .p = NaN.: the group "
                                         "'high'"):
        v = ri.validate(risk, event, np.arange(1.0, 13), 12, groups=np.repeat(["low", "high"], 6))
    assert math.isnan(v.dn_p)


def test_extend_answers_a_horizon_beyond_follow_up_with_the_last_risk():
    v = ri.validate(R, E, T, 50, extend=True)
    assert v.at_risk == 0 and v.extend
    assert v.observed == ri.validate(R, E, T, float(T.max())).observed


def test_pandas_times_and_groups():
    pd = pytest.importorskip("pandas")
    days = pd.Series(pd.to_timedelta(T * 365, unit="D"))
    for times in (days, pd.Timestamp("2000-01-01") + days):
        with pytest.raises(TypeError, match="time must be numbers of years, not"):
            ri.validate(R, E, times, 5)
    # pd.qcut leaves a label missing exactly where the risk is: those rows are left out.
    risk = pd.Series(np.where(ROW < 2, np.nan, R))
    with pytest.warns(UserWarning, match="risk is missing in 2 rows"):
        v = ri.validate(risk, E, T, 5, groups=pd.qcut(risk, 4))
    assert v.n == 78 and len(v.table["n"]) == 4


def test_without_events_oe_is_zero_from_zero():
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        v = ri.validate(R, np.zeros(80), T, 5, groups=2)
    assert (v.oe, v.oe_lower) == (0, 0) and v.oe_upper > 0
