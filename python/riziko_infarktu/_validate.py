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
    """The figures of :func:`validate`, named as R's ``kvo_validate()`` names them.

    Follow-up is cut at the horizon h: T~ = min(T, h), and an event counts when T <= h.

    * ``n``, ``events``: people with a risk, and events up to h; ``dropped``: rows without a
      risk; ``at_risk``: people followed up to h or beyond; ``censored_before``: people censored
      before h.
    * ``observed`` (``observed_lower``, ``observed_upper``): the Kaplan-Meier risk 1 - S(h)
      with the 95 % interval of R's ``survfit`` (log type, Greenwood's variance).
    * ``expected``: the mean predicted risk; ``oe`` (``oe_lower``, ``oe_upper``): observed over
      expected, with the interval exp(ln(O/E) +- z SE(ln KM)); ``intercept``: ln(O/E).
    * With each person's ``mu`` and ``sigma`` (NaN without them), on the cumulative hazard
      H(t) = B^((ln t - mu) / sigma), B = 2.718282f: ``citl`` (``citl_se``), calibration in the
      large ln(sum d / sum H(T~)) with SE 1 / sqrt(sum d); ``slope`` (``slope_se``), the
      coefficient of x = ln H(h) in the Poisson model d ~ x + offset(ln H(T~) - x), whose null
      is exactly 1 (as R's ``glm``); ``gof_chisq``, ``gof_df``, ``gof_p``, the Poisson group
      test sum (O_g - E_g)^2 / E_g on G df, E_g = sum H(T~) in group g, groups with E_g below 5
      merged with a neighbour.
    * ``cox_slope`` (``cox_slope_se``): the Cox coefficient of x (of ln(-ln(1 - risk)) without
      mu and sigma; risks of 0 or 1 left out and counted in ``cox_slope_left_out``), Efron's
      ties as R's ``coxph``. It has no exact null value under this equation's non-proportional
      hazards: calibrated cohorts give values somewhat above 1.
    * ``dn_chisq``, ``dn_df``, ``dn_p``: the Nam-D'Agostino test in Greenwood's form over the
      groups, groups with fewer than 5 events merged, on G df (Demler, Paynter and Cook, Stat
      Med 2015); a NaN statistic has a NaN p-value.
    * ``c`` (``c_lower``, ``c_upper``, ``c_se``): Harrell's C as R's
      ``concordance(reverse = TRUE)``, with its infinitesimal-jackknife error.
    * ``royston_d`` (``royston_d_se``), ``r2_d``: Royston's D and R^2_D over the same x and
      rows as the Cox slope, as R's ``royston(coxph(...), ties = TRUE, adjust = FALSE)``.
    * ``auc``: the cumulative/dynamic AUC(h), cases those with the event by h weighted by
      1 / G(T-), controls those without it (followed beyond h, weighted by 1 / G(h), or dead of
      another cause by h, by 1 / G(T-)), ties in risk one half; ``brier``: the Brier score at h
      with the same weights (censored before h weigh 0); ``ipa`` = 1 - brier / the Brier
      score of the observed risk given to everyone. G is the reverse Kaplan-Meier in which
      events leave the risk set first at a tied time, as R's ``riskRegression::Score``.
    * ``table``: a row per group, as columns ``group n events expected observed
      observed_lower observed_upper``.

    Competing risks: an ``event`` of 2 is a death from another cause. The observed risks
    (overall, by group and in the Nam-D'Agostino test) are then Aalen-Johansen's cumulative
    incidence, with the infinitesimal-jackknife error and interval of R's ``survfit`` for a
    factor status, and ``competing`` is True; the Poisson measures, the slopes and C treat such
    deaths as censoring. The 1991 risks are net risks (deaths from other causes censored), so
    with many competing deaths O/E falls below 1 for an equation that is right about the net
    risk.
    """

    horizon: float
    extend: bool
    curve: bool
    competing: bool
    n: int
    events: int
    dropped: int
    at_risk: int
    censored_before: int
    observed: float
    observed_lower: float
    observed_upper: float
    expected: float
    oe: float
    oe_lower: float
    oe_upper: float
    intercept: float
    citl: float
    citl_se: float
    slope: float
    slope_se: float
    cox_slope: float
    cox_slope_se: float
    cox_slope_left_out: int
    gof_chisq: float
    gof_df: int
    gof_p: float
    dn_chisq: float
    dn_df: int
    dn_p: float
    c: float
    c_lower: float
    c_upper: float
    c_se: float
    royston_d: float
    royston_d_se: float
    r2_d: float
    auc: float
    brier: float
    ipa: float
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
        ax.text(0.03, 0.97, f"O/E {self.oe:#.3g} ({self.oe_lower:#.3g} to {self.oe_upper:#.3g})\n"
                f"slope {self.slope:#.3g}, C {self.c:#.3g}", transform=ax.transAxes, va="top")
        return ax


