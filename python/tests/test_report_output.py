"""A report a user can read: pandas frames from report(), and the package's version."""

import re

import numpy as np
import pytest

import riziko_infarktu as ri

pd = pytest.importorskip("pandas")


def _report(**options):
    # A man and a woman of the window's defaults, a missing HDL and a sex code outside the two.
    return ri.report([55, 55, 60, 50], [1, 2, 1, 3], 240, [45, 45, np.nan, 45], 1, 130, 0, 0,
                     **options)


@pytest.mark.parametrize("make", [lambda r: r.to_frame(), pd.DataFrame],
                         ids=["to_frame", "DataFrame"])
@pytest.mark.parametrize("options", [{}, {"horizons": [7.5, 10], "parameters": True}],
                         ids=["report", "other_horizons"])
def test_a_report_becomes_a_frame_with_the_same_numbers(make, options):
    r = _report(**options)
    frame = make(r)
    assert list(frame.columns) == ["status"] + list(r.value_names)
    assert frame["status"].astype(str).tolist() == ["ok", "ok", "missing:hdl", "out_of_range:sex"]
    for name in r.value_names:
        np.testing.assert_array_equal(frame[name].to_numpy(dtype=r[name].dtype), r[name])


def test_to_frame_keeps_every_status_as_a_category():
    frame = _report().to_frame()
    assert list(frame["status"].cat.categories) == list(ri.STATUS_NAMES)
    counts = frame["status"].value_counts()
    assert counts[counts > 0].to_dict() == {"ok": 2, "missing:hdl": 1, "out_of_range:sex": 1}
    assert frame["p10"].dtype == np.float32


def test_the_package_has_a_version():
    assert re.fullmatch(r"\d+\.\d+\.\d+", ri.__version__)
