// The picture: well-formed XML with the expected panels, and a browser renders it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/firresp/firresp_runner.h"

namespace {

using firresptest::copy_data;
using firresptest::Outcome;
using firresptest::run_firresp;

// A start tag as check_xml collects it, in document order. End tags and comments add no Element,
// so els[0] is the root.
struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
};

// A small XML 1.0 well-formedness check: one root element, properly nested and closed tags,
// quoted unique attributes, only the predefined or numeric entity references, no stray '<' or
// '&'. Collects the elements for the caller. Returns an empty string when well-formed, otherwise
// what is wrong and where.
std::string check_xml(const std::string& s, std::vector<Element>& elements) {
  // The scan position. It is shared with `where`, so every error reports the byte at which the
  // scan stopped.
  size_t i = 0;
  // Names of the elements still open, innermost last. An end tag must match the back of this
  // stack.
  std::vector<std::string> open;
  // Start tags met while no element is open. Exactly one is required at the end, whether or not
  // that root closes itself.
  int roots = 0;
  auto where = [&]() { return " at byte " + std::to_string(i); };
  // The same rule serves tag and attribute names: letters, digits, '-', '_', ':' and '.'. A tag
  // such as "<?x" or "< a" therefore yields an empty name.
  auto name_char = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '.';
  };
  // Checks the text or attribute value in [from, to). Each '&' must reach a ';' inside the range
  // and name amp, lt, gt, quot or apos, or begin with '#'. For example "&amp;" passes and "&nbsp;"
  // fails. Any '<' in the range fails.
  auto check_text = [&](size_t from, size_t to) -> std::string {
    for (size_t k = from; k < to; ++k) {
      if (s[k] == '&') {
        const size_t semi = s.find(';', k);
        // A ';' beyond `to` belongs to later markup, so "&amp" followed by a tag is still
        // unterminated.
        if (semi == std::string::npos || semi > to) return "unterminated entity";
        const std::string ent = s.substr(k + 1, semi - k - 1);
        if (ent != "amp" && ent != "lt" && ent != "gt" && ent != "quot" && ent != "apos" && ent.rfind("#", 0) != 0) {
          return "unknown entity &" + ent + ";";
        }
      } else if (s[k] == '<') {
        return "'<' in text";
      }
    }
    return "";
  };
  // An XML declaration is skipped only at byte 0. Anywhere else "<?" gives a tag without a name.
  if (s.rfind("<?xml", 0) == 0) {
    i = s.find("?>");
    if (i == std::string::npos) return "unterminated XML declaration";
    i += 2;
  }
  // Each pass checks the text up to the next '<', then consumes one comment, end tag or start tag.
  while (i < s.size()) {
    const size_t lt = s.find('<', i);
    const size_t text_end = lt == std::string::npos ? s.size() : lt;
    if (std::string e = check_text(i, text_end); !e.empty()) return e + where();
    // Outside the root only whitespace may stand. find_first_not_of returns npos for
    // all-whitespace text, and npos is past text_end, so that text passes.
    if (open.empty() && s.find_first_not_of(" \t\r\n", i) < text_end) return "text outside the root" + where();
    if (lt == std::string::npos) break;
    i = lt + 1;
    // A comment is skipped whole up to "-->". Its content is not checked.
    if (s.compare(i, 3, "!--") == 0) {
      const size_t end = s.find("-->", i);
      if (end == std::string::npos) return "unterminated comment";
      i = end + 3;
      continue;
    }
    const bool closing = i < s.size() && s[i] == '/';
    if (closing) ++i;
    const size_t name_start = i;
    while (i < s.size() && name_char(s[i])) ++i;
    const std::string name = s.substr(name_start, i - name_start);
    if (name.empty()) return "tag without a name" + where();
    // An end tag allows whitespace before '>' and must close the innermost open element. For
    // example "<a><b></a>" fails at "</a>".
    if (closing) {
      while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
      if (i >= s.size() || s[i] != '>') return "malformed end tag" + where();
      if (open.empty() || open.back() != name)
        return "end tag </" + name + "> does not close an open element" + where();
      open.pop_back();
      ++i;
      continue;
    }
    Element el{name, {}};
    // Reads name="value" or name='value' pairs until '>' or "/>". The loop only leaves through
    // that break or a returned error.
    for (;;) {
      while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
      if (i >= s.size()) return "unterminated tag <" + name + ">";
      if (s[i] == '>' || s.compare(i, 2, "/>") == 0) break;
      const size_t a = i;
      while (i < s.size() && name_char(s[i])) ++i;
      const std::string attr = s.substr(a, i - a);
      if (attr.empty() || i >= s.size() || s[i] != '=') return "malformed attribute in <" + name + ">" + where();
      ++i;
      if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) return "unquoted attribute " + attr + where();
      const char q = s[i++];
      // The value ends at the next matching quote, so the other quote may appear inside it.
      const size_t end = s.find(q, i);
      if (end == std::string::npos) return "unterminated attribute " + attr;
      if (std::string e = check_text(i, end); !e.empty()) return e + " in attribute " + attr + where();
      // emplace refuses a name already present, which catches repeated attributes.
      if (!el.attributes.emplace(attr, s.substr(i, end - i)).second) return "repeated attribute " + attr + where();
      i = end + 1;
    }
    // The root is counted before the push, so a self-closing root also counts as one.
    if (open.empty()) ++roots;
    elements.push_back(el);
    // Here s[i] is '>' or the '/' of "/>". A self-closing tag skips both characters and is never
    // pushed onto open.
    if (s[i] == '/') {
      i += 2;
    } else {
      open.push_back(name);
      ++i;
    }
  }
  // Anything still open is unclosed. Two top-level siblings give "2 root elements", and text alone
  // gives "0 root elements".
  if (!open.empty()) return "element <" + open.back() + "> not closed";
  if (roots != 1) return std::to_string(roots) + " root elements";
  return "";
}

