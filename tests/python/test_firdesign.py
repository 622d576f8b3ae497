"""The module firdesign against the programs of the same build: firopt's JSON byte for byte,
firresp's judgement, firopt's messages; and the amplitude against a direct sum."""

import ast
import doctest
import json
import os
import pathlib
import subprocess
import sys
import threading

import numpy as np
import pytest

import firdesign
from firdesign import Band

LOWPASS = [(0, 0.08, 1), (0.16, 0.5, 0)]
# A shaped band: the compensator of a 4-stage CIC decimating by 8, flat within 0.1 dB about its curve.
CIC = "(sinc(f/fs/8)/sinc(f/fs))^4"
CIC_BANDS = [(0, 8640, CIC, "ripple=0.1"), (14400, 24000, 0, "atten=60")]
CIC_WORDS = f"--fs 48000 --band 0,8640,{CIC},ripple=0.1 --band 14400,24000,0,atten=60"

# design()'s arguments, and firopt's words for the same request.
SAME_DESIGNS = [
    pytest.param(
        dict(taps=63, bands=[(0, 4000, 1), (6000, 24000, 0, 10)], fs=48000),
        "--taps 63 --fs 48000 --band 0,4000,1 --band 6000,24000,0,10",
        id="lowpass-in-hz",
    ),
    pytest.param(
        dict(taps=32, bands=[(0, 0.1, 0, 10), (0.2, 0.35, 1), (0.425, 0.5, 0, 10)]),
        "--taps 32 --band 0,0.1,0,10 --band 0.2,0.35,1 --band 0.425,0.5,0,10",
        id="bandpass",
    ),
    pytest.param(
        dict(taps=20, bands=[(0.05, 0.5, 1)], type="hilbert"),
        "--taps 20 --type hilbert --band 0.05,0.5,1",
        id="hilbert",
    ),
    pytest.param(
        dict(taps=31, bands=[(0, 0.45, 1)], type="differentiator"),
        "--taps 31 --type differentiator --band 0,0.45,1",
        id="differentiator",
    ),
    pytest.param(
        dict(taps=1023, bands=[(0, 0.1, 1), (0.11, 0.5, 0)]),
        "--taps 1023 --band 0,0.1,1 --band 0.11,0.5,0",
        id="lowpass-1023",
    ),
    pytest.param(
        dict(taps=24, bands=LOWPASS, classic=True),
        "--taps 24 --band 0,0.08,1 --band 0.16,0.5,0 --classic",
        id="classic",
    ),
    pytest.param(
        dict(taps="auto", fs=96000, bands=[Band(0, 20000, 1, ripple_db=0.1), Band(24000, 48000, 0, atten_db=80)]),
        "--taps auto --fs 96000 --band 0,20000,1,ripple=0.1 --band 24000,48000,0,atten=80",
        id="auto",
    ),
    pytest.param(
        dict(taps=63, quantize=16, bands=[(0, 0.2, 1, "dev=0.01"), (0.25, 0.5, 0, "dev=0.001")]),
        "--taps 63 --quantize 16 --band 0,0.2,1,dev=0.01 --band 0.25,0.5,0,dev=0.001",
        id="quantize",
    ),
    pytest.param(
        dict(taps="auto", quantize=15, bands=[(0, 0.2, 1, "ripple=0.5"), (0.25, 0.5, 0, "atten=60")]),
        "--taps auto --quantize 15 --band 0,0.2,1,ripple=0.5 --band 0.25,0.5,0,atten=60",
        id="auto-quantize",
    ),
    pytest.param(dict(taps="auto", fs=48000, bands=CIC_BANDS), "--taps auto " + CIC_WORDS, id="shaped-auto"),
    pytest.param(
        dict(taps=41, bands=[Band(0, 0.2, "1-2*f"), Band(0.25, 0.5, 0, "1+10*f")]),
        "--taps 41 --band 0,0.2,1-2*f --band 0.25,0.5,0,1+10*f",
        id="shaped-weight",
    ),
]


