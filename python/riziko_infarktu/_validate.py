"""Validation of predicted risks against a cohort's follow-up: the compiled core's statistics,
worded for Python. pandas and matplotlib are imported only for a frame or a plot."""

from __future__ import annotations

import numbers
import sys
import warnings
from dataclasses import dataclass, field
from collections.abc import Sequence
from typing import Any

import numpy as np

from . import _validation

__all__ = ["Validation", "validate"]

_TABLE_COLUMNS = ("group", "n", "events", "expected", "observed", "observed_lower",
                  "observed_upper")


@dataclass(frozen=True)
class Validation:
    """The figures of :func:`validate`.

    ``oe`` is the Kaplan-Meier risk at the horizon over the mean predicted risk, with its 95 %
    interval ``oe_lower`` to ``oe_upper``; ``intercept`` is ln(O/E); ``slope`` the Cox
    coefficient of ln(-ln(1 - risk)); ``dn_chisq``, ``dn_df`` and ``dn_p`` the Nam-D'Agostino
    test; ``c`` Harrell's C with its interval, follow-up cut at the horizon. ``table`` holds a
    row per group, as columns: ``group n events expected observed observed_lower
    observed_upper``.
    """

    horizon: float
    n: int
    events: int
    dropped: int
    observed: float
    observed_lower: float
    observed_upper: float
    expected: float
    oe: float
    oe_lower: float
    oe_upper: float
    c: float
    c_lower: float
    c_upper: float
    c_se: float
    dn_chisq: float
    dn_df: int
    dn_p: float
    slope: float
    slope_se: float
    intercept: float
    table: dict[str, np.ndarray] = field(repr=False)

    def to_frame(self) -> Any:
        """The table as a pandas DataFrame, a row per group."""
        import pandas as pd

        return pd.DataFrame({name: self.table[name] for name in _TABLE_COLUMNS})

    def plot(self, ax: Any = None) -> Any:
        """The calibration plot: observed against predicted risk by group, with the 95 %
        intervals of the observed risk and the diagonal. Gives the matplotlib Axes."""
        import matplotlib.pyplot as plt

        if ax is None:
            _, ax = plt.subplots(figsize=(5, 5))
        t = self.table
        top = float(np.nanmax(np.concatenate([t["expected"], t["observed_upper"]])))
        limit = top * 1.05 if np.isfinite(top) and top > 0 else 1.0
        ax.plot([0, limit], [0, limit], linestyle="--", color="0.4", linewidth=1)
        ax.errorbar(t["expected"], t["observed"],
                    yerr=[t["observed"] - t["observed_lower"], t["observed_upper"] - t["observed"]],
                    fmt="o", color="black", capsize=3)
        ax.set_xlim(0, limit)
        ax.set_ylim(0, limit)
        ax.set_aspect("equal")
        ax.set_xlabel(f"Predicted risk at {self.horizon:g} years")
        ax.set_ylabel("Observed risk (Kaplan-Meier)")
        ax.set_title("Calibration")
        ax.text(0.03, 0.97, f"O/E {self.oe:.2f} ({self.oe_lower:.2f} to {self.oe_upper:.2f})\n"
                f"slope {self.slope:.2f}, C {self.c:.3f}", transform=ax.transAxes, va="top")
        return ax


def validate(risk: Any, event: Any, time: Any, horizon: float,
             groups: int | Sequence[Any] | Any = 10) -> Validation:
    """Check predicted risks at ``horizon`` years against each person's event (0/1) and
    follow-up ``time`` in years.

    ``groups`` is a number of quantile groups of risk (ordered by risk, ties in input order,
    sizes differing by at most one) or a label per person (a pandas Categorical keeps its
    categories' order, other labels are sorted). Follow-up beyond the horizon is cut there;
    follow-up that ends before it is censored. Rows whose risk is missing are left out with a
    warning.

    Six people are too few for reliable figures, and validate() warns so:

    >>> import warnings
    >>> with warnings.catch_warnings(record=True) as caught:
    ...     warnings.simplefilter("always")
    ...     v = validate([0.30, 0.20, 0.25, 0.10, 0.10, 0.15], [1, 0, 1, 1, 0, 1],
    ...                  [2, 5, 5, 7, 9, 12], 10, groups=1)
    >>> [str(w.message).split(":")[0] for w in caught]
    ['event', 'groups']
    >>> round(v.c, 4)
    0.8636
    """
    risk = _column("risk", risk)
    event = _column("event", event)
    time = _column("time", time)
    for name, values in (("event", event), ("time", time)):
        if values.size != risk.size:
            raise ValueError(f"{name} has {values.size} values, but risk has {risk.size}; "
                             "give one per person")
    if isinstance(horizon, bool) or not isinstance(horizon, numbers.Real):
        raise TypeError(f"horizon must be one number of years, not {type(horizon).__name__}")
    index, count, labels, quantiles = _groups(groups, risk.size)
    result = _validation.validate(risk, event, time, float(horizon), index, count)
    if result["fault"]:
        raise ValueError(_fault_message(result, risk, event, time, labels, quantiles, count))
    _warn(result)
    table = {"group": np.asarray(labels[:len(result["table"]["n"])]), **result["table"]}
    for count in ("n", "events"):
        table[count] = table[count].astype(np.int64)
    figures = {name: result[name] for name in Validation.__dataclass_fields__
               if name not in ("horizon", "table")}
    return Validation(horizon=float(horizon), table=table, **figures)