// Returns the first element whose id attribute equals `id`, or nullptr when none has it.
const Element* find_id(const std::vector<Element>& els, const std::string& id) {
  for (const Element& e : els) {
    auto it = e.attributes.find("id");
    if (it != e.attributes.end() && it->second == id) return &e;
  }
  return nullptr;
}

// Runs firresp with exampleN.out and exampleN.rmz copied into its directory. `args` must name
// those files itself.
Outcome plot(const std::vector<std::string>& args, int example) {
  const std::string n = std::to_string(example);
  return run_firresp(args, [&](const std::string& d) {
    copy_data(d, "example" + n + ".out");
    copy_data(d, "example" + n + ".rmz");
  });
}

// Counts commas, one per x,y pair: "0,1 2,3" gives 2. at() throws std::out_of_range when the
// element has no points attribute.
size_t polyline_points(const Element& e) {
  size_t n = 0;
  for (char c : e.attributes.at("points")) n += c == ',';
  return n;
}

// Counts '\n' characters, which equals the line count when the text ends with a newline.
size_t lines_of(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// With a report the curve runs over the evaluation points (the 500, the band edges, the design
// grid and the refined peaks), the same points as the CSV table's rows.
TEST(Svg, WithReportHasEveryPanelAndTheResponseOnEveryPoint) {
  // Example 2 with its report, 500 requested points, and both an SVG and a CSV of the same
  // evaluation.
  const Outcome r =
      plot({"--report", "example2.out", "--points", "500", "--svg", "p.svg", "--csv", "p.csv", "example2.rmz"}, 2);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = firtest::read_file(r.path("p.svg"));
  std::vector<Element> els;
  const std::string problem = check_xml(svg, els);
  ASSERT_EQ(problem, "") << "the SVG is not well-formed XML";
  ASSERT_FALSE(els.empty());
  EXPECT_EQ(els[0].name, "svg");
  EXPECT_EQ(els[0].attributes["xmlns"], "http://www.w3.org/2000/svg");
  for (const char* id : {"magnitude-panel", "passband-panel-1", "error-panel", "impulse-panel"}) {
    EXPECT_NE(find_id(els, id), nullptr) << id;
  }
  // One line of the CSV is its header, so rows is the count of evaluation points.
  const size_t rows = lines_of(firtest::read_file(r.path("p.csv"))) - 1;
  EXPECT_GT(rows, 500u + 167u) << "the 500 points, the design grid's 167 and refined peaks";

  int bands = 0, responses = 0, band_errors = 0, stems = 0;
  for (const Element& e : els) {
    const std::string cls = e.attributes.count("class") ? e.attributes.at("class") : "";
    if (cls == "band") ++bands;
    if (cls == "band-error") ++band_errors;
    if (cls == "stem") ++stems;
    if (cls == "response") {
      ++responses;
      // The polyline closes by repeating the last point, so a table of 700 rows gives 701 pairs.
      EXPECT_EQ(polyline_points(e), rows + 1) << "the magnitude polyline: every point, then the last once more";
    }
  }
  // Bands are counted by class over all panels together, so a band drawn in the magnitude, error
  // and zoom panels counts three times.
  EXPECT_EQ(bands, 3 * 3) << "three bands shaded in each of the three frequency panels (the passband's zoomed)";
  EXPECT_EQ(stems, 32);
  EXPECT_EQ(band_errors, 3);
  EXPECT_EQ(responses, 1);
}

TEST(Svg, WithoutReportHasOnlyTheMagnitudeAndEscapesTheName) {
  // The file name holds '&', '<' and '>'. The SVG can pass check_xml only if firresp escapes them
  // where it writes the name.
  const Outcome r = run_firresp({"--svg", "p.svg", "a&b<c>.rmz"}, [](const std::string& d) {
    copy_data(d, "example1.rmz");
    firtest::write_file(d + "/a&b<c>.rmz", firtest::test_data("example1.rmz"));
  });
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<Element> els;
  ASSERT_EQ(check_xml(firtest::read_file(r.path("p.svg")), els), "");
  EXPECT_NE(find_id(els, "magnitude-panel"), nullptr);
  EXPECT_NE(find_id(els, "impulse-panel"), nullptr);
  EXPECT_EQ(find_id(els, "error-panel"), nullptr);
  EXPECT_EQ(find_id(els, "passband-panel-1"), nullptr);
  for (const Element& e : els) {
    if (e.attributes.count("class") && e.attributes.at("class") == "response") {
      // With no report there are no bands, so the curve runs over the 2048 points plus the
      // repeated last one.
      EXPECT_EQ(polyline_points(e), 2048u + 1) << "without bands: the 2048 points alone";
    }
  }
}

TEST(Svg, UnwritablePictureIsAnInputError) {
  // A path whose directory does not exist cannot be created. firresp must exit with status 1 and
  // name the path.
  const Outcome r = plot({"--svg", "no/such/dir/p.svg", "example1.rmz"}, 1);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no/such/dir/p.svg: cannot create"), std::string::npos) << r.err;
}

// --- The browser ---------------------------------------------------------------------------

std::string find_browser() {
  // Tries each name in each directory in this order, and the first executable found wins. An empty
  // result means no browser, and the browser tests then skip.
  for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/snap/bin/"}) {
      const std::string p = std::string(dir) + name;
      if (access(p.c_str(), X_OK) == 0) return p;
    }
  }
  return "";
}