@pytest.mark.parametrize("arguments, words", SAME_DESIGNS)
def test_a_design_is_firopts_to_the_last_bit(arguments, words, firopt):
    written = firopt(*words.split(), "--format", "json")
    d = firdesign.design(**arguments)
    assert d.to_json() == written
    j = json.loads(written)
    assert d.coefficients.dtype == np.float64
    assert d.coefficients.tobytes() == np.array(j["coefficients"], dtype=np.float64).tobytes()
    assert (d.taps, d.deviation, d.passes, d.warnings) == (j["taps"], j["deviation"], j["passes"], j["warnings"])
    assert d.converged == (j["stop"] == "converged")
    assert d.band_deviations.tolist() == [b["deviation"] for b in j["bands"]]
    assert d.extremal_frequencies.tolist() == j["extremal_frequencies"]
    if "quantized" in j:
        assert (d.quantized.dtype, d.quantized.tolist(), d.frac_bits) == (np.int64, j["quantized"], j["frac_bits"])
    else:
        assert (d.quantized, d.frac_bits) == (None, None)
    if "targets" in j:
        assert (d.achieved.tolist(), d.meets) == (j["achieved"], j["meets"])
    if "search" in j:
        assert (d.search, d.estimated_taps) == (j["search"], j["estimated_taps"])
        assert d.report[0].startswith(f"{d.taps} taps meet the targets")


