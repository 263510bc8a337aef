"""The risk report of the Riziko infarktu window for numpy arrays and pandas frames, and the
validation of predicted risks on a cohort.

Every row gets exactly the single-precision numbers that the window shows for that person
(the Framingham coronary heart disease equation of Anderson, Odell, Wilson and Kannel, 1991)
and a status that says why a row has none. The rules are those of the batch tool
``riziko-infarktu-batch``, from the same compiled core.

The report's numbers:

- ``p4`` ... ``p12``: the probability of a coronary event within 4 to 12 years. The time to
  the event has a Weibull distribution: p = 1 - exp(-B^((ln t - mu) / sigma)), mu and sigma
  from the person's risk factors, B the single-precision 2.718282 (2.7182819843...). The
  equation was fitted on people aged 30 to 74 followed for 4 to 12 years.
- ``p10_ideal`` and ``rel_ideal``: the 10-year risk of the *ideal person*, and the person's
  10-year risk as a multiple of it. The ideal person has the same age and sex, and each risk
  factor set to a favourable value only where the person's own is worse: total cholesterol at
  most 180 mg/dl; HDL at least 50 mg/dl for a man (sex code 1), 60 for a woman (any other
  code); systolic pressure at most 110 mm Hg; no smoking, diabetes or LVH. These are the
  comparison values of the program's main window.
- ``avg_pct``, ``rel_avg`` and ``infarct_age``: the *average-risk line*, the average 10-year
  risk in percent of people of an age and sex as the program's windows use it: for women
  0.04 age - 0.98 up to 39 years and 0.5357 age - 19.964 from 40; for men 0.3 age - 6.6 up to
  41 and 0.764 age - 26.043 from 42; never below 0.05 %. The women's lines serve sex code 2
  only. ``rel_avg`` is the person's 10-year risk as a multiple of the average, and
  ``infarct_age`` the age at which the line reaches the person's risk.

:func:`validate` checks predicted risks against a cohort's follow-up (Kaplan-Meier observed
risk, O/E, Nam-D'Agostino, calibration slope, Harrell's C, calibration plot). Cite the
equation as: Anderson KM, Odell PM, Wilson PWF, Kannel WB. Cardiovascular disease risk
profiles. Am Heart J 1991;121:293-298.

>>> import riziko_infarktu as ri
>>> r = ri.report(55, 1, 240, 45, 1, 130, 0, 0)
>>> str(r.status_text()), float(r.p10)
('ok', 0.19199497997760773)
"""

from __future__ import annotations

import collections
import functools
import numbers
import os
import sys
import warnings

import numpy as np

from . import _core, _validation
from ._frame import report_frame
from ._validate import Validation, validate

__all__ = ["Report", "report", "report_frame", "texts", "average_risk", "infarct_age",
           "InputWarning", "STATUS_NAMES", "INPUT_NAMES", "VALUE_NAMES", "TEXT_NAMES",
           "REPORT_HORIZONS", "validate", "Validation", "__version__"]

#: The version of the package, the project's own.
__version__: str = _validation.VERSION

#: The statuses, indexed by their codes: "ok", "no_result", "malformed", "missing:age", ...
STATUS_NAMES: tuple[str, ...] = _core.STATUS_NAMES
#: The eight inputs in the order of report()'s arguments.
INPUT_NAMES: tuple[str, ...] = _core.INPUT_NAMES
#: The ten numbers of a report, as the batch tool names its columns.
VALUE_NAMES: tuple[str, ...] = _core.VALUE_NAMES
#: The window's thirteen result boxes, "txtProbCHD_0" ... "txtCHDRisk".
TEXT_NAMES: tuple[str, ...] = _core.TEXT_NAMES
#: The report's horizons in years, report()'s default: (4, 6, 8, 10, 12).
REPORT_HORIZONS: tuple[int, ...] = _core.REPORT_HORIZONS
# The values that follow the horizons' columns: p10_ideal ... infarct_age.
_OTHER_VALUES = VALUE_NAMES[len(REPORT_HORIZONS):]


