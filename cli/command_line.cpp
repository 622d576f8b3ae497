#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <vector>

#include "cli/suggestion.h"

namespace cli {

namespace {

// --help or --version on `out`: status 0, or 1 when it could not be written.
Outcome printed(const CLI::App& app, const CLI::Error& e, std::ostream& out) {
  Outcome outcome;
  outcome.kind = Outcome::kHelpOrVersion;
  outcome.status = app.exit(e, out, std::cerr);
  if (!out.flush()) outcome.status = 1;
  return outcome;
}

Outcome usage_error(std::string message) {
  Outcome outcome;
  outcome.kind = Outcome::kUsageError;
  outcome.status = kUsageStatus;
  // One line: not CLI11's "Run with --help" or the lines of a typed-in newline.
  const std::string::size_type end = message.find('\n');
  if (end != std::string::npos) message.erase(end);
  outcome.message = message;
  return outcome;
}

// Every long option of the app, "--taps".
std::vector<std::string> long_names(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* o : app.get_options()) {
    for (const std::string& n : o->get_lnames()) names.push_back("--" + n);
  }
  return names;
}

bool looks_like_option(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

}  // namespace

Outcome parse(CLI::App& app, int argc, const char* const argv[]) { return parse(app, argc, argv, std::cout); }

Outcome parse(CLI::App& app, int argc, const char* const argv[], std::ostream& out) {
  // Words not taken stay in app.remaining(), to be named below, rather than ending the parse.
  app.allow_extras();
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return printed(app, e, out);
  } catch (const CLI::CallForVersion& e) {
    return printed(app, e, out);
  } catch (const CLI::ArgumentMismatch& e) {
    Outcome outcome = usage_error(e.what());
    // CLI11 says "NAME: 1 required TYPE missing" of an option given last, without its value.
    const std::string& m = outcome.message;
    const std::string name = m.substr(0, m.find(':'));
    if (name != m && m.size() >= 8 && m.compare(m.size() - 8, 8, " missing") == 0 &&
        app.get_option_no_throw(name) != nullptr) {
      outcome.missing_value = name;
    }
    return outcome;
  } catch (const CLI::ParseError& e) {
    return usage_error(e.what());
  }

  // In the order typed, "--" among them where it ended the options: no word after it is one.
  const std::vector<std::string> extra = app.remaining();
  for (const std::string& word : extra) {
    if (word == "--") break;
    if (!looks_like_option(word)) continue;
    const std::string name = word.substr(0, word.find('='));
    const std::string near = closest_name(name, long_names(app));
    return usage_error("unknown option " + name + (near.empty() ? "" : "; did you mean " + near + "?"));
  }
  if (app.remaining_size() > 0) return usage_error(CLI::ExtrasError(extra).what());
  return Outcome{};
}

}  // namespace cli