# Bad values: (function, arguments, the ValueError's message). The messages of design() are
# firopt's for the same words on its command line.
NAN, INF = float("nan"), float("inf")
BAD_INPUTS = [
    (firdesign.design, dict(taps=24, bands=[(NAN, 0.1, 1), (0.2, 0.5, 0)]),
     "--band nan,0.1,1: a band must be LO,HI,VALUE[,WEIGHT] or LO,HI,VALUE,TARGET: two finite edges, VALUE "
     "and WEIGHT as numbers or expressions in f, or in place of WEIGHT a target dev=T, ripple=R or atten=A "
     "with a finite number above 0"),
    (firdesign.design, dict(taps=24, bands=[(0, 0.1, 1, INF), (0.2, 0.5, 0)]),
     "--band 0,0.1,1,inf: WEIGHT \"inf\" is not a finite number"),
    (firdesign.design, dict(taps=24, bands=[(0, 0.1), (0.2, 0.5, 0)]),
     "--band 0,0.1: a band must be LO,HI,VALUE[,WEIGHT] or LO,HI,VALUE,TARGET: two finite edges, VALUE "
     "and WEIGHT as numbers or expressions in f, or in place of WEIGHT a target dev=T, ripple=R or atten=A "
     "with a finite number above 0"),
    (firdesign.design, dict(taps=24, bands=[("0", 0.1, 1), (0.2, 0.5, 0)]),
     "--band '0',0.1,1: a band must be LO,HI,VALUE[,WEIGHT] or LO,HI,VALUE,TARGET: two finite edges, VALUE "
     "and WEIGHT as numbers or expressions in f, or in place of WEIGHT a target dev=T, ripple=R or atten=A "
     "with a finite number above 0"),
    (firdesign.design, dict(taps=24, bands=[(0.2, 0.5, 0), (0, 0.1, 1)]),
     "--band 0,0.1,1: bands must be given in ascending order (it lies below 0.2,0.5,0)"),
    (firdesign.design, dict(taps=24, bands=[(0, 0.3, 1), (0.2, 0.5, 0)]),
     "--band 0.2,0.5,0: bands must not overlap (it overlaps 0,0.3,1; they may touch)"),
    (firdesign.design, dict(taps=24, bands=[(0, 4000, 1), (6000, 30000, 0)], fs=48000),
     "--band 6000,30000,0: edges must lie from 0 to RATE/2 = 24000 Hz"),
    (firdesign.design, dict(taps=5000, bands=LOWPASS),
     "--taps 5000: the length must be a whole number from 3 to 4095, or auto"),
    (firdesign.design, dict(taps=10**30, bands=LOWPASS),
     "--taps 1000000000000000000000000000000: the length must be a whole number from 3 to 4095, or auto"),
    (firdesign.design, dict(taps=24.0, bands=LOWPASS),
     "--taps 24.0: the length must be a whole number from 3 to 4095, or auto"),
    (firdesign.design, dict(taps=200, bands=LOWPASS, classic=True),
     "--taps 200: with --classic the length must be at most 128 (the console program's numerics)"),
    (firdesign.design, dict(taps="auto", bands=LOWPASS),
     "--taps auto: auto needs a target on every band (LO,HI,VALUE,dev=T, ripple=R or atten=A)"),
    (firdesign.design, dict(taps=24, bands=[Band(0, 0.1, 1, atten_db=60), Band(0.2, 0.5, 0, atten_db=60)]),
     "--band 0,0.1,1,atten=60: atten=A is for a band of value 0; use ripple=R or dev=T"),
    (firdesign.design, dict(taps=24, bands=[Band(0, 0.1, 1, 2, ripple_db=1), Band(0.2, 0.5, 0, atten_db=60)]),
     "--band 0,0.1,1,2,ripple=1: a band takes a weight or a target, not both"),
    (firdesign.design, dict(taps=24, bands=[Band(0, 0.1, 1, ripple_db=1), (0.2, 0.5, 0)]),
     "--band 0.2,0.5,0: either every band carries a target (dev=T, ripple=R or atten=A) or none does"),
    (firdesign.design, dict(taps=24, bands=LOWPASS, type="lowpass"),
     "--type lowpass: the type must be bandpass, differentiator or hilbert"),
    (firdesign.design, dict(taps=24, bands=LOWPASS, grid_density=16.0),
     "--grid 16.0: the grid density must be a whole number from 1 to 1024"),
    (firdesign.design, dict(taps=24, bands=LOWPASS, quantize=40),
     "--quantize 40: the fractional bits must be a whole number from 1 to 31"),
    (firdesign.design, dict(taps=24, bands=LOWPASS, fs=-1),
     "--fs -1: the sampling rate must be a finite number above 0"),
    (firdesign.design, dict(taps=24, bands=[]), "--band is required: at least one band LO,HI,VALUE[,WEIGHT]"),
    (firdesign.design, dict(taps=24, bands=None),
     "bands must be a list of (lower, upper, value[, weight]) tuples or firdesign.Band, not None"),
    (firdesign.design, dict(taps=24, bands=LOWPASS, classic=1), "classic must be True or False, not 1"),
    (firdesign.design, dict(request=42), "request must be a dict or JSON text in firopt's --request form, not 42"),
    (firdesign.design, dict(request={"taps": 24, "bands": [{"lower": 0, "upper": 0.1, "desired": "sinc(f"}]}),
     "--request request: band 1: VALUE \"sinc(f\": missing parenthesis at character 7"),
    (firdesign.check, dict(h=[[1, 2], [3, 4]], bands=LOWPASS),
     "h must be a one-dimensional sequence of numbers, not [[1, 2], [3, 4]]"),
    (firdesign.check, dict(h=[1, 2, "x"], bands=LOWPASS),
     "h must be a one-dimensional sequence of numbers, not [1, 2, 'x']"),
    (firdesign.check, dict(h=[1, NAN, 1], bands=LOWPASS), "h[1] is not finite"),
    (firdesign.check, dict(h=[1, 1], bands=LOWPASS), "h holds 2 coefficients: a filter has 3 to 4095"),
    (firdesign.check, dict(h=[1, 2, 3], bands=LOWPASS),
     "h: not a linear-phase response: coefficients 1 and 3 (1 and 3) are neither equal nor opposite"),
    (firdesign.check, dict(h=[1, 2, 1], bands=[(0.1, 0.5, 1)], type="hilbert"),
     "h: the coefficients are symmetric, but a Hilbert transformer's are antisymmetric"),
    (firdesign.response, dict(h=[1, 2, 1], n=1),
     "n 1: the number of frequencies must be a whole number from 2 to 1000000"),
    (firdesign.response, dict(h=[1, 2, 1], fs=0), "fs 0: the sampling rate must be a finite number above 0"),
    (firdesign.response, dict(h=[1, 2, 3]),
     "h is not a linear-phase response: coefficients 1 and 3 (1 and 3) are neither equal nor opposite"),
]


