// The design engine of firdesign: equiripple linear-phase FIR filters by the Remez exchange.
//
//   fir::Requirements req;               // length, type, grid density, bands
//   req.taps = 24;
//   req.bands = {{0.0, 0.08, 1.0, 1.0}, {0.16, 0.5, 0.0, 1.0}};
//   fir::DesignWorkspace ws(req);       // reusable
//   const fir::Result r = fir::design(req, ws);  // the console's exchange
//   fir::DesignOptions refined;
//   refined.exchange = fir::Exchange::kRefined;  // firopt's: the optimum on the bands themselves
//   const fir::Result best = fir::design(req, ws, refined);
//   if (r.designed()) use(r.taps, r.dev);
#pragma once

#include "engine/design.h"
#include "engine/linear_phase.h"
#include "engine/refined.h"
#include "engine/requirements.h"
#include "engine/result.h"
#include "engine/workspace.h"
