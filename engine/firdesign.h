// The design engine of firdesign: equiripple linear-phase FIR filters by the Remez exchange.
//
//   fir::Requirements req;               // length, type, grid density, bands
//   req.taps = 24;
//   req.bands = {{0.0, 0.08, 1.0, 1.0}, {0.16, 0.5, 0.0, 1.0}};
//   fir::Workspace ws(req);             // sized to the design, reusable
//   const fir::Result r = fir::design(req, ws);
//   if (r.designed()) use(r.taps, r.dev);
#pragma once

#include "engine/design.h"
#include "engine/linear_phase.h"
#include "engine/refined.h"
#include "engine/requirements.h"
#include "engine/workspace.h"
