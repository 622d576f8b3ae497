// SVG by plain string output. Two panels share the frequency axis 0..0.5: the magnitude in dB,
// and the weighted error of each band against +-dev. Coordinates are user units of the viewBox.
#include "firresp/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "firresp/response.h"

namespace firresp {

namespace {

constexpr double kWidth = 960.0;
constexpr double kLeft = 90.0, kRight = 30.0;
constexpr double kPanelHeight = 300.0;
constexpr double kTop = 60.0;         // top of the first panel
constexpr double kPanelGap = 90.0;    // from the bottom of one panel to the top of the next
constexpr double kBottom = 70.0;      // below the last panel: tick labels and axis title
constexpr int kMaxPolylinePoints = 4000;

const char* const kBandFill = "#dbe7f6";
const char* const kResponseColour = "#1f4e9c";
const char* const kDesiredColour = "#c0392b";

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

std::string escape(const std::string& s) {
  std::string r;
  for (char c : s) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      default:
        // Control characters are not allowed in XML 1.0 text.
        r += (static_cast<unsigned char>(c) < 0x20 && c != '\t') ? '?' : c;
    }
  }
  return r;
}

std::string tick_label(double v, double step) {
  char buf[32];
  if (std::fabs(v) < step * 1e-6) v = 0.0;
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// A step of 1, 2, 2.5 or 5 times a power of ten giving about `count` intervals over `span`.
double nice_step(double span, int count) {
  if (!(span > 0.0) || !std::isfinite(span)) return 1.0;
  const double raw = span / count;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (m * p >= raw) return m * p;
  }
  return 10.0 * p;
}

struct Panel {
  double top, y_lo, y_hi;
  double x(double f) const { return kLeft + f / 0.5 * (kWidth - kLeft - kRight); }
  double y(double v) const {
    const double c = std::min(std::max(v, y_lo), y_hi);
    return top + (y_hi - c) / (y_hi - y_lo) * kPanelHeight;
  }
  double right() const { return kWidth - kRight; }
  double bottom() const { return top + kPanelHeight; }
};

void frame(std::string& s, const Panel& p, const std::string& id, const std::string& y_title, double y_step,
           const DesignReport* report) {
  s += "<g id=\"" + id + "\">\n";
  s += "<rect x=\"" + num(kLeft) + "\" y=\"" + num(p.top) + "\" width=\"" + num(p.right() - kLeft) +
       "\" height=\"" + num(kPanelHeight) + "\" fill=\"#ffffff\" stroke=\"none\"/>\n";
  if (report != nullptr) {
    for (size_t b = 0; b < report->bands.size(); ++b) {
      const double lo = std::min(report->bands[b].lower, report->bands[b].upper);
      const double hi = std::max(report->bands[b].lower, report->bands[b].upper);
      s += "<rect class=\"band\" x=\"" + num(p.x(lo)) + "\" y=\"" + num(p.top) + "\" width=\"" +
           num(std::max(p.x(hi) - p.x(lo), 1.0)) + "\" height=\"" + num(kPanelHeight) + "\" fill=\"" + kBandFill +
           "\"/>\n";
      s += "<text x=\"" + num(0.5 * (p.x(lo) + p.x(hi))) + "\" y=\"" + num(p.top + 14) +
           "\" font-size=\"11\" text-anchor=\"middle\" fill=\"#4a6a99\">band " + std::to_string(b + 1) +
           "</text>\n";
    }
  }
  // Grid lines and ticks.
  for (int k = 0; k <= 10; ++k) {
    const double f = 0.05 * k;
    const double x = p.x(f);
    s += "<line x1=\"" + num(x) + "\" y1=\"" + num(p.top) + "\" x2=\"" + num(x) + "\" y2=\"" + num(p.bottom()) +
         "\" stroke=\"#e3e3e3\" stroke-width=\"1\"/>\n";
    s += "<line x1=\"" + num(x) + "\" y1=\"" + num(p.bottom()) + "\" x2=\"" + num(x) + "\" y2=\"" +
         num(p.bottom() + 6) + "\" stroke=\"#000000\"/>\n";
    s += "<text x=\"" + num(x) + "\" y=\"" + num(p.bottom() + 21) + "\" font-size=\"13\" text-anchor=\"middle\">" +
         tick_label(f, 0.05) + "</text>\n";
  }
  const double first = std::ceil(p.y_lo / y_step - 1e-9) * y_step;
  for (double v = first; v <= p.y_hi + y_step * 1e-9; v += y_step) {
    const double y = p.y(v);
    s += "<line x1=\"" + num(kLeft) + "\" y1=\"" + num(y) + "\" x2=\"" + num(p.right()) + "\" y2=\"" + num(y) +
         "\" stroke=\"#e3e3e3\" stroke-width=\"1\"/>\n";
    s += "<line x1=\"" + num(kLeft - 6) + "\" y1=\"" + num(y) + "\" x2=\"" + num(kLeft) + "\" y2=\"" + num(y) +
         "\" stroke=\"#000000\"/>\n";
    s += "<text x=\"" + num(kLeft - 10) + "\" y=\"" + num(y + 4.5) + "\" font-size=\"13\" text-anchor=\"end\">" +
         tick_label(v, y_step) + "</text>\n";
  }
  s += "<text x=\"" + num(0.5 * (kLeft + p.right())) + "\" y=\"" + num(p.bottom() + 44) +
       "\" font-size=\"14\" text-anchor=\"middle\">frequency (cycles per sample)</text>\n";
  s += "<text x=\"22\" y=\"" + num(p.top + 0.5 * kPanelHeight) +
       "\" font-size=\"14\" text-anchor=\"middle\" transform=\"rotate(-90 22 " + num(p.top + 0.5 * kPanelHeight) +
       ")\">" + escape(y_title) + "</text>\n";
}

