"""Shared helpers of the module's tests: the firopt program of the same build, run as a child."""

import os
import subprocess

import pytest


@pytest.fixture(scope="session")
def firopt():
    """firopt(*args) -> the standard output of the firopt program built beside the module."""
    program = os.environ.get("FIROPT")
    if not program:
        pytest.fail("FIROPT is not set: run the tests through ctest, which names the program")

    def run(*args):
        done = subprocess.run([program, *args], capture_output=True, text=True, check=False)
        assert done.returncode in (0, 3, 4), done.stderr
        return done.stdout

    return run
