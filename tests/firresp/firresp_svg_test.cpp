// The picture: well-formed XML with the expected panels, and a browser renders it.
#include <gtest/gtest.h>

#include <cctype>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/firresp/firresp_runner.h"

namespace {

using firresptest::copy_data;
using firresptest::Outcome;
using firresptest::run_firresp;

struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
};

// A small XML 1.0 well-formedness check: one root element, properly nested and closed tags,
// quoted unique attributes, only the predefined or numeric entity references, no stray '<' or
// '&'. Collects the elements for the caller. Returns an empty string when well-formed, otherwise
// what is wrong and where.
std::string check_xml(const std::string& s, std::vector<Element>& elements) {
  size_t i = 0;
  std::vector<std::string> open;
  int roots = 0;
  auto where = [&]() { return " at byte " + std::to_string(i); };
  auto name_char = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '.';
  };
  auto check_text = [&](size_t from, size_t to) -> std::string {
    for (size_t k = from; k < to; ++k) {
      if (s[k] == '&') {
        const size_t semi = s.find(';', k);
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
  if (s.rfind("<?xml", 0) == 0) {
    i = s.find("?>");
    if (i == std::string::npos) return "unterminated XML declaration";
    i += 2;
  }
  while (i < s.size()) {
    const size_t lt = s.find('<', i);
    const size_t text_end = lt == std::string::npos ? s.size() : lt;
    if (std::string e = check_text(i, text_end); !e.empty()) return e + where();
    if (open.empty() && s.find_first_not_of(" \t\r\n", i) < text_end) return "text outside the root" + where();
    if (lt == std::string::npos) break;
    i = lt + 1;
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
    if (closing) {
      while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
      if (i >= s.size() || s[i] != '>') return "malformed end tag" + where();
      if (open.empty() || open.back() != name) return "end tag </" + name + "> does not close an open element" + where();
      open.pop_back();
      ++i;
      continue;
    }
    Element el{name, {}};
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
      const size_t end = s.find(q, i);
      if (end == std::string::npos) return "unterminated attribute " + attr;
      if (std::string e = check_text(i, end); !e.empty()) return e + " in attribute " + attr + where();
      if (!el.attributes.emplace(attr, s.substr(i, end - i)).second) return "repeated attribute " + attr + where();
      i = end + 1;
    }
    if (open.empty()) ++roots;
    elements.push_back(el);
    if (s[i] == '/') {
      i += 2;
    } else {
      open.push_back(name);
      ++i;
    }
  }
  if (!open.empty()) return "element <" + open.back() + "> not closed";
  if (roots != 1) return std::to_string(roots) + " root elements";
  return "";
}

const Element* find_id(const std::vector<Element>& els, const std::string& id) {
  for (const Element& e : els) {
    auto it = e.attributes.find("id");
    if (it != e.attributes.end() && it->second == id) return &e;
  }
  return nullptr;
}

Outcome plot(const std::vector<std::string>& args, int example) {
  const std::string n = std::to_string(example);
  return run_firresp(args, [&](const std::string& d) {
    copy_data(d, "example" + n + ".out");
    copy_data(d, "example" + n + ".rmz");
  });
}

size_t polyline_points(const Element& e) {
  size_t n = 0;
  for (char c : e.attributes.at("points")) n += c == ',';
  return n;
}

size_t lines_of(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// With a report the curve runs over the evaluation points (the 500, the band edges, the design
// grid and the refined peaks), the same points as the CSV table's rows.
TEST(Svg, WithReportHasEveryPanelAndTheResponseOnEveryPoint) {
  const Outcome r = plot({"--report", "example2.out", "--points", "500", "--svg", "p.svg", "--csv", "p.csv",
                          "example2.rmz"},
                         2);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = firtest::read_file(r.path("p.svg"));
  std::vector<Element> els;
  const std::string problem = check_xml(svg, els);
  ASSERT_EQ(problem, "") << "the SVG is not well-formed XML";
  ASSERT_FALSE(els.empty());
  EXPECT_EQ(els[0].name, "svg");
  EXPECT_EQ(els[0].attributes["xmlns"], "http://www.w3.org/2000/svg");
  for (const char* id : {"magnitude-panel", "passband-panel", "error-panel", "impulse-panel"}) {
    EXPECT_NE(find_id(els, id), nullptr) << id;
  }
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
      EXPECT_EQ(polyline_points(e), rows + 1) << "the magnitude polyline: every point, then the last once more";
    }
  }
  EXPECT_EQ(bands, 3 * 3) << "three bands shaded in each of the three frequency panels";
  EXPECT_EQ(stems, 32);
  EXPECT_EQ(band_errors, 3);
  EXPECT_EQ(responses, 1);
}

TEST(Svg, WithoutReportHasOnlyTheMagnitudeAndEscapesTheName) {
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
  EXPECT_EQ(find_id(els, "passband-panel"), nullptr);
  for (const Element& e : els) {
    if (e.attributes.count("class") && e.attributes.at("class") == "response") {
      EXPECT_EQ(polyline_points(e), 2048u + 1) << "without bands: the 2048 points alone";
    }
  }
}

TEST(Svg, UnwritablePictureIsAnInputError) {
  const Outcome r = plot({"--svg", "no/such/dir/p.svg", "example1.rmz"}, 1);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no/such/dir/p.svg: cannot create"), std::string::npos) << r.err;
}

// --- The browser ---------------------------------------------------------------------------

std::string find_browser() {
  for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/snap/bin/"}) {
      const std::string p = std::string(dir) + name;
      if (access(p.c_str(), X_OK) == 0) return p;
    }
  }
  return "";
}

struct Png {
  bool ok = false;
  unsigned width = 0, height = 0;
  size_t bytes = 0;
};

Png read_png(const std::string& path) {
  const std::string d = firtest::read_file(path);
  Png p;
  p.bytes = d.size();
  if (d.size() < 24 || d.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || d.compare(12, 4, "IHDR") != 0) return p;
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
  const std::string cmd = "'" + browser + "' --headless --no-sandbox --disable-gpu --disable-quic --no-first-run" +
                          " --disable-background-networking --disable-component-update --disable-sync" +
                          " --hide-scrollbars --user-data-dir='" + dir + "/profile-" + name + "'" +
                          " --window-size=960,820 --screenshot='" + png + "' 'file://" + svg_path +
                          "' >'" + dir + "/" + name + ".log' 2>&1";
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
  firtest::write_file(r.path("blank.svg"),
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"960\" height=\"820\">"
                      "<rect width=\"960\" height=\"820\" fill=\"#ffffff\"/></svg>\n");
  const Png plot_png = read_png(screenshot(browser, r.dir->path(), r.path("p.svg"), "plot"));
  const Png blank_png = read_png(screenshot(browser, r.dir->path(), r.path("blank.svg"), "blank"));
  ASSERT_TRUE(plot_png.ok) << "no screenshot; browser log: " << firtest::read_file(r.path("plot.log"));
  ASSERT_TRUE(blank_png.ok) << firtest::read_file(r.path("blank.log"));
  EXPECT_EQ(plot_png.width, 960u);
  EXPECT_EQ(plot_png.height, 820u);
  EXPECT_GT(plot_png.bytes, 5 * blank_png.bytes)
      << "plot " << plot_png.bytes << " bytes, blank page " << blank_png.bytes << " bytes";
}

}  // namespace