void close_frame(std::string& s, const Panel& p) {
  s += "<rect x=\"" + num(kLeft) + "\" y=\"" + num(p.top) + "\" width=\"" + num(p.right() - kLeft) +
       "\" height=\"" + num(kPanelHeight) + "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\"/>\n";
  s += "</g>\n";
}

void polyline(std::string& s, const std::vector<std::pair<double, double>>& pts, const Panel& p,
              const std::string& colour, double width, const std::string& extra = "") {
  if (pts.empty()) return;
  s += "<polyline fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" + num(width) + "\"" + extra +
       " points=\"";
  const size_t stride = pts.size() > static_cast<size_t>(kMaxPolylinePoints) ? pts.size() / kMaxPolylinePoints + 1 : 1;
  for (size_t i = 0; i < pts.size(); i += stride) {
    s += num(p.x(pts[i].first)) + "," + num(p.y(pts[i].second)) + " ";
  }
  s += num(p.x(pts.back().first)) + "," + num(p.y(pts.back().second)) + "\"/>\n";
}

void hline(std::string& s, const Panel& p, double f0, double f1, double v, const std::string& colour,
           const std::string& dash, const std::string& label) {
  s += "<line x1=\"" + num(p.x(f0)) + "\" y1=\"" + num(p.y(v)) + "\" x2=\"" + num(p.x(f1)) + "\" y2=\"" +
       num(p.y(v)) + "\" stroke=\"" + colour + "\" stroke-width=\"2\"" +
       (dash.empty() ? "" : " stroke-dasharray=\"" + dash + "\"") + "/>\n";
  if (!label.empty()) {
    s += "<text x=\"" + num(p.x(f1) - 3) + "\" y=\"" + num(p.y(v) - 5) + "\" font-size=\"11\" text-anchor=\"end\" fill=\"" +
         colour + "\">" + escape(label) + "</text>\n";
  }
}