// ok is set only when the file starts with the PNG signature and an IHDR chunk. bytes is the file
// size either way, so it stays usable in messages.
struct Png {
  bool ok = false;
  unsigned width = 0, height = 0;
  size_t bytes = 0;
};

Png read_png(const std::string& path) {
  const std::string d = firtest::read_file(path);
  Png p;
  p.bytes = d.size();
  // At least 24 bytes are needed: the 8-byte signature, the 4-byte chunk length, "IHDR" at offset
  // 12, then width and height at 16 and 20.
  if (d.size() < 24 || d.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || d.compare(12, 4, "IHDR") != 0) return p;
  // Reads four bytes big-endian: 00 00 03 C0 gives 960.
  auto be32 = [&](size_t k) {
    return (static_cast<unsigned>(static_cast<unsigned char>(d[k])) << 24) |
           (static_cast<unsigned>(static_cast<unsigned char>(d[k + 1])) << 16) |
           (static_cast<unsigned>(static_cast<unsigned char>(d[k + 2])) << 8) |
           static_cast<unsigned>(static_cast<unsigned char>(d[k + 3]));
  };
  p.width = be32(16);
  p.height = be32(20);
  p.ok = true;
  return p;
}

// Screenshot of `svg_path` at 960 x 820 with a fresh profile; returns the PNG's path.
std::string screenshot(const std::string& browser, const std::string& dir, const std::string& svg_path,
                       const std::string& name) {
  const std::string png = dir + "/" + name + ".png";
  // Every paths is single-quoted for the shell. Each shot gets its own profile directory and its
  // own name.log, which holds the browser's output for failure messages.
  const std::string cmd = "'" + browser + "' --headless --no-sandbox --disable-gpu --disable-quic --no-first-run" +
                          " --disable-background-networking --disable-component-update --disable-sync" +
                          " --hide-scrollbars --user-data-dir='" + dir + "/profile-" + name + "'" +
                          " --window-size=960,820 --screenshot='" + png + "' 'file://" + svg_path + "' >'" + dir + "/" +
                          name + ".log' 2>&1";
  // The exit status is ignored. read_png on the returned path decides whether the shot worked.
  const int rc = std::system(cmd.c_str());
  (void)rc;  // the PNG tells whether it worked
  return png;
}