class InputWarning(UserWarning):
    """Rows whose inputs look implausible (ages outside 30-74, cholesterol that looks like the
    other unit) or horizons outside the years the equation was fitted on; given once per call
    with the count of rows, as the batch tool gives them. Filter it with the warnings module."""


# This module's advice on the cholesterol warnings, by the core's names of the warnings.
_ADVICE = {"chol_looks_mmol": "; if the data give cholesterol in mmol/l, use chol_unit=\"mmol/l\"",
           "chol_looks_mg_dl": "; if the data give cholesterol in mg/dl, leave chol_unit at \"mg/dl\""}

# Dtypes read in place; any other numeric dtype is converted to float64 first.
_READ_IN_PLACE = {"f8", "f4", "i1", "i2", "i4", "i8", "u1", "u2", "u4", "u8", "b1"}


class Report:
    """The report of many rows: ``status`` (uint8 codes into ``status_names``) and float32
    arrays, one per horizon (``p4 p6 p8 p10 p12`` by default, ``result["p7.5"]`` for 7.5 years),
    then ``p10_ideal avg_pct rel_ideal rel_avg infarct_age``, and with ``parameters=True`` the
    float64 ``mu`` and ``sigma``; all of the broadcast shape of the inputs, NaN where the status
    is not "ok". ``value_names`` lists them in order; each is an attribute too where its name
    allows.

    >>> r = report([55, 55], [1, 2], 240, [45, float("nan")], 1, 130, 0, 0)
    >>> r.status_text().tolist()
    ['ok', 'missing:hdl']
    >>> r.value_names[:6]
    ('p4', 'p6', 'p8', 'p10', 'p12', 'p10_ideal')
    """

    __slots__ = ("status", "_values", "index")
    status_names: tuple[str, ...] = STATUS_NAMES

    def __init__(self, status: np.ndarray, values: dict[str, np.ndarray], index=None) -> None:
        self.status = status
        self._values = values
        #: The index of the pandas Series given, for a one-dimensional report; else None.
        self.index = index

    @property
    def value_names(self) -> tuple[str, ...]:
        """The names of the value arrays, in the order of report_frame()'s columns."""
        return tuple(self._values)

    def __getattr__(self, name: str) -> np.ndarray:
        try:
            return object.__getattribute__(self, "_values")[name]
        except KeyError:
            raise AttributeError(f"the report has no {name!r}; it has {', '.join(self._values)}") \
                from None

    def __getitem__(self, name: str) -> np.ndarray:
        """An array by name: "status", "p7.5", "p10_ideal", "mu" ..."""
        if name == "status":
            return self.status
        try:
            return self._values[name]
        except KeyError:
            raise KeyError(f"the report has no {name!r}; it has status, "
                           f"{', '.join(self._values)}") from None

    def __dir__(self):
        return sorted(set(super().__dir__()) | {n for n in self._values if n.isidentifier()})

    def status_text(self) -> np.ndarray:
        """The status of every row as text, e.g. array(['ok', 'missing:hdl'])."""
        return np.asarray(STATUS_NAMES)[self.status]

    @property
    def ok(self) -> np.ndarray:
        """True where the row has its numbers."""
        return self.status == 0

    def __len__(self) -> int:
        return len(self.status)

    def columns(self) -> dict[str, np.ndarray]:
        """The report as named one-dimensional columns: "status" as text, then the numbers."""
        columns = {"status": self.status_text().reshape(-1)}
        for name, values in self._values.items():
            columns[name] = values.reshape(-1)
        return columns

    def to_frame(self):
        """The report as a pandas DataFrame: a Categorical "status" of every status name, so
        that counts of several reports line up, then the numbers as float32. Its index is that
        of the Series given to report(), so that ``frame.join(result)`` pairs each row with its
        own; a range otherwise."""
        import pandas as pd

        columns = self.columns()
        codes = self.status.reshape(-1)
        columns["status"] = pd.Categorical.from_codes(codes, categories=list(STATUS_NAMES))
        return pd.DataFrame(columns, index=self.index)

    def __iter__(self):
        """The rows, each a named tuple of the columns; so pd.DataFrame(report) works too
        (to_frame() is faster)."""
        columns = self.columns()
        row = _row_type(tuple(columns))
        return (row(*values) for values in zip(*(c.tolist() for c in columns.values())))

    def __repr__(self) -> str:
        return f"<riziko_infarktu.Report of {self.status.size} rows, {int(np.count_nonzero(self.ok))} ok>"