def _column(name: str, value: Any) -> np.ndarray:
    if type(value).__module__.partition(".")[0] == "pandas" and hasattr(value, "to_numpy"):
        try:
            value = value.to_numpy(dtype=np.float64, na_value=np.nan)
        except (TypeError, ValueError) as error:
            raise TypeError(f"{name} must be numbers: {error}") from None
    array = np.asarray(value)
    if array.ndim != 1:
        array = array.reshape(-1) if array.ndim == 0 else array
        if array.ndim != 1:
            raise ValueError(f"{name} must be one-dimensional")
    if array.dtype.kind == "O":
        missing = np.equal(array, None)
        odd = next((x for x in array[~missing] if not isinstance(x, (numbers.Real, np.bool_))),
                   None)
        if odd is not None:
            raise TypeError(f"{name} must be numbers, got {type(odd).__name__} {odd!r}")
        return np.where(missing, np.nan, array).astype(np.float64)
    if array.dtype.kind not in "biuf":
        raise TypeError(f"{name} must be numbers, not dtype {array.dtype}")
    return np.ascontiguousarray(array, dtype=np.float64)


def _groups(groups, rows: int):
    """The core's grouping: (None, count) for quantile groups, else each row's 0-based group."""
    if np.ndim(groups) == 0:
        if isinstance(groups, bool) or not isinstance(groups, numbers.Real) \
                or groups != int(groups) or groups < 1:
            raise ValueError("groups must be a whole number of groups (1 or more) or a label "
                             "per person")
        count = int(groups)
        return None, count, list(range(1, count + 1)), True
    categories = getattr(getattr(groups, "cat", groups), "categories", None)
    codes = getattr(getattr(groups, "cat", groups), "codes", None)
    if categories is not None and codes is not None:
        labels, index = list(categories), np.asarray(codes, dtype=np.int64)
        if (index < 0).any():
            raise ValueError(f"groups has a missing label in row {int(np.argmax(index < 0)) + 1}")
    else:
        values = np.asarray(groups)
        missing = _missing(values)
        if missing.any():
            raise ValueError(f"groups has a missing label in row {int(np.argmax(missing)) + 1}")
        unique, index = np.unique(values, return_inverse=True)
        labels, index = list(unique), index.astype(np.int64)
    if index.size != rows:
        raise ValueError(f"groups has {index.size} labels, but risk has {rows} values; give one "
                         "per person")
    return index, len(labels), labels, False


def _missing(values: np.ndarray) -> np.ndarray:
    if values.dtype.kind == "f":
        return np.isnan(values)
    if values.dtype.kind == "O":
        pandas = sys.modules.get("pandas")
        missing = np.equal(values, None)
        if pandas is not None:
            missing |= np.asarray(pandas.isna(values), dtype=bool)
        return missing
    return np.zeros(values.shape, dtype=bool)


def _fault_message(result, risk, event, time, labels, quantiles, count) -> str:
    row = result["fault_row"]
    fault = result["fault"]
    if fault == "risk_out_of_range":
        return f"risk must be a fraction from 0 to 1; row {row + 1} is {risk[row]:g}"
    if fault == "event_not_binary":
        return f"event must be 0 or 1; row {row + 1} is {event[row]:g}"
    if fault == "time_missing":
        return f"time is missing in row {row + 1}"
    if fault == "time_negative":
        return f"time must not be negative; row {row + 1} is {time[row]:g}"
    if fault == "horizon_not_positive":
        return "horizon must be a positive number of years"
    if fault == "group_empty":
        if quantiles:
            people = int(np.count_nonzero(~np.isnan(risk)))
            return f"groups: {count} groups for {people} people with a risk; some would be empty"
        return f"groups: the group {labels[row]!r} has nobody with a risk"
    if fault == "no_people":
        return "risk is missing in every row"
    return f"validation failed: {fault}"


def _warn(result) -> None:
    if result["dropped"]:
        warnings.warn(f"risk is missing in {result['dropped']} rows; they are left out",
                      stacklevel=3)
    if result["few_events"]:
        warnings.warn(f"event: only {result['events']} events up to the horizon; with fewer "
                      f"than {_validation.FEW_EVENTS} the figures are unreliable", stacklevel=3)
    if result["dn_df"] == 0:
        warnings.warn("groups: too few events for a Nam-D'Agostino test (groups with fewer "
                      "than 5 events are merged, and one group was left)", stacklevel=3)
    if np.isnan(result["slope"]):
        warnings.warn("risk: a risk of exactly 0 or 1 has no calibration slope "
                      "(ln(-ln(1 - risk)) is infinite)", stacklevel=3)
