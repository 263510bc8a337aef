"""A cohort scored by a Dask cluster of two worker processes, one partition at a time, equals
report_frame on the whole frame, bit for bit."""

import numpy as np
import pandas as pd
import pytest

import riziko_infarktu as ri

dd = pytest.importorskip("dask.dataframe")
distributed = pytest.importorskip("distributed")

# Debian 12's tornado warns inside distributed itself.
pytestmark = pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")

ROWS = 100_000
TIMEOUT = 120  # seconds, for starting the cluster and for the computation each


def cohort():
    rng = np.random.default_rng(2022)
    return pd.DataFrame({
        "RANDID": np.arange(ROWS),
        "SEX": rng.integers(1, 3, ROWS),
        "AGE": rng.integers(30, 75, ROWS),
        "TOTCHOL": pd.array(rng.integers(150, 320, ROWS), dtype="Int64"),
        # HDL of 10 mg/dl at least: lower values look like mmol/l, and report_frame warns so.
        "HDLC": np.where(rng.random(ROWS) < 0.02, np.nan,
                         rng.normal(50, 14, ROWS).round().clip(10, None)),
        "SYSBP": rng.normal(135, 22, ROWS).round(1),
        "CURSMOKE": rng.integers(0, 2, ROWS),
        "DIABETES": rng.integers(0, 2, ROWS),
    })


OPTIONS = dict(columns={"tc": "TOTCHOL", "hdl": "HDLC", "sbp": "SYSBP", "smoking": "CURSMOKE"},
               set={"lvh": 0}, id="RANDID")


def test_partitions_on_two_worker_processes_equal_the_whole_frame():
    df = cohort()
    whole = ri.report_frame(df, **OPTIONS)
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None, timeout=TIMEOUT) as cluster, \
            distributed.Client(cluster, timeout=TIMEOUT) as client:
        parts = dd.from_pandas(df, npartitions=7)
        scored = parts.map_partitions(ri.report_frame, **OPTIONS, meta=whole.iloc[:0])
        future = client.compute(scored)
        result = future.result(timeout=TIMEOUT)
        workers = client.run(lambda: __import__("riziko_infarktu").__file__)
    assert len(workers) == 2
    assert result.index.equals(whole.index)
    assert result["RANDID"].equals(whole["RANDID"])
    assert result["status"].equals(whole["status"])
    assert (whole["status"] == "missing:hdl").any()
    for name in ri.VALUE_NAMES:
        assert result[name].dtype == np.float32
        assert (result[name].to_numpy().view(np.uint32)
                == whole[name].to_numpy().view(np.uint32)).all(), name