@functools.lru_cache(maxsize=None)
def _row_type(names: tuple[str, ...]):
    # A horizon's name such as "p7.5" is no identifier: renamed for the attributes, but _fields
    # keeps the report's own names, which pandas and _asdict() read.
    row = collections.namedtuple("ReportRow", names, rename=True)
    row._fields = names
    return row


def _numbers(name: str, value, cells=None) -> np.ndarray:
    """An input as a numpy array of numbers, NaN for a missing value; pandas objects through
    their own conversion, so that pd.NA becomes NaN, and masked values NaN too. With `cells`
    (decimal comma, missing codes), text cells are read by the batch tool's rules."""
    if type(value).__module__.partition(".")[0] == "pandas" and hasattr(value, "to_numpy"):
        dtype = getattr(value, "dtype", None)
        if isinstance(dtype, np.dtype) and dtype.kind in "biuf":
            value = value.to_numpy()  # numpy's own numbers: read in place, not copied
        elif isinstance(dtype, np.dtype) and dtype.kind in "mM":
            pass  # refused below, by its dtype
        elif getattr(dtype, "kind", None) in ("O", "S", "U"):
            value = value.to_numpy()  # text ("string", object) cells: read one by one below
        else:
            try:
                value = value.to_numpy(dtype=np.float64, na_value=np.nan)
            except (TypeError, ValueError):
                value = value.to_numpy()  # objects, pd.NA among them: read one by one below
    if isinstance(value, np.ma.MaskedArray):
        mask = np.ma.getmaskarray(value)
        value = np.where(mask, np.nan, np.ma.getdata(value).astype(np.float64)) if mask.any() \
            else np.ma.getdata(value)
    array = np.asarray(value)
    if array.dtype.kind in "biuf":
        if array.dtype.str[1:] in _READ_IN_PLACE and array.dtype.isnative:
            return array
        return array.astype(np.float64)
    if cells is not None and array.dtype.kind == "U":
        array = array.astype(object)
    if array.dtype.kind == "O":
        if cells is not None and any(isinstance(x, str) for x in array.flat):
            return _texts_as_numbers(name, array, cells)
        return _objects_as_numbers(name, array)
    raise TypeError(f"{name}: expected numbers, got dtype {array.dtype}")


def _texts_as_numbers(name: str, array: np.ndarray, cells) -> np.ndarray:
    # Text cells by the core's rules, as the batch tool reads them: its missing codes, a
    # decimal comma where asked for, and no exponent, underscore or other digits than 0-9; a
    # cell that is no number carries the core's mark to the status not_a_number.
    decimal_comma, na = cells
    flat = array.reshape(-1)
    out = np.empty(flat.size, dtype=np.float64)
    text = np.fromiter((isinstance(x, str) for x in flat), dtype=bool, count=flat.size)
    labels, index = np.unique(flat[text].astype(str), return_inverse=True)
    values = _core.cell_numbers(list(labels), INPUT_NAMES.index(name), decimal_comma, na)
    out[text] = values[index.reshape(-1)]
    out[~text] = _objects_as_numbers(name, flat[~text])
    return out.reshape(array.shape)


def _objects_as_numbers(name: str, array: np.ndarray) -> np.ndarray:
    # None and, when pandas is in use, pd.NA are missing values. Every other object must be a
    # real number: a date or a duration would otherwise pass as a count of days.
    missing = np.equal(array, None)
    pandas = sys.modules.get("pandas")
    if pandas is not None:
        missing |= np.asarray(pandas.isna(array), dtype=bool)
    others = array[~missing]
    odd = next((x for x in others.flat if not isinstance(x, (numbers.Real, np.bool_))), None)
    if odd is not None:
        raise TypeError(f"{name}: expected numbers, got {type(odd).__name__} {odd!r}")
    return np.where(missing, np.nan, array).astype(np.float64)


