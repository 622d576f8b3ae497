// SVG by plain string output. Panels stacked one above the other, each with its title and legend
// above its frame, tick labels and axis titles outside it, and everything it plots inside a group
// clipped to the frame. Text widths are estimated (0.62 em a character, 0.68 em in bold, a little
// above DejaVu Sans' average) so that the layout keeps texts apart without a font at hand.
#include "firresp/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "cli/number_text.h"
#include "firresp/band_check.h"
#include "firresp/response.h"

namespace firresp {

namespace {

// Every panel's frame spans kLeft to kWidth - kRight, so 960 - 112 - 28 = 820 pixels carry the
// frequency axis; Panel::x and the legend layout both depend on these three values.
constexpr double kWidth = 960.0;
constexpr double kLeft = 112.0, kRight = 28.0;
constexpr double kPanelHeight = 240.0;
constexpr double kAbovePanel = 52.0;  // panel title and legend
constexpr double kBelowPanel = 62.0;  // tick labels and axis title
// Above this many points polyline() stops drawing one vertex per point and draws a
// per-pixel-column envelope instead, which keeps the file size bounded for long designs.
constexpr int kMaxPolylinePoints = 4000;
// Estimated character widths in em. For example, a 20-byte label at 12 px is taken as 20 * 12 *
// 0.62 = 148.8 px wide.
constexpr double kEm = 0.62, kBoldEm = 0.68;

const char* const kBandFill = "#dbe7f6";
const char* const kResponseColour = "#1f4e9c";
const char* const kDesiredColour = "#c0392b";
const char* const kLimitColour = "#e08e0b";
const char* const kBeforeColour = "#7f7f7f";
const char* const kTargetFill = "#f7d4d1";
const char* const kTargetColour = "#b03a2e";

// Every coordinate and size is written with two fixed decimals, so the same input always gives the
// same text.
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

std::string tick_label(double v, double step) {
  // Tick values are reached by repeated addition of the step, so a value within a millionth of a
  // step of zero is rounding residue; it is snapped to 0 so that it prints as "0" and not as a
  // tiny number.
  if (std::fabs(v) < step * 1e-6) v = 0.0;
  return cli::g_text(v, 6);
}

// A step of 1, 2, 2.5 or 5 times a power of ten giving about `count` intervals over `span`.
double nice_step(double span, int count) {
  // A zero, negative, NaN or infinite span falls back to a step of 1. Example: span 0.5 with count
  // 10 gives raw 0.05 and p 0.01; 1, 2 and 2.5 times p are below raw, and 5 * 0.01 = 0.05 is the
  // first that reaches it, so the step is 0.05.
  if (!(span > 0.0) || !std::isfinite(span)) return 1.0;
  const double raw = span / count;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (m * p >= raw) return m * p;
  }
  // Reached only if rounding leaves 10 * p just below raw.
  return 10.0 * p;
}

double text_width(const std::string& s, double size, bool bold = false) {
  // Counts bytes, not characters, so a multibyte UTF-8 text is estimated wider than it is.
  return static_cast<double>(s.size()) * size * (bold ? kBoldEm : kEm);
}

// Cuts a text to `width` pixels, marking the cut.
std::string fit(const std::string& s, double width, double size, bool bold = false) {
  if (text_width(s, size, bold) <= width) return s;
  // This is how many characters fit, less three for the "..." mark. Example: width 100 at size 13
  // in bold is 8.84 px a character, so 11 fit and 8 are kept. The loop below then steps back off
  // UTF-8 continuation bytes (10xxxxxx), so the cut falls at the start of a character.
  size_t n = static_cast<size_t>(width / (size * (bold ? kBoldEm : kEm)));
  n = n > 3 ? n - 3 : 0;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;  // whole UTF-8 characters
  return s.substr(0, n) + "...";
}

// Maps data to pixels for one panel. top is the frame's upper edge, y_lo..y_hi is the value range,
// and x_lo..x_hi defaults to 0..0.5 cycles per sample.
struct Panel {
  std::string id;
  double top, y_lo, y_hi;
  double x_lo = 0.0, x_hi = 0.5;
  // x_lo maps to kLeft and x_hi maps to right(). With the defaults, f = 0.25 lands at 112 + 0.5 *
  // 820 = 522.
  double x(double f) const { return kLeft + (f - x_lo) / (x_hi - x_lo) * (kWidth - kLeft - kRight); }
  double y(double v) const {
    // Far-off values are pulled in to just beyond the frame; the clip hides them.
    const double span = y_hi - y_lo;
    // Example: with a range of -100..0 dB, a value of -400 is clamped to -200 and drawn at top +
    // 480, one panel height below the frame.
    const double c = std::min(std::max(v, y_lo - span), y_hi + span);
    return top + (y_hi - c) / span * kPanelHeight;
  }
  double right() const { return kWidth - kRight; }
  double bottom() const { return top + kPanelHeight; }
};

// The frequency axis: its title, and ticks at round values of the unit shown.
struct FrequencyAxis {
  // These defaults stay in place when no positive sample rate is given.
  std::string title = "frequency (cycles per sample)";
  double scale = 1.0;  // shown value = cycles per sample x scale
  double step = 0.05;  // in cycles per sample
};

FrequencyAxis frequency_axis(double fs) {
  FrequencyAxis a;
  if (!(fs > 0.0)) return a;
  // Kilohertz are used once the Nyquist frequency reaches 2000 Hz. Example: fs = 48000 gives scale
  // 48 and a 0..24 kHz axis. nice_step(24, 10) picks 2.5, so the step is 2.5 / 48 cycles per
  // sample.
  const bool khz = fs / 2 >= 2000.0;
  a.scale = khz ? fs / 1000.0 : fs;
  a.title = khz ? "frequency (kHz)" : "frequency (Hz)";
  a.step = nice_step(0.5 * a.scale, 10) / a.scale;
  return a;
}

struct LegendEntry {
  std::string label, colour, dash;
  // When set, the legend shows a filled swatch instead of a stroked line.
  bool fill = false;
};

// The text itself is escaped by xml_text, but `extra` is appended verbatim as raw attributes, so
// callers must pass well-formed attribute text.
void text(std::string& s, double x, double y, double size, const std::string& anchor, const std::string& t,
          const std::string& extra = "") {
  s += "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" font-size=\"" + num(size) + "\" text-anchor=\"" + anchor +
       "\"" + extra + ">" + xml_text(t) + "</text>\n";
}

// Opens the panel: title, legend, axes, grid lines, and the clipped group for its content.
void open_panel(std::string& s, const Panel& p, const std::string& title, const std::vector<LegendEntry>& legend,
                const std::string& x_title, const std::string& y_title, double y_step, double x_step,
                const DesignReport* report, double x_scale = 1.0) {
  // The panel's group records its frame as "x y width height" in data-frame.
  s += "<g id=\"" + p.id + "\" class=\"panel\" data-frame=\"" + num(kLeft) + " " + num(p.top) + " " +
       num(p.right() - kLeft) + " " + num(kPanelHeight) + "\">\n";
  s += "<clipPath id=\"clip-" + p.id + "\"><rect x=\"" + num(kLeft) + "\" y=\"" + num(p.top) + "\" width=\"" +
       num(p.right() - kLeft) + "\" height=\"" + num(kPanelHeight) + "\"/></clipPath>\n";
  text(s, kLeft, p.top - 30, 13, "start", fit(title, kWidth - kLeft - kRight, 13, true), " font-weight=\"bold\"");
  double x = kLeft;
  // Entries are laid out left to right, each taking a 22 px swatch, a 6 px gap, the label and 22
  // px of spacing. The first entry that would pass the right margin, and every entry after it, is
  // dropped.
  for (const LegendEntry& e : legend) {
    const double w = 28 + text_width(e.label, 12) + 22;
    if (x + w > kWidth - kRight) break;
    if (e.fill) {
      s += "<rect x=\"" + num(x) + "\" y=\"" + num(p.top - 19) + "\" width=\"22\" height=\"10\" fill=\"" + e.colour +
           "\"/>\n";
    } else {
      s += "<line x1=\"" + num(x) + "\" y1=\"" + num(p.top - 14) + "\" x2=\"" + num(x + 22) + "\" y2=\"" +
           num(p.top - 14) + "\" stroke=\"" + e.colour + "\" stroke-width=\"2\"" +
           (e.dash.empty() ? "" : " stroke-dasharray=\"" + e.dash + "\"") + "/>\n";
    }
    text(s, x + 28, p.top - 10, 12, "start", e.label, " class=\"legend\"");
    x += w;
  }
  // The white frame background is drawn first, so band shading, grid lines and curves all sit on
  // white.
  s += "<rect x=\"" + num(kLeft) + "\" y=\"" + num(p.top) + "\" width=\"" + num(p.right() - kLeft) + "\" height=\"" +
       num(kPanelHeight) + "\" fill=\"#ffffff\" stroke=\"none\"/>\n";
  // This first clipped group holds band shading and grid lines, so they lie beneath everything the
  // caller draws later.
  s += "<g class=\"content\" clip-path=\"url(#clip-" + p.id + ")\">\n";
  if (report != nullptr) {
    for (const ReportBand& b : report->bands) {
      // A band is drawn at least 1 px wide, so a zero-width band still shows.
      s += "<rect class=\"band\" x=\"" + num(p.x(b.lower)) + "\" y=\"" + num(p.top) + "\" width=\"" +
           num(std::max(p.x(b.upper) - p.x(b.lower), 1.0)) + "\" height=\"" + num(kPanelHeight) + "\" fill=\"" +
           kBandFill + "\"/>\n";
    }
  }
  // The grid starts at the first multiple of the step at or above x_lo. The 1e-9 tolerances keep
  // an end value that is a rounding error off, such as 0.5000000000000001 after ten additions of
  // 0.05, so x_lo = 0 with step 0.05 yields 11 lines.
  for (double v = std::ceil(p.x_lo / x_step - 1e-9) * x_step; v <= p.x_hi + x_step * 1e-9; v += x_step) {
    s += "<line x1=\"" + num(p.x(v)) + "\" y1=\"" + num(p.top) + "\" x2=\"" + num(p.x(v)) + "\" y2=\"" +
         num(p.bottom()) + "\" stroke=\"#e3e3e3\" stroke-width=\"1\"/>\n";
  }
  for (double v = std::ceil(p.y_lo / y_step - 1e-9) * y_step; v <= p.y_hi + y_step * 1e-9; v += y_step) {
    s += "<line x1=\"" + num(kLeft) + "\" y1=\"" + num(p.y(v)) + "\" x2=\"" + num(p.right()) + "\" y2=\"" +
         num(p.y(v)) + "\" stroke=\"#e3e3e3\" stroke-width=\"1\"/>\n";
  }
  // The grid group is closed here so that the ticks and labels drawn next, outside the frame, are
  // not clipped.
  s += "</g>\n";
  // Ticks and their labels, outside the frame.
  for (double v = std::ceil(p.x_lo / x_step - 1e-9) * x_step; v <= p.x_hi + x_step * 1e-9; v += x_step) {
    s += "<line x1=\"" + num(p.x(v)) + "\" y1=\"" + num(p.bottom()) + "\" x2=\"" + num(p.x(v)) + "\" y2=\"" +
         num(p.bottom() + 5) + "\" stroke=\"#000000\"/>\n";
    // Labels are given in the shown unit. Example: v = 0.25 with scale 48 prints "12".
    text(s, p.x(v), p.bottom() + 19, 12, "middle", tick_label(v * x_scale, x_step * x_scale));
  }
  for (double v = std::ceil(p.y_lo / y_step - 1e-9) * y_step; v <= p.y_hi + y_step * 1e-9; v += y_step) {
    s += "<line x1=\"" + num(kLeft - 5) + "\" y1=\"" + num(p.y(v)) + "\" x2=\"" + num(kLeft) + "\" y2=\"" +
         num(p.y(v)) + "\" stroke=\"#000000\"/>\n";
    text(s, kLeft - 8, p.y(v) + 4, 12, "end", tick_label(v, y_step));
  }
  text(s, 0.5 * (kLeft + p.right()), p.bottom() + 40, 13, "middle", x_title);
  const double my = p.top + 0.5 * kPanelHeight;
  // The y-axis title is rotated about its own anchor at x = 16 and centred on the frame's height.
  text(s, 16, my, 13, "middle", fit(y_title, kPanelHeight, 13), " transform=\"rotate(-90 16 " + num(my) + ")\"");
  // This group is left open for the caller's content and must be ended by close_panel. Every panel
  // draws in the order open_panel, then its content, then close_panel, which keeps the tags
  // balanced.
  s += "<g class=\"content\" clip-path=\"url(#clip-" + p.id + ")\">\n";
}

void close_panel(std::string& s, const Panel& p) {
  s += "</g>\n";
  // The frame outline is drawn after the content, so no curve covers it.
  s += "<rect x=\"" + num(kLeft) + "\" y=\"" + num(p.top) + "\" width=\"" + num(p.right() - kLeft) + "\" height=\"" +
       num(kPanelHeight) + "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\"/>\n";
  s += "</g>\n";
}

// A curve through every point; one of more points than the frame has pixel columns (a long
// design's ripples) as its extent per column, the smallest and the largest value of the points
// there: a band whose upper edge keeps every peak and whose lower edge every trough.
void polyline(std::string& s, const std::vector<std::pair<double, double>>& pts, const Panel& p,
              const std::string& colour, double width, const std::string& extra = "") {
  // No points means no element at all.
  if (pts.empty()) return;
  if (pts.size() <= static_cast<size_t>(kMaxPolylinePoints)) {
    s += "<polyline fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" + num(width) + "\"" + extra + " points=\"";
    for (const auto& q : pts) s += num(p.x(q.first)) + "," + num(p.y(q.second)) + " ";
    s += num(p.x(pts.back().first)) + "," + num(p.y(pts.back().second)) + "\"/>\n";
    return;
  }
  struct Column {
    double x, lo, hi;
  };
  std::vector<Column> columns;
  for (const auto& q : pts) {
    // Each point is assigned to the centre of its pixel column. Only consecutive points in the
    // same column merge, so the points must be in increasing frequency order.
    const double x = std::floor(p.x(q.first)) + 0.5;
    if (columns.empty() || columns.back().x != x) {
      columns.push_back({x, q.second, q.second});
    } else {
      columns.back().lo = std::min(columns.back().lo, q.second);
      columns.back().hi = std::max(columns.back().hi, q.second);
    }
  }
  std::string outline;
  for (const Column& c : columns) outline += num(c.x) + "," + num(p.y(c.hi)) + " ";
  for (size_t k = columns.size(); k-- > 0;) outline += num(columns[k].x) + "," + num(p.y(columns[k].lo)) + " ";
  // Removes the trailing space.
  outline.pop_back();
  // data-envelope records how many columns the envelope has.
  s += "<polygon fill=\"" + colour + "\" fill-opacity=\"0.35\" stroke=\"" + colour + "\" stroke-width=\"" +
       num(std::min(width, 1.0)) + "\" stroke-linejoin=\"round\"" + extra + " data-envelope=\"" +
       std::to_string(columns.size()) + "\" points=\"" + outline + "\"/>\n";
}

// The forbidden region of a target: from `v0` to `v1` over the band, shaded.
void mask(std::string& s, const Panel& p, double f0, double f1, double v0, double v1) {
  // The larger value gives the rectangle's top pixel, so the order of v0 and v1 does not matter,
  // and the height never goes negative.
  const double y0 = p.y(std::max(v0, v1)), y1 = p.y(std::min(v0, v1));
  s += "<rect class=\"target\" x=\"" + num(p.x(f0)) + "\" y=\"" + num(y0) + "\" width=\"" +
       num(std::max(p.x(f1) - p.x(f0), 1.0)) + "\" height=\"" + num(std::max(y1 - y0, 0.0)) + "\" fill=\"" +
       kTargetFill + "\"/>\n";
}

void hline(std::string& s, const Panel& p, double f0, double f1, double v, const std::string& colour,
           const std::string& dash, const std::string& cls) {
  s += "<line class=\"" + cls + "\" x1=\"" + num(p.x(f0)) + "\" y1=\"" + num(p.y(v)) + "\" x2=\"" + num(p.x(f1)) +
       "\" y2=\"" + num(p.y(v)) + "\" stroke=\"" + colour + "\" stroke-width=\"2\"" +
       (dash.empty() ? "" : " stroke-dasharray=\"" + dash + "\"") + "/>\n";
}

bool is_stopband(const DesignReport& r, const ReportBand& b) {
  // Stopband and passband are exact complements on the desired-curve and value tests, so a band
  // can never be both. A differentiator's bands, and bands where asks() is false, are neither.
  return r.type != FilterType::kDifferentiator && !b.desired_curve && b.value == 0.0 && asks(b);
}
bool is_passband(const DesignReport& r, const ReportBand& b) {
  return r.type != FilterType::kDifferentiator && (b.desired_curve || b.value != 0.0) && asks(b);
}

// A shaped band's desired curve (e = 0) or a limit about it, |D(f)| +- e (a relative band's
// |D(f)| (1 +- e)), in dB on the band's evaluation points, thinned to a point or two a pixel: the
// curves are smooth. A limit at or below 0 has no level in dB and is left out there.
std::vector<std::pair<double, double>> band_curve(const PlotInput& in, const ReportBand& b, double e, int sign) {
  std::vector<double> f;
  for (double x : in.f) {
    // Only evaluation points within the closed range lower..upper are used.
    if (x >= b.lower && x <= b.upper) f.push_back(x);
  }
  // Example: 5000 points in the band give a stride of 5000 / 2000 + 1 = 3, so every third point is
  // kept. The band's last point is always kept as well.
  const size_t stride = f.size() / 2000 + 1;
  std::vector<std::pair<double, double>> pts;
  for (size_t i = 0; i < f.size(); ++i) {
    if (i % stride != 0 && i + 1 != f.size()) continue;
    const double d = std::fabs(desired_at(b, f[i]));
    // Example: d = 1, e = 0.1 and sign -1 give 0.9 in both forms, about -0.92 dB. With d = 2 the
    // absolute form gives 1.9 and the relative form gives 1.8.
    const double v = b.relative_target > 0.0 ? d * (1.0 + sign * e) : d + sign * e;
    // A dropped point leaves no gap in the drawing: the polyline simply joins the neighbouring
    // points.
    if (v > 0.0) pts.emplace_back(f[i], decibels(v));
  }
  return pts;
}

// The forbidden region beyond a limit curve: from the curve to the level `beyond`, shaded.
void curve_mask(std::string& s, const Panel& p, const std::vector<std::pair<double, double>>& limit, double beyond) {
  if (limit.empty()) return;
  // The outline starts at the `beyond` level under the first frequency, follows the limit, returns
  // to `beyond` under the last frequency, and closes.
  std::string d = "M" + num(p.x(limit.front().first)) + "," + num(p.y(beyond));
  for (const auto& q : limit) d += " L" + num(p.x(q.first)) + "," + num(p.y(q.second));
  d += " L" + num(p.x(limit.back().first)) + "," + num(p.y(beyond)) + " Z";
  s += "<path class=\"target\" d=\"" + d + "\" fill=\"" + kTargetFill + "\"/>\n";
}

// The magnitude in dB, down to below the deepest stopband level; a differentiator's amplitude
// in linear units with the desired slope.
void magnitude_panel(std::string& s, const PlotInput& in, double top) {
  const DesignReport* r = in.report;
  const bool linear = r != nullptr && r->type == FilterType::kDifferentiator;
  std::vector<std::pair<double, double>> pts;
  // The response's own extremes, later widened by the desired values or floored by the stopband
  // levels.
  double hi = -1e300, lo = 1e300;
  for (size_t i = 0; i < in.f.size(); ++i) {
    const double v = linear ? in.a[i] : decibels(in.a[i]);
    pts.emplace_back(in.f[i], v);
    hi = std::max(hi, v);
    lo = std::min(lo, v);
  }
  // The y range of 0..1 is only a placeholder, replaced in both branches below.
  Panel p{"magnitude-panel", top, 0.0, 1.0};
  std::vector<LegendEntry> legend;
  if (r != nullptr) legend.push_back({"bands", kBandFill, "", true});
  // Targets are drawn only when exactly one exists per band, since they are indexed by band.
  const bool targets = r != nullptr && !linear && in.targets.size() == r->bands.size();
  if (targets) legend.push_back({"target", kTargetFill, "", true});
  legend.push_back({linear ? "amplitude A(f)" : "|A(f)|", kResponseColour, ""});
  if (linear) {
    // The desired line's end values, value times each band edge, are included in the range. The 8%
    // margin is taken on a span of at least 1e-12, so a flat response still gets a nonzero range.
    for (const ReportBand& b : r->bands) hi = std::max(hi, b.value * b.upper), lo = std::min(lo, b.value * b.lower);
    const double m = std::max(hi - lo, 1e-12);
    p.y_hi = hi + 0.08 * m;
    p.y_lo = lo - 0.08 * m;
    legend.push_back({"desired slope x f", kDesiredColour, "8 4"});
  } else {
    // The top is rounded up to a multiple of 10 dB with at least 5 dB of headroom. For example, a
    // peak of 0 dB gives 10 and a peak of 6 dB gives 20.
    p.y_hi = std::ceil((hi + 5.0) / 10.0) * 10.0;
    // The floor: below the deepest stopband deviation, at most 300 dB below the top; without
    // a stopband level, the response's own minimum within 200 dB. Nulls reach below it.
    double deepest = 1e300;
    if (r != nullptr) {
      for (const ReportBand& b : r->bands) {
        if (is_stopband(*r, b) && std::isfinite(b.deviation) && b.deviation > 0.0) {
          deepest = std::min(deepest, decibels(b.deviation));
        }
      }
    }
    // This is decided before the targets can lower `deepest`, because it reflects only whether a
    // stopband deviation line will be drawn.
    bool stopband_line = deepest < 1e299;
    if (targets) {
      for (size_t b = 0; b < r->bands.size(); ++b) {
        if (is_stopband(*r, r->bands[b])) deepest = std::min(deepest, decibels(in.targets[b]));
      }
    }
    if (deepest > 1e299 && r != nullptr) {
      // No stopband: a floor under the lowest level in the bands, which nulls at 0 or 0.5 (a
      // Hilbert transformer's) do not pull down.
      double in_bands = 1e300;
      for (size_t i = 0; i < in.f.size(); ++i) {
        // Only points inside a band of nonzero weight count. Exact zeros, which sit at the floor,
        // are skipped.
        if (band_of(*r, in.f[i]) >= 0 && r->bands[static_cast<size_t>(band_of(*r, in.f[i]))].weight != 0.0) {
          const double v = decibels(in.a[i]);
          if (v > kDecibelFloor) in_bands = std::min(in_bands, v);
        }
      }
      // Example: y_hi = 10 with a lowest in-band level of -1 dB gives min(-11, -40), which is -40.
      if (in_bands < 1e299) deepest = std::min(in_bands - 10.0, p.y_hi - 50.0);
    }
    // Reached only without a report: the response's minimum, but no lower than 200 dB below the
    // top.
    if (deepest > 1e299) deepest = std::max(lo, p.y_hi - 200.0);
    // Example: deepest = -80.3 gives floor(-9.03) * 10 = -100. The two lines after it keep the
    // span between 20 and 300 dB.
    p.y_lo = std::floor((deepest - 10.0) / 10.0) * 10.0;
    p.y_lo = std::max(p.y_lo, p.y_hi - 300.0);
    if (p.y_hi - p.y_lo < 20.0) p.y_lo = p.y_hi - 20.0;
    if (r != nullptr) {
      bool passband = false;
      for (const ReportBand& b : r->bands) passband = passband || is_passband(*r, b);
      if (passband) legend.push_back({"desired gain", kDesiredColour, ""});
      if (stopband_line) legend.push_back({"deviation", kLimitColour, "6 4"});
    }
  }
  const FrequencyAxis axis = frequency_axis(in.fs);
  std::vector<std::pair<double, double>> before;
  if (!in.before.empty()) {
    // When in.before is not empty, it is read at every index of in.f.
    for (size_t i = 0; i < in.f.size(); ++i)
      before.emplace_back(in.f[i], linear ? in.before[i] : decibels(in.before[i]));
    legend.push_back({"before quantization", kBeforeColour, "3 3"});
  }
  open_panel(s, p, linear ? "Amplitude A(f), linear" : "Magnitude |A(f)| in dB", legend, axis.title,
             linear ? "amplitude" : "magnitude (dB)", nice_step(p.y_hi - p.y_lo, 8), axis.step, r, axis.scale);
  if (targets) {
    for (size_t b = 0; b < r->bands.size(); ++b) {
      const ReportBand& band = r->bands[b];
      const double t = in.targets[b], v = std::fabs(band.value);
      // A stopband's forbidden region shaded; a passband's limits as lines here (its regions,
      // a fraction of a dB apart, are shaded in its zoomed panel).
      if (is_stopband(*r, band)) {
        // The mask runs from the target level up past the top, and the clip cuts it at the frame.
        mask(s, p, band.lower, band.upper, decibels(t), p.y_hi + 1.0);
        hline(s, p, band.lower, band.upper, decibels(t), kTargetColour, "", "target");
      }
      if (is_passband(*r, band) && band.desired_curve) {
        polyline(s, band_curve(in, band, t, 1), p, kTargetColour, 2.0, " class=\"target\"");
        polyline(s, band_curve(in, band, t, -1), p, kTargetColour, 2.0, " class=\"target\"");
      } else if (is_passband(*r, band)) {
        // The lower limit is drawn only when v > t, because v - t <= 0 has no level in dB.
        hline(s, p, band.lower, band.upper, decibels(v + t), kTargetColour, "", "target");
        if (v > t) hline(s, p, band.lower, band.upper, decibels(v - t), kTargetColour, "", "target");
      }
    }
  }
  if (r != nullptr) {
    for (const ReportBand& b : r->bands) {
      // Zero-weight bands get no desired line.
      if (b.weight == 0.0) continue;
      if (linear) {
        polyline(s, {{b.lower, b.value * b.lower}, {b.upper, b.value * b.upper}}, p, kDesiredColour, 2.0,
                 " class=\"desired\" stroke-dasharray=\"8 4\"");
      } else if (b.desired_curve) {
        polyline(s, band_curve(in, b, 0.0, 1), p, kDesiredColour, 2.0, " class=\"desired\"");
      } else if (b.value != 0.0) {
        hline(s, p, b.lower, b.upper, decibels(b.value), kDesiredColour, "", "desired");
      } else if (std::isfinite(b.deviation) && b.deviation > 0.0) {
        hline(s, p, b.lower, b.upper, decibels(b.deviation), kLimitColour, "6 4", "deviation");
      }
    }
  }
  // The pre-quantization curve is drawn first, so the response lies on top of it. An empty curve
  // emits nothing.
  polyline(s, before, p, kBeforeColour, 1.2, " class=\"before-quantization\" stroke-dasharray=\"3 3\"");
  polyline(s, pts, p, kResponseColour, 1.6, " class=\"response\"");
  close_panel(s, p);
}

// Each passband zoomed in its own panel, in dB about its value, against its deviation and its
// target; the window reaches a third of the band's width beyond each edge, so that the
// transition bands show.
std::vector<size_t> passbands(const PlotInput& in) {
  std::vector<size_t> bands;
  // Without a report there are no passbands and so no zoomed panels.
  if (in.report == nullptr) return bands;
  for (size_t b = 0; b < in.report->bands.size(); ++b) {
    if (is_passband(*in.report, in.report->bands[b])) bands.push_back(b);
  }
  return bands;
}

void passband_panel(std::string& s, const PlotInput& in, size_t index, size_t band, double top) {
  const DesignReport& r = *in.report;
  const ReportBand& b = r.bands[band];
  const double v = std::fabs(b.value);
  // A non-finite deviation is treated as 0, which suppresses the deviation lines and legend entry.
  const double d = std::isfinite(b.deviation) ? std::fabs(b.deviation) : 0.0;
  const double t = in.targets.size() == r.bands.size() ? in.targets[band] : 0.0;
  // A shaped band's curves: the desired, and its deviation and target about it.
  const bool shaped = static_cast<bool>(b.desired_curve);
  std::vector<std::pair<double, double>> desired, dev_hi, dev_lo, target_hi, target_lo;
  if (shaped) {
    desired = band_curve(in, b, 0.0, 1);
    if (d > 0.0) dev_hi = band_curve(in, b, d, 1), dev_lo = band_curve(in, b, d, -1);
    if (t > 0.0) target_hi = band_curve(in, b, t, 1), target_lo = band_curve(in, b, t, -1);
  }
  // A constant band's range starts at its own desired level. A shaped band's range starts empty
  // and is filled from its curves.
  double hi = shaped ? -1e300 : decibels(v), lo = shaped ? 1e300 : decibels(v);
  for (size_t i = 0; i < in.f.size(); ++i) {
    if (in.f[i] >= b.lower && in.f[i] <= b.upper)
      hi = std::max(hi, decibels(in.a[i])), lo = std::min(lo, decibels(in.a[i]));
  }
  if (shaped) {
    for (const auto* curve : {&desired, &dev_hi, &dev_lo, &target_hi, &target_lo}) {
      for (const auto& q : *curve) hi = std::max(hi, q.second), lo = std::min(lo, q.second);
    }
  }
  for (const double e : {d, t}) {
    // Shaped bands are skipped here because their limit curves were already included above. v - e
    // is included only where it is positive.
    if (e <= 0.0 || shaped) continue;
    hi = std::max(hi, decibels(v + e));
    if (v > e) lo = std::min(lo, decibels(v - e));
  }
  const double m = std::max(hi - lo, 1e-9);
  // The 0.004 minimum keeps a usable window around a very narrow band. Example: a band of 0..0.1
  // shows 0..0.1333, since the lower side is clamped at 0.
  const double width = std::max(b.upper - b.lower, 0.004);
  Panel p{"passband-panel-" + std::to_string(index + 1),
          top,
          lo - 0.2 * m,
          hi + 0.2 * m,
          std::max(0.0, b.lower - width / 3),
          std::min(0.5, b.upper + width / 3)};
  // Guards against a zero-width window, which would divide by zero in Panel::x.
  if (p.x_hi - p.x_lo < 1e-12) p.x_hi = p.x_lo + 1e-12;
  std::vector<LegendEntry> legend{{"magnitude |A(f)|", kResponseColour, ""}, {"desired gain", kDesiredColour, ""}};
  if (d > 0.0) legend.push_back({"desired +- deviation", kLimitColour, "6 4"});
  if (t > 0.0) legend.push_back({"target", kTargetFill, "", true});
  const FrequencyAxis axis = frequency_axis(in.fs);
  // The tick step is chosen in the shown unit and then converted back to cycles per sample, so
  // labels fall on round displayed values.
  const double shown = (p.x_hi - p.x_lo) * axis.scale;
  // A tiny step keeps tick_label from snapping a small gain to 0.
  const std::string gain = shaped ? "D(f) = " + b.value_text : tick_label(b.value, 1e-15);
  const std::string title =
      "Band " + std::to_string(band + 1) + ", passband of gain " + gain + ", zoomed: magnitude |A(f)| in dB";
  open_panel(s, p, title, legend, axis.title, "magnitude (dB)", nice_step(p.y_hi - p.y_lo, 6),
             nice_step(shown, 8) / axis.scale, in.report, axis.scale);
  if (shaped) {
    // The upper target region is shaded from the curve up past the top, and the lower one from the
    // curve down past the bottom.
    curve_mask(s, p, target_hi, p.y_hi + 1.0);
    curve_mask(s, p, target_lo, p.y_lo - 1.0);
    polyline(s, desired, p, kDesiredColour, 2.0, " class=\"desired\"");
    polyline(s, dev_hi, p, kLimitColour, 2.0, " class=\"deviation\" stroke-dasharray=\"6 4\"");
    polyline(s, dev_lo, p, kLimitColour, 2.0, " class=\"deviation\" stroke-dasharray=\"6 4\"");
  } else if (t > 0.0) {
    mask(s, p, b.lower, b.upper, decibels(v + t), p.y_hi + 1.0);
    if (v > t) mask(s, p, b.lower, b.upper, decibels(v - t), p.y_lo - 1.0);
  }
  if (!shaped) hline(s, p, b.lower, b.upper, decibels(v), kDesiredColour, "", "desired");
  if (d > 0.0 && !shaped) {
    hline(s, p, b.lower, b.upper, decibels(v + d), kLimitColour, "6 4", "deviation");
    if (v > d) hline(s, p, b.lower, b.upper, decibels(v - d), kLimitColour, "6 4", "deviation");
  }
  std::vector<std::pair<double, double>> pts;
  for (size_t i = 0; i < in.f.size(); ++i) {
    // The response is taken over the whole window, not just the band, so the transitions show.
    if (in.f[i] >= p.x_lo && in.f[i] <= p.x_hi) pts.emplace_back(in.f[i], decibels(in.a[i]));
  }
  polyline(s, pts, p, kResponseColour, 1.6, " class=\"passband\"");
  close_panel(s, p);
}

void error_panel(std::string& s, const PlotInput& in, double top) {
  // The range must cover both the printed deviation and the largest error; if both are zero or
  // non-finite, 1 is used.
  double m = in.dev;
  for (const auto& band : in.band_error) {
    for (const auto& q : band) m = std::max(m, std::fabs(q.second));
  }
  if (!(m > 0.0) || !std::isfinite(m)) m = 1.0;
  // Example: m = 0.01 gives nice_step(0.024, 6) = 0.005 and lim = ceil(2.3) * 0.005 = 0.015.
  const double step = nice_step(2.4 * m, 6);
  const double lim = std::ceil(1.15 * m / step) * step;
  Panel p{"error-panel", top, -lim, lim};
  std::vector<LegendEntry> legend{{"weighted error W(f) (A(f) - D(f))", kResponseColour, ""}};
  if (in.dev > 0.0) legend.push_back({"+-dev = " + tick_label(in.dev, 1e-15), kLimitColour, "6 4"});
  const FrequencyAxis axis = frequency_axis(in.fs);
  open_panel(s, p, "Weighted error in each band", legend, axis.title, "weighted error", step, axis.step, in.report,
             axis.scale);
  if (in.dev > 0.0) {
    hline(s, p, 0.0, 0.5, in.dev, kLimitColour, "6 4", "deviation");
    hline(s, p, 0.0, 0.5, -in.dev, kLimitColour, "6 4", "deviation");
  }
  for (const auto& band : in.band_error) polyline(s, band, p, kResponseColour, 1.6, " class=\"band-error\"");
  close_panel(s, p);
}

void impulse_panel(std::string& s, const PlotInput& in, double top) {
  double m = 0.0;
  for (double h : in.taps) m = std::max(m, std::fabs(h));
  if (!(m > 0.0)) m = 1.0;
  const double step = nice_step(2.4 * m, 6);
  const double lim = std::ceil(1.1 * m / step) * step;
  const double n = static_cast<double>(in.taps.size());
  // The x range of -1..n leaves one tap's spacing of room beside the first and last stems.
  Panel p{"impulse-panel", top, -lim, lim, -1.0, n};
  // Tap numbers are whole: a step of at least 1, and 5 rather than 2.5.
  double n_step = std::max(1.0, nice_step(n + 1.0, 10));
  // Example: 20 taps give nice_step(21, 10) = 2.5, which is doubled to 5. With 63 taps the step is
  // already 10.
  if (n_step != std::floor(n_step)) n_step *= 2.0;
  open_panel(s, p, "Impulse response h[n]", {{"h[n]", kResponseColour, ""}}, "n (sample)", "h[n]", step, n_step,
             nullptr);
  s += "<line x1=\"" + num(kLeft) + "\" y1=\"" + num(p.y(0)) + "\" x2=\"" + num(p.right()) + "\" y2=\"" + num(p.y(0)) +
       "\" stroke=\"#777777\"/>\n";
  // The dot radius is 30% of one tap's pixel spacing, held within 1..3.5. For example, 63 taps
  // give 820 / 64 = 12.8 px of spacing, so the radius is capped at 3.5.
  const double r = std::max(1.0, std::min(3.5, 0.3 * (p.x(1) - p.x(0))));
  for (size_t k = 0; k < in.taps.size(); ++k) {
    const double x = p.x(static_cast<double>(k));
    s += "<line class=\"stem\" x1=\"" + num(x) + "\" y1=\"" + num(p.y(0)) + "\" x2=\"" + num(x) + "\" y2=\"" +
         num(p.y(in.taps[k])) + "\" stroke=\"" + kResponseColour + "\" stroke-width=\"1.2\"/>\n";
    s += "<circle cx=\"" + num(x) + "\" cy=\"" + num(p.y(in.taps[k])) + "\" r=\"" + num(r) + "\" fill=\"" +
         kResponseColour + "\"/>\n";
  }
  close_panel(s, p);
}

// The title in lines of at most `width` pixels, broken after commas.
std::vector<std::string> wrap(const std::string& t, double width, double size) {
  std::vector<std::string> lines;
  std::string cur;
  size_t i = 0;
  while (i < t.size()) {
    // Each piece ends just after a ", ". A piece joins the current line unless that line is
    // non-empty and would overflow. A single piece wider than the limit still becomes its own line
    // and is cut by fit.
    size_t j = t.find(", ", i);
    j = j == std::string::npos ? t.size() : j + 2;
    const std::string piece = t.substr(i, j - i);
    if (!cur.empty() && text_width(cur + piece, size, true) > width) {
      lines.push_back(cur);
      cur.clear();
    }
    cur += piece;
    i = j;
  }
  if (!cur.empty()) lines.push_back(cur);
  for (std::string& l : lines) l = fit(l, width, size, true);
  return lines;
}

}  // namespace