@pytest.mark.parametrize("function, arguments, message", BAD_INPUTS,
                         ids=[f"{f.__name__}-{i}" for i, (f, _, _) in enumerate(BAD_INPUTS)])
def test_a_bad_value_raises_value_error_with_one_line(function, arguments, message):
    with pytest.raises(ValueError) as raised:
        function(**arguments)
    assert str(raised.value) == message


@pytest.mark.parametrize(
    "bands, words",
    [
        ([(0, 0.1, "sinc(f"), (0.2, 0.5, 0)], ["--band", "0,0.1,sinc(f", "--band", "0.2,0.5,0"]),
        ([Band(0, 0.1, 1), Band(0.2, 0.5, 0, "exp(g)")], ["--band", "0,0.1,1", "--band", "0.2,0.5,0,exp(g)"]),
        ([(0, 0.1, "1/f"), (0.2, 0.5, 0)], ["--band", "0,0.1,1/f", "--band", "0.2,0.5,0"]),
    ],
    ids=["value-unclosed", "weight-unknown-variable", "value-not-finite"],
)
def test_a_bad_expression_gets_firopts_message(bands, words):
    done = subprocess.run([os.environ["FIROPT"], "--taps", "24", *words], capture_output=True, text=True, check=False)
    with pytest.raises(ValueError) as raised:
        firdesign.design(24, bands)
    assert done.returncode == 2
    assert done.stderr == f"firopt: {raised.value}\n"
    assert "VALUE" in str(raised.value) or "WEIGHT" in str(raised.value)


def test_design_messages_are_firopts():
    # The same broken rule through the program: its one line on standard error.
    done = subprocess.run([os.environ["FIROPT"], "--taps", "24", "--band", "0,0.3,1", "--band", "0.2,0.5,0"],
                          capture_output=True, text=True, check=False)
    with pytest.raises(ValueError) as raised:
        firdesign.design(24, [(0, 0.3, 1), (0.2, 0.5, 0)])
    assert (done.returncode, done.stderr) == (2, f"firopt: {raised.value}\n")


@pytest.mark.parametrize(
    "arguments, message",
    [
        (dict(taps=101, bands=[(0, 0.001, 1)], grid_density=1), "the design was refused: too few grid points"),
        (dict(taps=24, bands=[(0, 0.1, 10), (0.2, 0.5, 0)], quantize=31),
         "coefficient h[10] = 2.0496336160268638 times 2^31 rounds to 4401554675, beyond a 32-bit integer; "
         "use fewer fractional bits"),
        (dict(taps="auto", classic=True, bands=[Band(0, 0.1, 1, ripple_db=0.01), Band(0.11, 0.5, 0, atten_db=150)]),
         "no length up to 128 meets the targets; the closest, 128 taps, achieves band 1 0.7960794986705106 "
         "(target 0.000575646209664814), band 2 4.4203508964113514e-05 (target 3.162277660168379e-08)"),
    ],
    ids=["refused", "quantized-overflow", "no-length-meets"],
)
def test_a_design_that_cannot_be_made_raises_design_error(arguments, message):
    with pytest.raises(firdesign.DesignError) as raised:
        firdesign.design(**arguments)
    assert str(raised.value) == message


def altered(h):
    """h with one mirrored pair moved by 1e-7: still linear phase, no longer the optimum."""
    h = h.copy()
    h[3] += 1e-7
    h[-4] += 1e-7
    return h