// A real rendering: the plot is drawn at the size asked for, and it holds far more than an
// empty page of the same size (lines, text and shading compress much worse than a flat colour).
TEST(Svg, RendersInHeadlessChromium) {
  const std::string browser = find_browser();
  if (browser.empty()) {
    GTEST_SKIP() << "no Chromium here (Debian: apt-get install chromium); the rendering is not checked";
  }
  const Outcome r = plot({"--report", "example2.out", "--svg", "p.svg", "example2.rmz"}, 2);
  ASSERT_EQ(r.status, 0) << r.err;
  // A white page of the same 960 x 820 size serves as the baseline for the size comparison below.
  firtest::write_file(r.path("blank.svg"),
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"960\" height=\"820\">"
                      "<rect width=\"960\" height=\"820\" fill=\"#ffffff\"/></svg>\n");
  const Png plot_png = read_png(screenshot(browser, r.dir->path(), r.path("p.svg"), "plot"));
  const Png blank_png = read_png(screenshot(browser, r.dir->path(), r.path("blank.svg"), "blank"));
  ASSERT_TRUE(plot_png.ok) << "no screenshot; browser log: " << firtest::read_file(r.path("plot.log"));
  ASSERT_TRUE(blank_png.ok) << firtest::read_file(r.path("blank.log"));
  EXPECT_EQ(plot_png.width, 960u);
  EXPECT_EQ(plot_png.height, 820u);
  // PNG compresses a flat page to very little, so a drawn plot should be well over five times
  // larger.
  EXPECT_GT(plot_png.bytes, 5 * blank_png.bytes)
      << "plot " << plot_png.bytes << " bytes, blank page " << blank_png.bytes << " bytes";
}

// --- As a person sees it: layout measured in the browser ---------------------------------

// The page's script measures, after layout: every text's box inside the picture, no two text
// boxes overlapping, no text inside a panel's frame, and every panel's plotted content in a
// group clipped to a rectangle that is exactly the panel's frame. It writes "OK" or the problems.
const char kLayoutScript[] = R"JS(
const svg = document.querySelector('svg');
const problems = [];
const W = svg.viewBox.baseVal.width, H = svg.viewBox.baseVal.height;
const s = svg.getBoundingClientRect();
const box = e => { const r = e.getBoundingClientRect();
  return {x0: r.left - s.left, y0: r.top - s.top, x1: r.right - s.left, y1: r.bottom - s.top}; };