def _series_index(named: dict[str, object]):
    """The index of the pandas Series among the inputs, or None when there are none. Series
    with different indexes are refused: paired by position, they would give each row another
    row's values."""
    found = None
    for name, value in named.items():
        if type(value).__module__.partition(".")[0] != "pandas" or getattr(value, "ndim", 0) != 1 \
                or not hasattr(value, "index"):
            continue
        if found is None:
            found = (name, value.index)
        elif not value.index.equals(found[1]):
            raise ValueError(f"{found[0]} and {name} are Series with different indexes, which "
                             "would pair rows by position; align them first (e.g. take both "
                             "from one DataFrame, or use .reset_index(drop=True) on both)")
    return None if found is None else found[1]


def _result_index(index, shape: tuple[int, ...]):
    """The Series' index for a result of `shape`, when it is one-dimensional and as long."""
    return index if index is not None and len(shape) == 1 and shape[0] == len(index) else None


def _broadcast(named: dict[str, object], cells=None) -> tuple[tuple[int, ...], list[np.ndarray]]:
    """The broadcast shape, and each input as a one-dimensional array of its rows or of one
    value; one-dimensional inputs are never copied."""
    arrays = {name: _numbers(name, value, cells) for name, value in named.items()}
    try:
        shape = np.broadcast_shapes(*(a.shape for a in arrays.values()))
    except ValueError:
        shapes = ", ".join(f"{name} {a.shape}" for name, a in arrays.items())
        raise ValueError(f"the inputs do not broadcast together: {shapes}") from None
    columns = [a.reshape(1) if a.size == 1 else np.broadcast_to(a, shape).reshape(-1)
               for a in arrays.values()]
    return shape, columns


def _options(chol_unit: str, window_rules: bool, sex_codes):
    if not isinstance(chol_unit, str) or chol_unit not in _core.CHOL_UNITS:
        names = " or ".join(map(repr, _core.CHOL_UNIT_NAMES))
        raise ValueError(f"chol_unit: expected {names}, got {chol_unit!r}")
    if not isinstance(window_rules, (bool, np.bool_)):
        # A string such as "no" would be true: only a bool says which rules are meant.
        raise TypeError(f"window_rules: expected True or False, got {window_rules!r}")
    try:
        male, female = sex_codes
    except (TypeError, ValueError):
        raise ValueError(f"sex_codes: expected two codes (MALE, FEMALE), got {sex_codes!r}") from None
    for code in (male, female):
        if not isinstance(code, (str, int, float, np.integer, np.floating)) or isinstance(code, bool):
            raise ValueError(f"sex_codes: expected numbers or strings, got {sex_codes!r}")
    return _core.CHOL_UNITS[chol_unit], bool(window_rules), _core.sex_codes(male, female)


def _cells(dec, na) -> tuple[bool, list[str]]:
    """The text cells' rules: the decimal separator and the data's own missing codes."""
    if dec not in (".", ","):
        raise ValueError(f"dec: expected '.' or ',', got {dec!r}")
    codes = [na] if isinstance(na, str) else list(na)
    if not all(isinstance(code, str) for code in codes):
        raise TypeError(f"na: expected strings, such as ('-9', 'unknown'), got {na!r}")
    return dec == ",", codes


