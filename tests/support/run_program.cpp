/*
 * Runs a program as a child process with given standard input, inside a fresh temporary directory,
 * and collects its output, status and files. TempDir creates a unique directory and removes it
 * when destroyed. run_program writes the input into a second directory, runs the setup callback,
 * then forks and redirects the child's streams to files there. It polls until the child exits or a
 * deadline passes. RunResult shares ownership of the run directory, so its files stay readable as
 * long as any copy of the result lives.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace firtest {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // TMPDIR is used only when it is set and non-empty; otherwise /tmp.
  std::string tmpl = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/firtest.XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  // mkdtemp rewrites the XXXXXX in place, so it needs this writable buffer and not the string's
  // storage.
  if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string test_data(const std::string& name) { return read_file(std::string(FIR_TEST_DATA) + "/" + name); }

bool RunResult::has_file(const std::string& name) const {
  struct stat st;
  // lstat also counts a symbolic link, even a dangling one.
  return lstat(path(name).c_str(), &st) == 0;
}

std::string RunResult::file(const std::string& name) const { return read_file(path(name)); }

RunResult run_program(const std::string& input, const std::function<void(const std::string&)>& setup,
                      double timeout_seconds, const std::string& program, const std::vector<std::string>& args) {
  RunResult r;
  r.dir = std::make_shared<TempDir>();
  // Standard streams live in a folder of their own, so the run's folder holds only its files.
  auto io = std::make_shared<TempDir>();
  const std::string in_path = io->path() + "/stdin";
  const std::string out_path = io->path() + "/stdout";
  const std::string err_path = io->path() + "/stderr";
  write_file(in_path, input);
  // The callback runs before the fork, so its files exist when the program starts.
  if (setup) setup(r.dir->path());
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers point into argv_text, which must stay alive until execv.
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = open(in_path.c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Any failure to open a stream or enter the directory ends the child with 127, as a failed
    // execv does. _exit skips the parent's atexit handlers and buffered output copied into the
    // child.
    if (in < 0 || out < 0 || err < 0 || chdir(r.dir->path().c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execv(program.c_str(), argv.data());
    _exit(127);
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
  int wstatus = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &wstatus, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      // SIGKILL cannot be caught. The blocking wait then reaps the child, which records signal 9
      // and leaves status at -1.
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      r.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (WIFEXITED(wstatus)) {
    r.status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    r.signal = WTERMSIG(wstatus);
  }
  r.out = read_file(out_path);
  r.err = read_file(err_path);
  return r;
}

}  // namespace firtest