const meets = (a, b, m) => a.x0 < b.x1 - m && b.x0 < a.x1 - m && a.y0 < b.y1 - m && b.y0 < a.y1 - m;
const texts = [...svg.querySelectorAll('text')].filter(t => t.textContent.trim() !== '');
const boxes = texts.map(box);
const name = t => JSON.stringify(t.textContent.slice(0, 40));
boxes.forEach((b, i) => {
  if (b.x0 < -0.5 || b.y0 < -0.5 || b.x1 > W + 0.5 || b.y1 > H + 0.5) problems.push('outside the picture: ' + name(texts[i]));
  for (let j = i + 1; j < boxes.length; ++j) {
    if (meets(b, boxes[j], 0.5)) problems.push('overlap: ' + name(texts[i]) + ' and ' + name(texts[j]));
  }
});
const panels = [...svg.querySelectorAll('g.panel')];
if (panels.length === 0) problems.push('no panels');
for (const p of panels) {
  const [x, y, w, h] = p.getAttribute('data-frame').split(' ').map(Number);
  const frame = {x0: x, y0: y, x1: x + w, y1: y + h};
  boxes.forEach((b, i) => { if (meets(b, frame, 1)) problems.push('text inside ' + p.id + ': ' + name(texts[i])); });
  const clip = svg.querySelector('#clip-' + p.id + ' rect');
  if (!clip) { problems.push(p.id + ': no clip'); continue; }
  const c = [clip.x.baseVal.value, clip.y.baseVal.value, clip.width.baseVal.value, clip.height.baseVal.value];
  if (c.some((v, k) => Math.abs(v - [x, y, w, h][k]) > 0.01)) problems.push(p.id + ': clip is not the frame');
  const plotted = [...p.querySelectorAll('polyline, polygon, path, circle, rect.band, rect.target, line.stem, line.desired, line.deviation, line.target')];
  if (plotted.length === 0) problems.push(p.id + ': nothing plotted');
  for (const e of plotted) {
    const g = e.closest('g.content');
    if (!g || g.getAttribute('clip-path') !== 'url(#clip-' + p.id + ')') problems.push(p.id + ': unclipped ' + e.tagName);
  }
}
const out = document.createElement('pre');
out.id = 'layout-result';
out.textContent = problems.length ? problems.join(' | ') : 'OK';
document.body.appendChild(out);
)JS";