def validate(risk: Any, event: Any, time: Any, horizon: float,
             groups: int | Sequence[Any] | Any = 10, *, mu: Any = None, sigma: Any = None,
             extend: bool = False) -> Validation:
    """Check predicted risks at ``horizon`` years against each person's event (0/1, or 2 for a
    death from another cause) and
    follow-up ``time`` in years; see :class:`Validation` for the figures.

    ``risk`` is the risk at the horizon, or a :class:`Report` or ``report_frame`` frame made
    with ``parameters=True``, whose column ``p<horizon>`` (e.g. ``horizons=[10]`` gives
    ``p10``) and ``mu`` and ``sigma`` are taken. ``mu`` and ``sigma`` given with plain risks
    add the measures that need each person's whole curve. ``groups`` is a number of quantile
    groups of risk (ordered by risk, ties in input order, sizes differing by at most one) or a
    label per person (a pandas Categorical, e.g. from ``pd.qcut``, keeps its categories'
    order, other labels are sorted); a label may be missing where the risk is. Follow-up beyond
    the horizon is cut there; follow-up that ends before it is censored. A horizon beyond every
    follow-up is an error unless ``extend=True``, as in R's ``survfit``. Rows whose risk is
    missing are left out with a warning. Times are numbers of years: timedelta and datetime
    values are refused.

    Six people are too few for reliable figures, and validate() warns so:

    >>> import warnings
    >>> with warnings.catch_warnings(record=True) as caught:
    ...     warnings.simplefilter("always")
    ...     v = validate([0.30, 0.20, 0.25, 0.10, 0.10, 0.15], [1, 0, 1, 1, 0, 1],
    ...                  [2, 5, 5, 7, 9, 12], 10, groups=1)
    >>> [str(w.message).split(":")[0] for w in caught]
    ['event']
    >>> round(v.c, 4)
    0.8636
    """
    if isinstance(horizon, bool) or not isinstance(horizon, numbers.Real):
        raise TypeError(f"horizon must be one number of years, not {type(horizon).__name__}")
    if not isinstance(extend, (bool, np.bool_)):
        raise TypeError(f"extend must be True or False, not {type(extend).__name__}")
    from . import _series_index  # Series of different indexes would pair people by position

    _series_index({"risk": risk, "event": event, "time": time, "groups": groups, "mu": mu,
                   "sigma": sigma})
    if _is_report(risk):
        if mu is not None or sigma is not None:
            raise ValueError("mu and sigma: a report brings its own; give them only with an "
                             "array of risks")
        risk, mu, sigma = _report_columns(risk, float(horizon))

    risk = _column("risk", risk)
    event = _column("event", event)
    time = _column("time", time)
    columns = {"event": event, "time": time}
    if (mu is None) != (sigma is None):
        raise ValueError("mu and sigma go together: give both, or neither")
    if mu is not None:
        mu, sigma = _column("mu", mu), _column("sigma", sigma)
        columns.update(mu=mu, sigma=sigma)
    for name, values in columns.items():
        if values.size != risk.size:
            raise ValueError(f"{name} has {values.size} values, but risk has {risk.size}; "
                             "give one per person")
    index, count, labels, quantiles = _groups(groups, risk)
    result = _validation.validate(risk, event, time, float(horizon), index, count, mu, sigma,
                                  bool(extend))
    if result["fault"]:
        raise ValueError(_fault_message(result, risk, event, time, mu, sigma, float(horizon),
                                        labels, quantiles, count))
    _warn(result, labels)
    table = {"group": np.asarray(labels[:len(result["table"]["n"])]), **result["table"]}
    for count in ("n", "events"):
        table[count] = table[count].astype(np.int64)
    figures = {name: result[name] for name in Validation.__dataclass_fields__
               if name not in ("horizon", "extend", "table")}
    return Validation(horizon=float(horizon), extend=bool(extend), table=table, **figures)