def _labels(value) -> tuple[list, np.ndarray] | None:
    """A sex column held as text: its distinct labels (None for missing) and each row's index
    into them; None for a column of numbers. A Categorical is matched by its labels, never by
    its integer codes."""
    categorical = getattr(value, "cat", None) if hasattr(value, "dtype") else None
    if categorical is not None or type(value).__name__ == "Categorical":
        cat = categorical if categorical is not None else value
        labels = [str(c) for c in cat.categories] + [None]
        codes = np.asarray(cat.codes, dtype=np.int64)
        return labels, np.where(codes < 0, len(labels) - 1, codes)
    if isinstance(value, str):
        return [value], np.zeros(1, dtype=np.int64)
    array = np.asarray(value.to_numpy() if hasattr(value, "to_numpy") else value)
    if array.dtype.kind in "US":
        array = array.astype(object)
    if array.dtype.kind != "O" or not any(isinstance(x, str) for x in array.flat):
        return None
    pandas = sys.modules.get("pandas")
    missing = np.equal(array, None)
    if pandas is not None:
        missing |= np.asarray(pandas.isna(array), dtype=bool)
    if not all(isinstance(x, str) for x in array[~missing].flat):
        raise TypeError("sex: expected labels that are all strings, or numbers, not a mix")
    labels, index = np.unique(np.where(missing, "", array).astype(str), return_inverse=True)
    labels = list(labels) + [None]
    return labels, np.where(missing, len(labels) - 1, index.reshape(array.shape))


def _inputs(named: dict[str, object], chol_unit, window_rules, sex_codes):
    """The inputs with sex as the core's numbers, and the core's reading options."""
    mmol, window, codes = _options(chol_unit, window_rules, sex_codes)
    words, male, female, male_text, female_text = codes
    labels = _labels(named["sex"])
    if labels is None:
        if words:
            raise ValueError(f"sex_codes: the words {tuple(sex_codes)!r} need sex as labels "
                             "(strings or a Categorical), but sex holds numbers")
        return named, (mmol, window, male, female)
    names, index = labels
    values = _core.sex_label_values(names, male_text, female_text, window)
    return {**named, "sex": values[index]}, (mmol, window, 1.0, 2.0)


def _threads(threads) -> int:
    most = _core.MAX_THREADS
    if threads is None:
        cores = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count()
        return min(cores or 1, most)
    if isinstance(threads, (bool, np.bool_)) or not isinstance(threads, (int, np.integer)):
        raise TypeError(f"threads: expected a whole number from 1 to {most}, got {threads!r}")
    if not 1 <= threads <= most:
        raise ValueError(f"threads: expected a whole number from 1 to {most}, got {threads!r}")
    return int(threads)


def _horizons(horizons) -> tuple[list[float], list[str]]:
    """The horizons as floats and their column names, checked; warns of any outside the years
    the equation was fitted on."""
    values = [horizons] if np.ndim(horizons) == 0 else list(np.asarray(horizons, dtype=object).flat)
    if not values:
        raise ValueError("horizons: expected at least one number of years")
    for value in values:
        if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Real):
            raise TypeError(f"horizons: expected numbers of years, got {value!r}")
        if not _core.is_horizon(float(value)):
            raise ValueError(f"horizons: expected positive numbers of years, got {value!r}")
    years = [float(v) for v in values]
    names = [_core.horizon_column_name(y) for y in years]
    twice = next((n for i, n in enumerate(names) if n in names[:i]), None)
    if twice is not None:
        raise ValueError(f"horizons: {twice[1:]} years is given twice")
    outside = _core.horizons_outside_fit_text(years)
    if outside:
        warnings.warn(outside, InputWarning, stacklevel=_callers_level())
    return years, names


def _callers_level() -> int:
    """warnings.warn's stacklevel for the caller's code outside this package, so that a
    warning of report_frame() points at its call as one of report() does."""
    level, frame = 1, sys._getframe(1)
    while frame is not None and frame.f_globals.get("__name__", "").partition(".")[0] == __name__:
        frame = frame.f_back
        level += 1
    return level


def _warn_rows(counts) -> None:
    """The core's warnings of the rows, once each with its count of rows."""
    for index, (name, rows) in enumerate(zip(_core.ROW_WARNING_NAMES, counts)):
        if rows:
            warnings.warn(_core.row_warning_line(index, rows) + _ADVICE.get(name, ""),
                          InputWarning, stacklevel=_callers_level())


