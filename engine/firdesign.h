// The design engine of firdesign: equiripple linear-phase FIR filters by the Remez exchange.
//
//   fir::Spec spec;                      // length, type, grid density, bands
//   spec.taps = 24;
//   spec.bands = {{0.0, 0.08, 1.0, 1.0}, {0.16, 0.5, 0.0, 1.0}};
//   fir::Workspace ws(spec);             // sized to the design, reusable
//   const fir::Result r = fir::design(spec, ws);
//   if (r.designed()) use(r.taps, r.dev);
#pragma once

#include "engine/design.h"
#include "engine/linear_phase.h"
#include "engine/refined.h"
#include "engine/spec.h"
#include "engine/workspace.h"
