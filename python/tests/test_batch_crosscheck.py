"""The same file through the batch tool and through pandas.read_csv and report_frame gives the
same status and the same bits in every row."""

import os
import subprocess
import warnings

import numpy as np
import pandas as pd
import pytest

import riziko_infarktu as ri

TOOL = os.environ.get("KVO_BATCH_TOOL")


def write_cohort(path, rows=20_000):
    """Numbers as a study exports them: fractions, halves, empty cells, values out of range."""
    rng = np.random.default_rng(1991)
    columns = {
        "ID": np.arange(rows) * 7,
        "Age": rng.integers(15, 95, rows) + rng.choice([0, 0, 0.5, 0.25], rows),
        "SEX": rng.choice([1, 2, 2, 3, 0], rows, p=[0.45, 0.45, 0.04, 0.03, 0.03]),
        "tc": rng.normal(5.7, 1.2, rows).round(2),
        "hdl": rng.normal(1.3, 0.4, rows).round(2),
        "smoking": rng.choice([0, 1, 2], rows, p=[0.6, 0.39, 0.01]),
        "sbp": rng.normal(135, 25, rows).round(1),
        "diabetes": rng.choice([0, 1, 0.5, 1.5], rows, p=[0.85, 0.13, 0.01, 0.01]),
        "lvh": rng.choice([0, 1], rows, p=[0.95, 0.05]),
    }
    frame = pd.DataFrame(columns)
    # Ages as a person types them, the shortest text of the number, as texts() echoes them.
    frame["Age"] = [np.format_float_positional(age, trim="-") for age in frame["Age"]]
    for name in ["Age", "SEX", "tc", "hdl", "smoking", "sbp", "diabetes", "lvh"]:
        frame[name] = frame[name].astype(object)
        frame.loc[rng.random(rows) < 0.01, name] = ""
    frame.loc[rng.random(rows) < 0.002, "sbp"] = 40000
    frame.loc[rng.random(rows) < 0.002, "hdl"] = 0
    frame.to_csv(path, index=False)


@pytest.mark.skipif(not TOOL, reason="KVO_BATCH_TOOL names no batch tool")
def test_the_batch_tool_and_report_frame_agree_bit_for_bit(tmp_path):
    source = tmp_path / "cohort.csv"
    write_cohort(source)
    result = subprocess.run([TOOL, "--quiet", "--texts", "--chol-unit", "mmol", "--id", "ID",
                             str(source)], capture_output=True, text=True)
    assert result.returncode in (0, 1), result.stderr
    from io import StringIO
    tool = pd.read_csv(StringIO(result.stdout), dtype=str, keep_default_na=False)

    # round_trip: pandas' own fast parser is not correctly rounded, the tool's is.
    df = pd.read_csv(source, float_precision="round_trip")
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        ours = ri.report_frame(df, id="ID", chol_unit="mmol/l")
    # The same count of rows aged outside the fitted ages, in the tool's words too.
    age_warnings = [str(w.message) for w in caught if "aged outside" in str(w.message)]
    assert len(age_warnings) == 1
    loud = subprocess.run([TOOL, "--chol-unit", "mmol", str(source)], capture_output=True,
                          text=True)
    assert any(line.endswith(f"warning: {age_warnings[0]}") for line in loud.stderr.splitlines()), \
        loud.stderr

    assert (tool["ID"].astype(int) == ours["ID"]).all()
    assert (tool["status"] == ours["status"].astype(str)).all()
    assert set(tool["status"]) > {"ok", "missing:age", "out_of_range:sex", "below_one:hdl"}
    ok = (tool["status"] == "ok").to_numpy()
    for name in ri.VALUE_NAMES:
        # The tool prints the shortest text that reads back as the same single.
        theirs = np.array([np.float32(text) if text else np.nan for text in tool[name]],
                          dtype=np.float32)
        mine = ours[name].to_numpy()
        assert (theirs[ok].view(np.uint32) == mine[ok].view(np.uint32)).all(), name
        assert np.isnan(theirs[~ok]).all() and np.isnan(mine[~ok]).all(), name
    # The window's texts, the age echo among them.
    texts = ri.texts(*(df[name] for name in ["Age", "SEX", "tc", "hdl", "smoking", "sbp",
                                            "diabetes", "lvh"]), decimal=".", chol_unit="mmol/l")
    for name in ri.TEXT_NAMES:
        assert (tool[name] == [text if text is not None else "" for text in texts[name]]).all(), name