void magnitude_panel(std::string& s, const PlotInput& in, double top) {
  std::vector<double> db(in.a.size());
  for (size_t i = 0; i < in.a.size(); ++i) db[i] = decibels(in.a[i]);
  const double hi_data = *std::max_element(db.begin(), db.end());
  const double lo_data = *std::min_element(db.begin(), db.end());
  const double y_hi = std::ceil((hi_data + 3.0) / 10.0) * 10.0;
  double y_lo = std::max(std::floor(lo_data / 10.0) * 10.0, y_hi - 120.0);
  if (y_hi - y_lo < 20.0) y_lo = y_hi - 20.0;
  const Panel p{top, y_lo, y_hi};
  frame(s, p, "magnitude-panel", "magnitude (dB)", nice_step(y_hi - y_lo, 8), in.report);

  if (in.report != nullptr) {
    const DesignReport& r = *in.report;
    for (const ReportBand& b : r.bands) {
      const double lo = std::min(b.lower, b.upper), hi = std::max(b.lower, b.upper);
      if (r.type == FilterType::kDifferentiator) {
        std::vector<std::pair<double, double>> d;
        for (int k = 0; k <= 100; ++k) {
          const double f = lo + (hi - lo) * k / 100.0;
          d.emplace_back(f, decibels(b.value * f));
        }
        polyline(s, d, p, kDesiredColour, 2.0, " class=\"desired\" stroke-dasharray=\"8 4\"");
      } else if (b.value != 0.0) {
        hline(s, p, lo, hi, decibels(b.value), kDesiredColour, "", "desired " + tick_label(b.value, 1e-9));
      } else {
        hline(s, p, lo, hi, decibels(b.deviation), kDesiredColour, "6 4",
              "deviation " + tick_label(decibels(b.deviation), 1e-3) + " dB");
      }
    }
  }
  std::vector<std::pair<double, double>> pts;
  for (size_t i = 0; i < in.f.size(); ++i) pts.emplace_back(in.f[i], db[i]);
  polyline(s, pts, p, kResponseColour, 1.6, " class=\"response\"");
  close_frame(s, p);
}

void error_panel(std::string& s, const PlotInput& in, double top) {
  const auto& e = *in.error;
  double m = in.dev;
  for (const ErrorPoint& q : e) m = std::max(m, std::fabs(q.error));
  if (!(m > 0.0) || !std::isfinite(m)) m = 1.0;
  const double step = nice_step(2.5 * m, 8);
  const double lim = std::ceil(1.2 * m / step) * step;
  const Panel p{top, -lim, lim};
  frame(s, p, "error-panel", "weighted error", step, in.report);
  hline(s, p, 0.0, 0.5, in.dev, kDesiredColour, "6 4", "+dev");
  hline(s, p, 0.0, 0.5, -in.dev, kDesiredColour, "6 4", "-dev");
  for (size_t b = 0; b < in.report->bands.size(); ++b) {
    std::vector<std::pair<double, double>> pts;
    for (const ErrorPoint& q : e) {
      if (q.band == static_cast<int>(b)) pts.emplace_back(q.f, q.error);
    }
    polyline(s, pts, p, kResponseColour, 1.6, " class=\"band-error\"");
  }
  close_frame(s, p);
}

}  // namespace

std::string svg_plot(const PlotInput& in) {
  const bool two = in.report != nullptr && in.error != nullptr;
  const double height = kTop + kPanelHeight + (two ? kPanelGap + kPanelHeight : 0.0) + kBottom;
  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + num(kWidth) + "\" height=\"" +
       num(height) + "\" viewBox=\"0 0 " + num(kWidth) + " " + num(height) +
       "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\">\n";
  s += "<title>" + escape(in.title) + "</title>\n";
  s += "<rect x=\"0\" y=\"0\" width=\"" + num(kWidth) + "\" height=\"" + num(height) + "\" fill=\"#ffffff\"/>\n";
  s += "<text x=\"" + num(kLeft) + "\" y=\"26\" font-size=\"17\" font-weight=\"bold\">" + escape(in.title) +
       "</text>\n";
  s += "<text x=\"" + num(kLeft) + "\" y=\"" + num(kTop - 10) + "\" font-size=\"13\">Magnitude |A(f)| in dB" +
       std::string(in.report ? "; shaded: the bands; red: desired value (dashed: deviation of a stopband)" : "") +
       "</text>\n";
  magnitude_panel(s, in, kTop);
  if (two) {
    const double top2 = kTop + kPanelHeight + kPanelGap;
    s += "<text x=\"" + num(kLeft) + "\" y=\"" + num(top2 - 10) +
         "\" font-size=\"13\">Weighted error W(f) (A(f) - D(f)) in each band; dashed: +-dev = " +
         tick_label(in.dev, 1e-12) + "</text>\n";
    error_panel(s, in, top2);
  }
  s += "</svg>\n";
  return s;
}

}  // namespace firresp