@pytest.mark.parametrize(
    "subject, bands, verdict",
    [
        (lambda: firdesign.design(24, LOWPASS), None, "optimal"),
        (lambda: firdesign.design(24, LOWPASS, classic=True).coefficients, LOWPASS, "optimal"),
        (lambda: altered(firdesign.design(24, LOWPASS, classic=True).coefficients), LOWPASS, "not-equiripple"),
        (lambda: firdesign.design(24, LOWPASS, classic=True).coefficients.tolist(), LOWPASS, "optimal"),
        (lambda: firdesign.design(24, LOWPASS).coefficients, LOWPASS, "optimal"),
        (lambda: altered(firdesign.design(24, LOWPASS).coefficients), LOWPASS, "not-equiripple"),
    ],
    ids=["design", "classic-coefficients", "altered-classic", "classic-list", "refined-coefficients",
         "altered-refined"],
)
def test_check_tells_a_genuine_design_from_an_altered_one(subject, bands, verdict):
    result = firdesign.check(subject(), bands)
    assert result["verdict"] == verdict
    assert [(b["lower"], b["upper"], b["desired"]) for b in result["bands"]] == [b[:3] for b in LOWPASS]


def firresp(*args):
    """firresp's --json object for these arguments: the program built beside firopt."""
    program = pathlib.Path(os.environ["FIROPT"]).with_name("firresp")
    done = subprocess.run([program, *args, "--json"], capture_output=True, text=True, check=True)
    return json.loads(done.stdout)


@pytest.mark.parametrize(
    "arguments",
    [
        dict(taps=64, bands=[(0, 4000, 1), (6000, 24000, 0, 10)], fs=48000),
        dict(taps=63, quantize=12, bands=[(0, 0.2, 1, "ripple=0.5"), (0.25, 0.5, 0, "atten=50")]),
        dict(taps="auto", fs=48000, bands=CIC_BANDS),
    ],
    ids=["design-in-hz", "quantized-with-targets", "shaped-with-targets"],
)
def test_check_of_a_design_is_firresps(arguments, tmp_path):
    d = firdesign.design(**arguments)
    path = tmp_path / "design.json"
    path.write_text(d.to_json())
    expected = firresp("--design", path)
    expected["design_file"] = "design"
    assert firdesign.check(d) == expected


@pytest.mark.parametrize(
    "taps, bands, words, moved, verdict",
    [
        (64, [(0, 4000, 1, "ripple=0.2"), (6000, 24000, 0, "atten=60")],
         "--fs 48000 --band 0,4000,1,ripple=0.2 --band 6000,24000,0,atten=60", 0.0, "optimal"),
        (25, CIC_BANDS, CIC_WORDS, 0.0, "optimal"),
        (25, CIC_BANDS, CIC_WORDS, 1e-7, "not-equiripple"),
    ],
    ids=["lowpass", "shaped", "shaped-altered"],
)
def test_check_of_coefficients_is_firresps_of_a_list(taps, bands, words, moved, verdict, tmp_path):
    h = firdesign.design(taps, bands, fs=48000).coefficients
    h[3] += moved
    h[-4] += moved
    path = tmp_path / "list.txt"
    path.write_text("".join(f"{x!r}\n" for x in h.tolist()))
    expected = firresp(*words.split(), path)
    result = firdesign.check(h, bands, fs=48000)
    assert result["verdict"] == expected["verdict"] == verdict
    for mine, theirs in zip(result["bands"], expected["bands"]):
        assert mine["desired"] == theirs["desired"]
        assert mine["file"]["max_error"] == theirs["file"]["max_error"]
        assert mine["meets"] == theirs["meets"]


REQUEST = {"taps": "auto", "fs": 48000,
        "bands": [{"lower": 0, "upper": 8640, "desired": CIC, "ripple_db": 0.1},
                  {"lower": 14400, "upper": 24000, "desired": 0, "atten_db": 60}]}


@pytest.mark.parametrize(
    "arguments, words",
    [
        (dict(request=REQUEST), []),
        (dict(request=json.dumps(REQUEST)), []),
        (dict(taps=31, request=REQUEST), ["--taps", "31"]),
        (dict(bands=[(0, 8000, CIC, "dev=0.01"), (14400, 24000, 0, "dev=0.001")], request=REQUEST),
         ["--band", f"0,8000,{CIC},dev=0.01", "--band", "14400,24000,0,dev=0.001"]),
    ],
    ids=["dict", "text", "taps-given", "bands-given"],
)
def test_a_request_designs_what_firopt_designs_from_it(arguments, words, firopt, tmp_path):
    path = tmp_path / "request.json"
    path.write_text(json.dumps(REQUEST))
    assert firdesign.design(**arguments).to_json() == firopt("--request", str(path), *words, "--format", "json")