def report(age, sex, tc, hdl, smoking, sbp, diabetes, lvh, *, chol_unit="mg/dl",
           window_rules=False, sex_codes=(1, 2), horizons=REPORT_HORIZONS, parameters=False,
           threads=None, dec=".", na=()) -> Report:
    """The window's report for every row of the eight inputs.

    The inputs are numpy arrays of any numeric dtype, pandas Series (nullable integers with
    pd.NA included), lists or scalars, broadcast together as numpy broadcasts. Each value is
    read by the batch tool's rules: NaN or pd.NA is "missing:NAME"; a fraction is rounded to an
    integer, halves to even, as the window rounds; outside -32768..32767 is
    "out_of_range:NAME", and so is a sex other than the two ``sex_codes`` or a smoking,
    diabetes or lvh other than 0 and 1 (``window_rules=True`` takes any integer, as the window
    does); an age, tc, hdl or sbp below 1 is "below_one:NAME"; "no_result" when the equation has
    no finite result. Text cells (``dtype=str``, a "string" column) are read as the batch tool
    reads its cells: a whole number or decimal, ``dec`` its separator ("." or ","); empty,
    "NA", ".", ".a" to ".z", "#N/A", "<NA>" and the codes in ``na`` (e.g. ``na=["-9"]``) are
    "missing:NAME"; any other text, "5e1" and "5_5" among them, is "not_a_number:NAME". ``chol_unit="mmol/l"`` multiplies tc and hdl by 38.67 first. Rows aged
    outside 30-74, or whose cholesterol looks like the other unit, raise one InputWarning per
    call with their count.

    ``horizons`` are the years of the probability columns, named "p" and the number ("p4",
    "p7.5"); any positive number of years, whole years giving the window's bits. The equation
    was fitted on 4 to 12 years of follow-up: a horizon outside raises an InputWarning.
    ``parameters=True`` adds each row's ``mu`` and ``sigma`` (float64), from which the
    probability within t years is, as the core computes it in double precision,
    ``p = 1 - exp(-(2.718282 ** ((log(t) - mu) / sigma)))``, where the base is the single
    precision 2.718282 (2.7182819843...), not e.

    The work runs without the GIL on ``threads`` threads, 1 to 1024 (default: every core this
    process may use), and makes no Python object per row. Ctrl-C stops it within a fraction of
    a second with KeyboardInterrupt.

    >>> r = report(age=[55, 60, 55], sex=[1, 2, 3], tc=240, hdl=45, smoking=1, sbp=130,
    ...            diabetes=0, lvh=0)
    >>> r.status_text().tolist()
    ['ok', 'ok', 'out_of_range:sex']
    >>> r.p10
    array([0.19199498, 0.15330231,        nan], dtype=float32)
    >>> r = report(55, 1, 240, 45, 1, 130, 0, 0, horizons=[7.5], parameters=True)
    >>> float(r["p7.5"]), round(float(r.mu), 6), round(float(r.sigma), 6)
    (0.14320631325244904, 3.685166, 0.894535)
    """
    given = dict(age=age, sex=sex, tc=tc, hdl=hdl, smoking=smoking, sbp=sbp, diabetes=diabetes,
                 lvh=lvh)
    index = _series_index(given)
    named, rules = _inputs(given, chol_unit, window_rules, sex_codes)
    if not isinstance(parameters, (bool, np.bool_)):
        raise TypeError(f"parameters: expected True or False, got {parameters!r}")
    count = _threads(threads)
    years, horizon_names = _horizons(horizons)
    shape, columns = _broadcast(named, _cells(dec, na))
    rows = int(np.prod(shape, dtype=np.int64))
    status = np.empty(rows, dtype=np.uint8)
    values = {name: np.empty(rows, dtype=np.float32) for name in horizon_names + list(_OTHER_VALUES)}
    weibull = {name: np.empty(rows, dtype=np.float64) if parameters else None
               for name in ("mu", "sigma")}
    # The report's own p4 ... p12 are outputs only as horizons.
    outputs = [values.get(name) if name in _OTHER_VALUES else None for name in VALUE_NAMES]
    counts = _core.report(columns, status, outputs, *rules, count, years,
                          [values[name] for name in horizon_names], weibull["mu"], weibull["sigma"])
    _warn_rows(counts)
    if parameters:
        values.update(weibull)
    return Report(status.reshape(shape), {n: v.reshape(shape) for n, v in values.items()},
                  _result_index(index, shape))