// Returns everything the command wrote to standard output. The result is empty if popen fails, and
// pclose's status is not looked at.
std::string run_shell(const std::string& cmd) {
  std::string out;
  if (std::FILE* p = popen(cmd.c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// Starts with a space so it can follow the quoted browser path directly. Both the DOM dump and the
// screenshot use it, each with its own profile.
std::string chromium_flags(const std::string& profile) {
  return " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking"
         " --disable-component-update --disable-sync --hide-scrollbars --user-data-dir='" +
         profile + "'";
}

// The picture r.path("p.svg") laid out in the browser: the page's script finds no problem, and
// the screenshot, kept as the test's artefact `name`.png, has the picture's size.
void ExpectLaidOut(const std::string& browser, const Outcome& r, const std::string& name) {
  std::string svg = firtest::read_file(r.path("p.svg"));
  std::vector<Element> els;
  ASSERT_EQ(check_xml(svg, els), "");
  // The root's height attribute rounded up, so "819.4" gives 820. It becomes the window height, so
  // the whole picture fits the screenshot and the script's layout.
  const std::string height =
      std::to_string(static_cast<int>(std::ceil(std::atof(els[0].attributes["height"].c_str()))));

  const std::string page = r.path("page.html");
  // Inlines the SVG from "<svg" on, dropping any XML declaration, and appends the script so it
  // runs on that SVG after layout.
  firtest::write_file(page, "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body style=\"margin:0\">" +
                                svg.substr(svg.find("<svg")) + "<script>" + kLayoutScript + "</script></body></html>");
  // --dump-dom prints the DOM after the script has run. Standard error is discarded so only the
  // document is searched.
  const std::string dom = run_shell("'" + browser + "'" + chromium_flags(r.path("profile-dom")) +
                                    " --window-size=960," + height + " --dump-dom 'file://" + page + "' 2>/dev/null");
  const size_t at = dom.find("<pre id=\"layout-result\">");
  ASSERT_NE(at, std::string::npos) << "the page's script did not run; the browser printed " << dom.substr(0, 300);
  // 24 is the length of `<pre id="layout-result">`. What follows up to "</pre>" is the script's
  // verdict.
  const size_t from = at + 24;
  EXPECT_EQ(dom.substr(from, dom.find("</pre>", from) - from), "OK") << name;

  // The screenshot stays beside the test as its artefact.
  const std::string artefact = std::string(FIRRESP_ARTEFACTS) + "/" + name + ".png";
  // The artefact directory is created first, because the browser does not create missing
  // directories for --screenshot.
  std::system(("mkdir -p '" + std::string(FIRRESP_ARTEFACTS) + "'").c_str());
  run_shell("'" + browser + "'" + chromium_flags(r.path("profile-shot")) + " --window-size=960," + height +
            " --screenshot='" + artefact + "' 'file://" + r.path("p.svg") + "' 2>&1");
  const Png png = read_png(artefact);
  ASSERT_TRUE(png.ok) << "no screenshot at " << artefact;
  EXPECT_EQ(png.width, 960u);
  // Compared as strings against the rounded height, so an 820-pixel shot matches "820".
  EXPECT_EQ(std::to_string(png.height), height);
}

struct PlotCase {
  const char* name;
  int example;           // 1..4, or 0 for a typed design
  const char* keyboard;  // firdesign's keyboard replies for a typed design
};

class BrowserLayout : public ::testing::TestWithParam<PlotCase> {};

// Listings and failures name the case, not its bytes.
void PrintTo(const PlotCase& c, std::ostream* os) { *os << c.name; }

TEST_P(BrowserLayout, NoOverlapNothingOutsideItsFrame) {
  const std::string browser = find_browser();
  if (browser.empty()) GTEST_SKIP() << "no Chromium here (Debian: apt-get install chromium); the layout is not checked";
  const PlotCase& c = GetParam();
  std::string report, rmz;
  // Examples 1 to 4 use their stored report and coefficients. A typed design instead runs the
  // program with "5" and then the case's replies, and takes its output as the report and its
  // impulse.rmz as the coefficients.
  if (c.example > 0) {
    report = firtest::test_data("example" + std::to_string(c.example) + ".out");
    rmz = firtest::test_data("example" + std::to_string(c.example) + ".rmz");
  } else {
    const firtest::RunResult d = firtest::run_program(std::string("5\n") + c.keyboard);
    ASSERT_EQ(d.status, 0) << d.out;
    report = d.out;
    rmz = d.file("impulse.rmz");
  }
  // Both sources are written under the same names d.out and d.rmz, so one command line serves
  // every case.
  const Outcome r = run_firresp({"--report", "d.out", "--svg", "p.svg", "d.rmz"}, [&](const std::string& dir) {
    firtest::write_file(dir + "/d.out", report);
    firtest::write_file(dir + "/d.rmz", rmz);
  });
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectLaidOut(browser, r, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Designs, BrowserLayout,
    ::testing::Values(PlotCase{"example1_lowpass", 1, ""}, PlotCase{"example2_bandpass", 2, ""},
                      PlotCase{"example3_differentiator", 3, ""}, PlotCase{"example4_hilbert", 4, ""},
                      PlotCase{"differentiator_with_stopband", 0, "31 2 2 16\n0 0.2 0.3 0.5\n1 1 0 1\n"},
                      PlotCase{"hilbert_31", 0, "31 3 1 16\n0.05 0.45\n1 1\n"},
                      PlotCase{"deep_stopband_127", 0, "127 1 2 16\n0 0.1 0.15 0.5\n1 1 0 100\n"},
                      PlotCase{"ten_bands_48", 0,
                               "48 1 10 16\n0 0.04 0.05 0.09 0.1 0.14 0.15 0.19 0.2 0.24 0.25 0.29 0.3 0.34 0.35 "
                               "0.39 0.4 0.44 0.45 0.5\n1 1 0 1 1 1 0 1 1 1 0 1 1 1 0 1 1 1 0 1\n"}),
    [](const auto& p) { return std::string(p.param.name); });

// --- Designs of firopt: targets as a mask, passbands zoomed, long designs as envelopes ------

struct DesignPlot {
  const char* name;
  std::vector<std::string> firopt;       // firopt's options; --format json is added
  int status;                            // firopt's: 4 when the integers miss a target
  int passbands;                         // zoomed panels expected
  std::vector<std::string> legends;      // legend texts drawn
  std::vector<std::string> not_legends;  // legend texts that must not be, for nothing of theirs is drawn
  std::vector<std::string> classes;      // classes of elements drawn
  bool envelope;                         // curves drawn as their extent per pixel column
};

void PrintTo(const DesignPlot& c, std::ostream* os) { *os << c.name; }

class DesignLayout : public ::testing::TestWithParam<DesignPlot> {};

TEST_P(DesignLayout, EveryElementDrawnAndLaidOut) {
  const DesignPlot& c = GetParam();
  std::vector<std::string> args = c.firopt;
  args.insert(args.end(), {"--format", "json"});
  // firopt's status must match the case. The quantized case expects 4, yet its JSON is still
  // plotted.
  const firtest::RunResult d = firtest::run_program("", {}, 60.0, FIROPT_PATH, args);
  ASSERT_EQ(d.status, c.status) << d.err;
  const Outcome r = run_firresp({"--design", "d.json", "--svg", "p.svg"},
                                [&](const std::string& dir) { firtest::write_file(dir + "/d.json", d.out); });
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<Element> els;
  ASSERT_EQ(check_xml(firtest::read_file(r.path("p.svg")), els), "");
  // Panels 1 to `passbands` must exist and the next must not. For two_passbands, panels 1 and 2
  // are present and 3 is absent.
  for (int k = 1; k <= c.passbands + 1; ++k) {
    EXPECT_EQ(find_id(els, "passband-panel-" + std::to_string(k)) != nullptr, k <= c.passbands) << k;
  }
  const std::string svg = firtest::read_file(r.path("p.svg"));
  // A legend matches only as the whole text of an element whose class attribute ends just before
  // the '>'.
  for (const std::string& t : c.legends) EXPECT_NE(svg.find("class=\"legend\">" + t + "<"), std::string::npos) << t;
  for (const std::string& t : c.not_legends) EXPECT_EQ(svg.find("class=\"legend\">" + t + "<"), std::string::npos) << t;
  for (const std::string& cls : c.classes) {
    bool found = false;
    for (const Element& e : els) found = found || (e.attributes.count("class") && e.attributes.at("class") == cls);
    EXPECT_TRUE(found) << cls;
  }
  // A curve of more points than pixel columns is drawn as its extent, one column per pixel at most.
  int envelopes = 0;
  // Every polygon is taken as an envelope, and each must state in data-envelope at most 960
  // columns, the width of the picture.
  for (const Element& e : els) {
    if (e.name != "polygon") continue;
    ++envelopes;
    EXPECT_LE(std::atoi(e.attributes.at("data-envelope").c_str()), 960) << c.name;
  }
  EXPECT_EQ(envelopes > 0, c.envelope);

  // The static checks above run everywhere. Only the layout in the browser depends on Chromium
  // being present.
  const std::string browser = find_browser();
  if (browser.empty()) GTEST_SKIP() << "no Chromium here (Debian: apt-get install chromium); the layout is not checked";
  ExpectLaidOut(browser, r, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Firopt, DesignLayout,
    ::testing::Values(
        // The integers miss the stopband target: the mask, and the doubles beside them.
        DesignPlot{"quantized_antialias_83",
                   {"--taps", "83", "--quantize", "16", "--fs", "96000", "--band", "0,20000,1,ripple=0.1", "--band",
                    "24000,48000,0,atten=80"},
                   4,
                   1,
                   {"target", "before quantization", "deviation", "desired gain"},
                   {},
                   {"target", "before-quantization", "passband"},
                   false},
        // Two passbands of gains 1 and 0.5, each in its own panel in dB.
        DesignPlot{"two_passbands",
                   {"--taps", "61", "--band", "0,0.1,1", "--band", "0.15,0.25,0,10", "--band", "0.3,0.5,0.5"},
                   0,
                   2,
                   {"deviation", "desired gain"},
                   {"target", "before quantization"},
                   {"passband", "desired"},
                   false},
        // 1023 taps: the curves as envelopes.
        DesignPlot{"lowpass_1023",
                   {"--taps", "1023", "--band", "0,0.2,1", "--band", "0.2063,0.5,0,10"},
                   0,
                   1,
                   {"deviation"},
                   {"target"},
                   {"response", "band-error"},
                   true},
        // A shaped passband: its desired curve, and the mask of its ripple target about it.
        DesignPlot{"cic_compensator",
                   {"--fs", "48000", "--taps", "auto", "--band", "0,8640,(sinc(f/fs/8)/sinc(f/fs))^4,ripple=0.1",
                    "--band", "14400,24000,0,atten=60"},
                   0,
                   1,
                   {"target", "desired gain", "desired +- deviation"},
                   {"before quantization"},
                   {"desired", "target", "deviation", "passband"},
                   false},
        // A Hilbert transformer has no stopband: no stopband legend, a floor near its band.
        DesignPlot{"hilbert_31",
                   {"--taps", "31", "--type", "hilbert", "--band", "0.05,0.45,1"},
                   0,
                   1,
                   {"desired gain"},
                   {"deviation", "target"},
                   {"response"},
                   false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