@pytest.mark.parametrize(
    "arguments",
    [
        dict(taps=25, bands=LOWPASS),
        dict(taps=24, bands=LOWPASS),
        dict(taps=31, bands=[(0, 0.45, 1)], type="differentiator"),
        dict(taps=20, bands=[(0.05, 0.5, 1)], type="hilbert"),
    ],
    ids=["symmetric-odd", "symmetric-even", "antisymmetric-odd", "antisymmetric-even"],
)
def test_response_is_the_direct_sum(arguments):
    h = firdesign.design(**arguments).coefficients
    f, a = firdesign.response(h, n=257)
    assert f.tolist() == (np.arange(257) * 0.5 / 256).tolist()
    n = np.arange(len(h))
    middle = (len(h) - 1) / 2
    phase = 2 * np.pi * np.outer(f, n - middle)
    direct = (np.sin(-phase) if arguments.get("type") else np.cos(phase)) @ h
    assert np.max(np.abs(a - direct)) < 1e-13
    hz, in_hz = firdesign.response(h, n=257, fs=48000)
    assert (hz.tolist(), in_hz.tobytes()) == ((f * 48000).tolist(), a.tobytes())


def test_two_designs_in_two_threads_are_those_of_a_sequence():
    requests = [dict(taps=255, bands=[(0, 0.1, 1), (0.12, 0.5, 0)]),
                dict(taps=256, bands=[(0.02, 0.48, 1)], type="hilbert")]
    in_sequence = [firdesign.design(**r).to_json() for r in requests]
    in_threads = [None, None]

    def run(i):
        in_threads[i] = firdesign.design(**requests[i]).to_json()

    threads = [threading.Thread(target=run, args=(i,)) for i in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert in_threads == in_sequence


def test_install_puts_a_working_module_under_the_prefix(tmp_path):
    subprocess.run([os.environ["CMAKE_COMMAND"], "--install", os.environ["FIRDESIGN_BUILD_DIR"], "--prefix", tmp_path],
                   check=True, capture_output=True)
    site = tmp_path / os.environ["FIRDESIGN_PYTHON_INSTALL_DIR"]
    code = "import firdesign; print(firdesign.__file__); print(firdesign.design(24, %r).to_json(), end='')" % LOWPASS
    done = subprocess.run([sys.executable, "-c", code], env={**os.environ, "PYTHONPATH": str(site)}, cwd=tmp_path,
                          capture_output=True, text=True, check=True)
    where, written = done.stdout.split("\n", 1)
    assert where == str(site / "firdesign" / "__init__.py")
    assert written == firdesign.design(24, LOWPASS).to_json()
    assert (site / "firdesign" / "__init__.pyi").is_file() and (site / "firdesign" / "py.typed").is_file()


def test_every_name_is_documented_and_in_the_stubs():
    stubs = ast.parse((pathlib.Path(firdesign.__file__).parent / "__init__.pyi").read_text())
    stubbed = {n.name for n in stubs.body if isinstance(n, (ast.FunctionDef, ast.ClassDef))}
    assert stubbed == set(firdesign.__all__) - {"__version__"}
    design_stub = next(n for n in stubs.body if isinstance(n, ast.ClassDef) and n.name == "Design")
    properties = {name for name, value in vars(firdesign.Design).items() if isinstance(value, property)}
    assert {n.name for n in design_stub.body if isinstance(n, ast.FunctionDef)} == properties | {"to_json"}
    for name in stubbed:
        assert len(getattr(firdesign, name).__doc__.split()) > 10, name
    for name in properties | {"to_json"}:
        assert getattr(firdesign.Design, name).__doc__, name


def test_the_guide_runs_as_written():
    guide = pathlib.Path(__file__).resolve().parents[2] / "docs" / "python.md"
    results = doctest.testfile(str(guide), module_relative=False)
    assert results.attempted > 0 and results.failed == 0
