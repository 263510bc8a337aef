from collections.abc import Mapping, Sequence
from typing import Any, Literal, Union

import numpy as np
import numpy.typing as npt

from ._validate import Validation as Validation, validate as validate

# Numbers of any numeric dtype: numpy arrays, pandas Series (pd.NA included), lists, scalars.
_Numbers = Union[npt.ArrayLike, Any]
_CholUnit = Literal["mg/dl", "mmol/l", "mg", "mmol"]

STATUS_NAMES: tuple[str, ...]
INPUT_NAMES: tuple[str, ...]
VALUE_NAMES: tuple[str, ...]
TEXT_NAMES: tuple[str, ...]
__version__: str
REPORT_HORIZONS: tuple[int, ...]

class InputWarning(UserWarning): ...

class Report:
    status_names: tuple[str, ...]
    status: npt.NDArray[np.uint8]
    p4: npt.NDArray[np.float32]
    p6: npt.NDArray[np.float32]
    p8: npt.NDArray[np.float32]
    p10: npt.NDArray[np.float32]
    p12: npt.NDArray[np.float32]
    p10_ideal: npt.NDArray[np.float32]
    avg_pct: npt.NDArray[np.float32]
    rel_ideal: npt.NDArray[np.float32]
    rel_avg: npt.NDArray[np.float32]
    infarct_age: npt.NDArray[np.float32]
    mu: npt.NDArray[np.float64]
    sigma: npt.NDArray[np.float64]
    @property
    def value_names(self) -> tuple[str, ...]: ...
    def __getitem__(self, name: str) -> npt.NDArray[Any]: ...
    def status_text(self) -> npt.NDArray[np.str_]: ...
    @property
    def ok(self) -> npt.NDArray[np.bool_]: ...
    def __len__(self) -> int: ...
    def columns(self) -> dict[str, npt.NDArray[Any]]: ...
    def to_frame(self) -> Any: ...
    def __iter__(self) -> Any: ...

def report(
    age: _Numbers,
    sex: _Numbers,
    tc: _Numbers,
    hdl: _Numbers,
    smoking: _Numbers,
    sbp: _Numbers,
    diabetes: _Numbers,
    lvh: _Numbers,
    *,
    chol_unit: _CholUnit = "mg/dl",
    window_rules: bool = False,
    sex_codes: tuple[float | str, float | str] = (1, 2),
    horizons: float | Sequence[float] = (4, 6, 8, 10, 12),
    parameters: bool = False,
    threads: int | None = None,
    dec: Literal[".", ","] = ".",
    na: str | Sequence[str] = (),
) -> Report: ...
def report_frame(
    df: Any,
    columns: Mapping[str, str] | None = None,
    set: Mapping[str, float] | None = None,
    id: str | None = None,
    *,
    chol_unit: _CholUnit = "mg/dl",
    window_rules: bool = False,
    sex_codes: tuple[float | str, float | str] = (1, 2),
    horizons: float | Sequence[float] = (4, 6, 8, 10, 12),
    parameters: bool = False,
    threads: int | None = None,
    dec: Literal[".", ","] = ".",
    na: str | Sequence[str] = (),
) -> Any: ...
def texts(
    age: _Numbers,
    sex: _Numbers,
    tc: _Numbers,
    hdl: _Numbers,
    smoking: _Numbers,
    sbp: _Numbers,
    diabetes: _Numbers,
    lvh: _Numbers,
    *,
    decimal: Literal[",", "."] = ",",
    chol_unit: _CholUnit = "mg/dl",
    window_rules: bool = False,
    sex_codes: tuple[float | str, float | str] = (1, 2),
    dec: Literal[".", ","] = ".",
    na: str | Sequence[str] = (),
) -> dict[str, Any]: ...
def average_risk(age: _Numbers, female: _Numbers) -> npt.NDArray[np.float32]: ...
def infarct_age(pct: _Numbers, female: _Numbers) -> npt.NDArray[np.float32]: ...
