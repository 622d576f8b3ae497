#include "tests/firresp/firresp_runner.h"

namespace firresptest {

Outcome run_firresp(const std::vector<std::string>& args, const std::function<void(const std::string&)>& setup,
                    const std::string& program) {
  return firtest::run_program("", setup, 60.0, program, args);
}

void copy_data(const std::string& dir, const std::string& name) {
  firtest::write_file(dir + "/" + name, firtest::test_data(name));
}

}  // namespace firresptest
