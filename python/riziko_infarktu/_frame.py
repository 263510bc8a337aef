"""report_frame: the batch tool's column mapping for a pandas DataFrame. pandas is imported
here only when the function is called, so that the module works with numpy alone."""

from __future__ import annotations

import numpy as np

from . import _core

def _found(headers: list[str]) -> str:
    return f"the frame has {_core.headers_shown(headers)}" if headers else \
        "the frame has no columns"


def _find(headers: list[str], wanted: str) -> int | None:
    """The position of the one header that matches `wanted` as the batch tool matches them."""
    position = _core.find_column(headers, wanted)
    if position == -1:
        raise KeyError(f"the frame has the column {wanted!r} twice; {_found(headers)}")
    return position


def _plan(headers: list[str], columns, set) -> dict:
    """Where each input comes from, as the core decides it for the batch tool too; its faults
    worded in report_frame's own arguments."""
    mapped = [(str(name), str(header)) for name, header in dict(columns or {}).items()]
    fixed = dict(set or {})
    plan = _core.plan_columns(headers, mapped, [str(name) for name in fixed])
    if plan["ok"]:
        return plan
    fault, name, input = plan["fault"], plan["name"], plan["input"]
    if fault == "unknown_input":
        argument = "set" if plan["by_set"] else "columns"
        raise KeyError(f"{argument}: unknown input name {name!r} "
                       f"({', '.join(_core.INPUT_NAMES)})")
    if fault == "given_twice":
        raise KeyError(f"{'set' if plan['by_set'] else 'columns'}: {input} is given twice "
                       "(by columns or set); give each input once")
    if fault == "set_beside_column":
        value = list(fixed.values())[plan["set_entry"]]
        raise KeyError(f"set={{{input!r}: {value!r}}}: the frame has a column {input!r} too; "
                       f"give {input} once; {_found(headers)}")
    if fault == "no_column":
        raise KeyError(f"no column {name!r} for {input} (map it with columns={{{input!r}: "
                       f"HEADER}} or give it with set={{{input!r}: VALUE}}); {_found(headers)}")
    if fault == "column_for_two":
        raise KeyError(f"columns: the column {name!r} would feed both {plan['first_input']} and "
                       f"{input}; give each input its own column")
    raise KeyError(f"the frame has the column {name!r} twice; {_found(headers)}")


def _check_set(name: str, value, options: dict) -> None:
    from . import _inputs, STATUS_NAMES  # the package's own reading of the options

    named = dict.fromkeys(_core.INPUT_NAMES, 0.0)
    # The sex beside the value checked is the man's code, a word where the codes are words.
    named["sex"] = tuple(options.get("sex_codes", (1, 2)))[0]
    try:
        named[name] = value if isinstance(value, str) else float(value)
    except (TypeError, ValueError):
        raise ValueError(f"set={{{name!r}: {value!r}}}: not a number") from None
    named, rules = _inputs(named, options.get("chol_unit", "mg/dl"),
                           options.get("window_rules", False), options.get("sex_codes", (1, 2)))
    try:
        number = float(np.asarray(named[name], dtype=np.float64).reshape(-1)[0])
    except (TypeError, ValueError):
        raise ValueError(f"set={{{name!r}: {value!r}}}: not a number") from None
    status = _core.input_status(_core.INPUT_NAMES.index(name), number, *rules)
    if status != 0:
        raise ValueError(f"set={{{name!r}: {value!r}}}: {STATUS_NAMES[status]}")


def report_frame(df, columns=None, set=None, id=None, **options):
    """The window's report for every row of a DataFrame, as the batch tool reports a file.

    The inputs are the columns age, sex, tc, hdl, smoking, sbp, diabetes and lvh, found without
    regard to case or surrounding blanks. ``columns={"tc": "TOTCHOL"}`` takes an input from
    another column, ``set={"lvh": 0}`` gives every row one value, and ``id="RANDID"`` copies a
    column into the result. ``options`` are report()'s (chol_unit, window_rules, sex_codes,
    horizons, parameters, threads, dec, na). A missing column, one that the frame has twice, an input
    given twice, or a set value beside a column of that name is a KeyError that lists the
    frame's columns.

    The result has the frame's index and the columns: the id column (when asked for), then
    ``status`` as a pandas Categorical whose categories are all the statuses, then report()'s
    arrays (by default the ten float32 columns p4 ... infarct_age), NaN where the status is
    not "ok".

    >>> import pandas as pd
    >>> df = pd.DataFrame({"RANDID": [2448, 9428], "SEX": [1, 1], "AGE": [39, 48],
    ...                    "TOTCHOL": [195, 250], "HDLC": [45, pd.NA], "SYSBP": [106, 127.5],
    ...                    "CURSMOKE": [0, 1], "DIABETES": [0, 0]})
    >>> out = report_frame(df, columns={"tc": "TOTCHOL", "hdl": "HDLC", "sbp": "SYSBP",
    ...                    "smoking": "CURSMOKE"}, set={"lvh": 0}, id="RANDID")
    >>> out[["RANDID", "status", "p10"]]
       RANDID       status       p10
    0    2448           ok  0.021638
    1    9428  missing:hdl       NaN
    """
    import pandas as pd

    from . import report, STATUS_NAMES

    headers = [str(h) for h in df.columns]
    plan = _plan(headers, columns, set)
    fixed = list(dict(set or {}).items())
    inputs = {}
    for i, name in enumerate(_core.INPUT_NAMES):
        if plan["set"][i] is not None:
            value = fixed[plan["set"][i]][1]
            _check_set(name, value, options)
            inputs[name] = value if isinstance(value, str) else float(value)
        else:
            inputs[name] = df.iloc[:, plan["column"][i]]

    out = {}
    # The id column is checked before the report, so that a wrong one warns about no row.
    if id is not None:
        position = _find(headers, str(id))
        if position is None:
            raise KeyError(f"no column {id!r} for id; {_found(headers)}")
        name = df.columns[position]
        if _core.names_a_report_column(str(name), False):
            raise ValueError(f"id: the column {name!r} has the name of a column of the result; "
                             "rename it first")
        out[name] = df.iloc[:, position].array  # its own dtype, no alignment
    result = report(**inputs, **options)
    out["status"] = pd.Categorical.from_codes(result.status, categories=list(STATUS_NAMES))
    for name in result.value_names:
        out[name] = result[name]
    return pd.DataFrame(out, index=df.index)
