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
            "v = ri.validate([0.1, 0.2, 0.3, 0.4] * 10, [1, 0] * 20, [3.0] * 40, 5, groups=2); "
            "assert 'pandas' not in sys.modules and 'matplotlib' not in sys.modules, "
            "sorted(m for m in sys.modules if m.startswith(('pandas', 'matplotlib')))")
    subprocess.run([sys.executable, "-c", code], check=True)


D = _cohort()
R, E, T = D["risk"], D["event"], D["time"]
ROW = np.arange(80)
BAD = [
    ("risk above 1", dict(risk=np.where(ROW == 2, 1.5, R)), ValueError,
     "risk must be a fraction from 0 to 1; row 3 is 1.5"),
    ("event 2", dict(event=np.where(ROW == 1, 2, E)), ValueError,
     "event must be 0 or 1; row 2 is 2"),
    ("missing event", dict(event=np.where(ROW == 1, np.nan, E)), ValueError,
     "event must be 0 or 1; row 2 is nan"),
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
     "groups has a missing label in row 6"),
    ("risk as text", dict(risk=R.astype(str)), TypeError, "risk must be numbers"),
    ("no risk at all", dict(risk=np.full(80, np.nan)), ValueError, "risk is missing in every row"),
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
    assert any(t.startswith("groups: too few events") for t in texts), texts
    with pytest.warns(UserWarning, match="no calibration slope"):
        assert math.isnan(ri.validate(np.where(ROW == 0, 0.0, R), E, T, 5, groups=4).slope)


def test_without_events_oe_is_zero_from_zero():
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        v = ri.validate(R, np.zeros(80), T, 5, groups=2)
    assert (v.oe, v.oe_lower) == (0, 0) and v.oe_upper > 0
