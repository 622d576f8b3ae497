/*
 * Helpers for firresp's tests. They run the program with the given arguments after a setup step
 * that fills its directory, copy a test data file in, and check that a refused input gives a
 * single-line error.
 */
#include "tests/firresp/firresp_runner.h"

#include <gtest/gtest.h>

namespace firresptest {

Outcome run_firresp(const std::vector<std::string>& args, const std::function<void(const std::string&)>& setup,
                    const std::string& program) {
  return firtest::run_program("", setup, 60.0, program, args);
}

void copy_data(const std::string& dir, const std::string& name) {
  firtest::write_file(dir + "/" + name, firtest::test_data(name));
}

void expect_one_line_error(const Outcome& r, int status, const std::string& message) {
  EXPECT_EQ(r.status, status) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("firresp: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  ASSERT_FALSE(r.err.empty());
  // The first newline must be the last byte, so the message is exactly one line: "firresp: x\n"
  // has its only '\n' at index 10, which is size 11 minus 1.
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "not one line: " << r.err;
}

}  // namespace firresptest