def texts(age, sex, tc, hdl, smoking, sbp, diabetes, lvh, *, decimal=",", chol_unit="mg/dl",
          window_rules=False, sex_codes=(1, 2), dec=".", na=()) -> dict[str, np.ndarray]:
    """The window's thirteen result texts for every row, by box name ("txtProbCHD_0" ...
    "txtProbCHD_9", "txtVorlek", "txtAge2", "txtCHDRisk"), each an object array of str of the
    inputs' broadcast shape, None where the row is not ok (with Series among the inputs, pandas
    Series with their index). Inputs and options as for report();
    ``decimal`` is the decimal separator of the texts, "," or "."; ``dec`` that of text inputs.

    >>> t = texts([55, 55], [1, 1], 240, [45, 0], 1, 130, 0, 0)
    >>> t["txtProbCHD_3"].tolist(), t["txtVorlek"].tolist()
    (['19,2 %', None], ['59,2 let  ', None])
    """
    if decimal not in (",", "."):
        raise ValueError(f"decimal: expected ',' or '.', got {decimal!r}")
    given = dict(age=age, sex=sex, tc=tc, hdl=hdl, smoking=smoking, sbp=sbp, diabetes=diabetes,
                 lvh=lvh)
    index = _series_index(given)
    named, rules = _inputs(given, chol_unit, window_rules, sex_codes)
    shape, columns = _broadcast(named, _cells(dec, na))
    rows = int(np.prod(shape, dtype=np.int64))
    lists = _core.texts(columns, rows, *rules, decimal)
    index = _result_index(index, shape)
    result = {}
    for name, values in zip(TEXT_NAMES, lists):
        column = np.empty(rows, dtype=object)
        column[:] = values
        result[name] = column.reshape(shape)
        if index is not None:
            import pandas as pd

            result[name] = pd.Series(result[name], index=index, name=name)
    return result


def _conversion(convert, number_name: str, number, female) -> np.ndarray:
    shape, (numbers, flags) = _broadcast({number_name: number, "female": female})
    # A sex column passed by habit (1 and 2) would give the men the women's lines.
    odd = flags[~np.isnan(flags) & (flags != 0) & (flags != 1)] if flags.dtype.kind == "f" \
        else flags[(flags != 0) & (flags != 1)]
    if odd.size:
        raise ValueError(f"female: expected True/False or 0/1, got {odd[0].item()!r}; for a sex column "
                         "coded 1 and 2, give sex == 2")
    out = np.empty(int(np.prod(shape, dtype=np.int64)), dtype=np.float32)
    convert(numbers, flags, out)
    return out.reshape(shape)


def average_risk(age, female) -> np.ndarray:
    """The infarct-age window's average 10-year risk in percent (float32) for an age, as the
    window shows it for ages 20 to 75; NaN for any other age or a missing one. ``female``
    selects the women's lines; both broadcast.

    >>> average_risk([20, 55, 80], False)
    array([ 0.05 , 15.977,    nan], dtype=float32)
    """
    return _conversion(_core.average_risk, "age", age, female)


def infarct_age(pct, female) -> np.ndarray:
    """The infarct-age window's infarct age (float32 years) for a risk in percent, read as a
    single and capped at 35 as the window caps it; NaN for a missing percentage. ``female``
    selects the women's lines; both broadcast.

    >>> infarct_age([0.5, 20, 50], True)
    array([ 37.      ,  74.601456, 102.6022  ], dtype=float32)
    """
    return _conversion(_core.infarct_age, "pct", pct, female)
