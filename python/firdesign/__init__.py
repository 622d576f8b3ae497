"""Linear-phase FIR filters designed to the equiripple (minimax) optimum.

The engine of firopt and firresp, from Python:

- design() gives the very coefficients firopt writes for the same request, and
  Design.to_json() firopt's --format json text;
- check() judges any coefficients against bands as firresp does;
- response() evaluates the zero-phase amplitude of a linear-phase filter.

Bad input raises ValueError with firopt's one-line message; a design that cannot be made raises
DesignError. Designs release the GIL, so threads can design in parallel.
"""

from ._firdesign import Band, Design, DesignError, __version__, check, design, response

__all__ = ["Band", "Design", "DesignError", "check", "design", "response", "__version__"]
