// Runs the built firresp with arguments in a fresh temporary directory.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace firresptest {

using Outcome = firtest::RunResult;

// `setup` places the input files in the directory before the run; standard input is empty.
Outcome run_firresp(const std::vector<std::string>& args, const std::function<void(const std::string& dir)>& setup = {},
                    const std::string& program = FIRRESP_PATH);

// A refused input: the status, nothing on standard output, and one line on standard error,
// "firresp: ..." holding `message`.
void expect_one_line_error(const Outcome& r, int status, const std::string& message);

// Copies tests/data/<name> into `dir`.
void copy_data(const std::string& dir, const std::string& name);

}  // namespace firresptest