std::string xml_text(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // A well-formed UTF-8 sequence of a character XML admits (no surrogates, no U+FFFE/FFFF).
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    unsigned long cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
    bool ok = len > 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      ok = (d >> 6) == 0x2;
      cp = (cp << 6) | (d & 0x3Fu);
    }
    if (ok) {
      // These are the smallest code points for each length; a smaller one is an overlong form and
      // is rejected. Control characters other than tab, including newline, are escaped too, as are
      // lead bytes F5..F7, whose values exceed 0x10FFFF.
      const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
      ok = cp >= least[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF) && cp != 0xFFFE && cp != 0xFFFF &&
           !(cp < 0x20 && cp != '\t') && cp != 0x7F;
    }
    if (!ok) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      r += buf;
      ++i;
      continue;
    }
    // Only one-byte characters can match these cases, since a multibyte character's lead byte is
    // never ASCII.
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      case '\'': r += "&apos;"; break;
      default: r.append(s, i, len);
    }
    i += len;
  }
  return r;
}

std::string svg_plot(const PlotInput& in) {
  const std::vector<std::string> title = wrap(in.title, kWidth - 2 * 24.0, 17);
  // Example: a one-line title gives a head of 16 + 22 + 22 = 60 px.
  const double head = 16.0 + 22.0 * static_cast<double>(title.size()) + 22.0;
  const bool error = in.report != nullptr && !in.band_error.empty();
  const std::vector<size_t> pass = passbands(in);
  // This count must match the panels drawn below: the magnitude panel, one per passband, the error
  // panel when present, and the impulse panel. Example: one passband plus the error panel gives 4
  // blocks of 52 + 240 + 62 = 354 px, so the height is 60 + 1416 + 8 = 1484.
  const int panels = 2 + (error ? 1 : 0) + static_cast<int>(pass.size());
  const double block = kAbovePanel + kPanelHeight + kBelowPanel;
  const double height = head + panels * block + 8.0;
  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + num(kWidth) + "\" height=\"" +
       num(height) + "\" viewBox=\"0 0 " + num(kWidth) + " " + num(height) +
       "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\">\n";
  s += "<title>" + xml_text(in.title + " (" + in.subtitle + ")") + "</title>\n";
  s += "<rect x=\"0\" y=\"0\" width=\"" + num(kWidth) + "\" height=\"" + num(height) + "\" fill=\"#ffffff\"/>\n";
  double y = 16.0;
  for (const std::string& line : title) {
    y += 22.0;
    text(s, 24, y, 17, "start", line, " font-weight=\"bold\" class=\"title\"");
  }
  // The subtitle sits 20 px below the last title line.
  text(s, 24, y + 20, 12, "start", fit(in.subtitle, kWidth - 48, 12), " fill=\"#555555\" class=\"subtitle\"");
  double top = head + kAbovePanel;
  magnitude_panel(s, in, top);
  // Each later panel's top is advanced by one block inside the call's argument, so the order of
  // these calls fixes the stacking.
  for (size_t k = 0; k < pass.size(); ++k) passband_panel(s, in, k, pass[k], top += block);
  if (error) error_panel(s, in, top += block);
  impulse_panel(s, in, top += block);
  s += "</svg>\n";
  return s;
}

}  // namespace firresp