def _is_report(value: Any) -> bool:
    """A Report, or a pandas DataFrame such as report_frame() gives."""
    is_frame = type(value).__module__.partition(".")[0] == "pandas" and hasattr(value, "columns")
    return is_frame or (hasattr(value, "value_names") and hasattr(value, "status"))


def _report_columns(report: Any, horizon: float):
    from . import _core

    name = _core.horizon_column_name(horizon) if _core.is_horizon(horizon) else None
    names = list(report.columns) if hasattr(report, "columns") and not hasattr(
        report, "value_names") else ["status", *report.value_names]
    if name not in names:
        raise ValueError(f"risk: the report has no column {name or 'for this horizon'}; make it "
                         f"with horizons=[{horizon:g}]")
    has_curve = "mu" in names and "sigma" in names
    return (report[name], report["mu"] if has_curve else None,
            report["sigma"] if has_curve else None)


def _column(name: str, value: Any) -> np.ndarray:
    if type(value).__module__.partition(".")[0] == "pandas" and hasattr(value, "to_numpy"):
        kind = getattr(getattr(value, "dtype", None), "kind", "")
        if kind and kind in "mM":
            raise TypeError(f"{name} must be numbers of years, not {value.dtype}; convert first, "
                            "e.g. with .dt.days / 365.25")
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


def _groups(groups, risk: np.ndarray):
    """The core's grouping: (None, count) for quantile groups, else each row's 0-based group.
    A label may be missing only where the risk is, as pd.qcut and pd.cut leave it."""
    rows = risk.size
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
        missing = index < 0
    else:
        values = np.asarray(groups)
        missing = _missing(values)
        unique, inverse = np.unique(values[~missing], return_inverse=True)
        index = np.full(values.shape, -1, dtype=np.int64)
        index[~missing] = inverse
        labels = list(unique)
    if index.size != rows:
        raise ValueError(f"groups has {index.size} labels, but risk has {rows} values; give one "
                         "per person")
    unlabelled = missing & ~np.isnan(risk)
    if unlabelled.any():
        raise ValueError(f"groups has a missing label in row {int(np.argmax(unlabelled)) + 1}, "
                         "which has a risk")
    index = np.where(missing, len(labels), index)  # never read: those rows have no risk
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


def _fault_message(result, risk, event, time, mu, sigma, horizon, labels, quantiles,
                   count) -> str:
    row = result["fault_row"]
    fault = result["fault"]
    if fault == "risk_out_of_range":
        return f"risk must be a fraction from 0 to 1; row {row + 1} is {risk[row]:g}"
    if fault == "event_not_binary":
        return (f"event must be 0, 1 or 2 (death from another cause); row {row + 1} is "
                f"{event[row]:g}")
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
    if fault == "event_at_time_zero":
        return f"event: row {row + 1} has an event at time 0, before follow-up began"
    if fault == "horizon_beyond_follow_up":
        longest = float(np.max(time[~np.isnan(risk)]))
        return (f"horizon: nobody is followed up to {horizon:g} years (the longest follow-up is "
                f"{longest:.3g}); give extend=True to take the Kaplan-Meier risk at the last "
                "follow-up")
    if fault == "parameters_missing":
        return (f"mu and sigma must be numbers (sigma above 0) where risk is given; row "
                f"{row + 1} has mu {mu[row]:g} and sigma {sigma[row]:g}")
    return f"validation failed: {fault}"


def _warn(result, labels) -> None:
    if result["dropped"]:
        warnings.warn(f"risk is missing in {result['dropped']} rows; they are left out",
                      stacklevel=3)
    if result["few_events"]:
        warnings.warn(f"event: only {result['events']} events up to the horizon; with fewer "
                      f"than {_validation.FEW_EVENTS} the figures are unreliable", stacklevel=3)
    for test, name in (("gof", "Poisson group test"), ("dn", "Nam-D'Agostino test")):
        if np.isnan(result[f"{test}_chisq"]) and (result["curve"] or test == "dn"):
            group = labels[result[f"{test}_nan_group"]]
            warnings.warn(f"groups: the {name} has no value (p = NaN): the group {group!r} has no "
                          "variance (a risk that reaches 1, or nothing observed or expected)",
                          stacklevel=3)
    if result["cox_slope_left_out"]:
        warnings.warn(f"risk: {result['cox_slope_left_out']} risks of exactly 0 or 1 are left "
                      "out of the Cox slope (ln(-ln(1 - risk)) is infinite)", stacklevel=3)
