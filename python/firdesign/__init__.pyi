"""Type stubs of the module firdesign (the extension firdesign._firdesign)."""

from typing import Any, Literal, Sequence, SupportsFloat, SupportsIndex, Tuple, Union

import numpy as np
import numpy.typing as npt

__version__: str

FilterType = Literal["bandpass", "differentiator", "hilbert"]
Real = Union[float, int, SupportsFloat]

class DesignError(RuntimeError):
    """A design asked for correctly that cannot be made (firopt's message)."""

class Band:
    """A band: edges, desired value, and a weight or one target."""

    lower: Real
    upper: Real
    value: Real | str
    weight: Real | str | None
    dev: Real | None
    ripple_db: Real | None
    atten_db: Real | None
    def __init__(
        self,
        lower: Real,
        upper: Real,
        value: Real | str,
        weight: Real | str | None = None,
        dev: Real | None = None,
        ripple_db: Real | None = None,
        atten_db: Real | None = None,
    ) -> None: ...

# VALUE and WEIGHT may be expressions in f, as str ("(sinc(f/fs/8)/sinc(f/fs))^4").
BandLike = Union[
    Band,
    Tuple[Real, Real, Union[Real, str]],
    Tuple[Real, Real, Union[Real, str], Union[Real, str]],
    Sequence[Union[Real, str]],
]

class Design:
    """A finished design, as firopt writes it."""

    @property
    def taps(self) -> int: ...
    @property
    def type(self) -> FilterType: ...
    @property
    def fs(self) -> float | None: ...
    @property
    def grid_density(self) -> int: ...
    @property
    def classic(self) -> bool: ...
    @property
    def coefficients(self) -> npt.NDArray[np.float64]: ...
    @property
    def quantized(self) -> npt.NDArray[np.int64] | None: ...
    @property
    def frac_bits(self) -> int | None: ...
    @property
    def deviation(self) -> float: ...
    @property
    def bands(self) -> list[dict[str, Any]]: ...
    @property
    def band_deviations(self) -> npt.NDArray[np.float64]: ...
    @property
    def band_deviations_db(self) -> npt.NDArray[np.float64]: ...
    @property
    def passes(self) -> int: ...
    @property
    def stop(self) -> Literal["converged", "deviation fell", "pass limit", "floor"]: ...
    @property
    def converged(self) -> bool: ...
    @property
    def warnings(self) -> list[str]: ...
    @property
    def report(self) -> list[str]: ...
    @property
    def extremal_frequencies(self) -> npt.NDArray[np.float64]: ...
    @property
    def targets(self) -> npt.NDArray[np.float64] | None: ...
    @property
    def achieved(self) -> npt.NDArray[np.float64] | None: ...
    @property
    def margin_db(self) -> npt.NDArray[np.float64] | None: ...
    @property
    def meets(self) -> bool | None: ...
    @property
    def achieved_unquantized(self) -> npt.NDArray[np.float64] | None: ...
    @property
    def quantization_cost_db(self) -> npt.NDArray[np.float64] | None: ...
    @property
    def estimated_taps(self) -> int | None: ...
    @property
    def unquantized_taps(self) -> int | None: ...
    @property
    def other_parity_taps(self) -> int | None: ...
    @property
    def search(self) -> list[dict[str, Any]] | None: ...
    def to_json(self) -> str: ...

def design(
    taps: int | SupportsIndex | Literal["auto"] | None = None,
    bands: Sequence[BandLike] | None = None,
    *,
    type: FilterType | None = None,
    fs: Real | None = None,
    grid_density: int | None = None,
    classic: bool = False,
    quantize: int | None = None,
    request: dict[str, Any] | str | None = None,
) -> Design: ...
def check(
    h: npt.ArrayLike,
    bands: Sequence[BandLike],
    *,
    type: FilterType = "bandpass",
    fs: Real | None = None,
    grid_density: int = 16,
) -> dict[str, Any]: ...
def response(
    h: npt.ArrayLike, n: int = 2048, fs: Real | None = None
) -> tuple[npt.NDArray[np.float64], npt.NDArray[np.float64]]: ...
