// End-to-end runs of the built firdesign: a child process with the given standard input, in a
// fresh temporary directory, with its standard output, standard error, exit status and the
// files it leaves behind.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace firtest {

// A temporary directory, removed with everything in it when the last owner goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct RunResult {
  std::string out;         // complete standard output
  std::string err;         // complete standard error
  int status = -1;         // exit status (0..255), or -1 when killed by a signal
  int signal = 0;          // terminating signal, 0 if it exited
  bool timed_out = false;  // killed after the time bound
  std::shared_ptr<TempDir> dir;

  std::string path(const std::string& name) const { return dir->path() + "/" + name; }
  bool has_file(const std::string& name) const;
  std::string file(const std::string& name) const;  // whole content; empty if missing
};

// Runs `program` (default: the firdesign under test) with `args` in a fresh temporary
// directory. `setup`, if given, runs first with the directory's path (to place an existing
// impulse.rmz, say).
RunResult run_program(const std::string& input, const std::function<void(const std::string& dir)>& setup = {},
                      double timeout_seconds = 60.0, const std::string& program = FIRDESIGN_PATH,
                      const std::vector<std::string>& args = {});

// Whole content of a file (binary); empty if it cannot be read.
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);

// A file of the test data folder (the reference outputs of the four menu examples, ...).
std::string test_data(const std::string& name);

}  // namespace firtest
