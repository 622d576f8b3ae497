#include "tests/firresp/firresp_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace firresptest {

Outcome run_firresp(const std::vector<std::string>& args, const std::function<void(const std::string&)>& setup,
                const std::string& program) {
  Outcome r;
  r.dir = std::make_shared<firtest::TempDir>();
  firtest::TempDir io;
  const std::string out_path = io.path() + "/stdout", err_path = io.path() + "/stderr";
  if (setup) setup(r.dir->path());
  std::vector<std::string> argv_s{program};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argv_s) argv.push_back(s.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || chdir(r.dir->path().c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  r.out = firtest::read_file(out_path);
  r.err = firtest::read_file(err_path);
  return r;
}

void copy_data(const std::string& dir, const std::string& name) {
  firtest::write_file(dir + "/" + name, firtest::test_data(name));
}

}  // namespace firresptest
