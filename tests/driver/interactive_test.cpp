// A conversation with the program through pipes: each reply is written only after its prompt
// has been read from the program's standard output, so a prompt left in the output buffer
// (the band question without a line end included) makes the program wait for a reply that
// never comes. Every wait is bounded; on a timeout the child is killed and the test fails
// with what it had printed so far.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/driver/console_text.h"
#include "tests/support/run_program.h"

namespace {

using namespace drvtest;

class Child {
 public:
  explicit Child(const std::string& dir) {
    int to_child[2];
    int from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(to_child[0], 0);
      dup2(from_child[1], 1);
      dup2(from_child[1], 2);  // nothing may go to the error stream: it would show in the text
      close(to_child[0]);
      close(to_child[1]);
      close(from_child[0]);
      close(from_child[1]);
      if (chdir(dir.c_str()) != 0) _exit(127);
      execl(FIRDESIGN_PATH, FIRDESIGN_PATH, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    in_ = to_child[1];
    out_ = from_child[0];
  }
  ~Child() {
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0 && in_ >= 0 && out_ >= 0; }
  const std::string& received() const { return received_; }

  // Reads until `size` bytes have been received in all, the output ends, or `seconds` pass.
  void read_until(size_t size, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (received_.size() < size && !eof_) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) {
        eof_ = true;
      } else {
        received_.append(buf, static_cast<size_t>(n));
      }
    }
  }
  void read_to_end(double seconds) { read_until(static_cast<size_t>(-1), seconds); }
  bool at_end() const { return eof_; }

  void send(const std::string& text) {
    ASSERT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void close_input() {
    close(in_);
    in_ = -1;
  }

  // Waits for the exit; false if it does not come within `seconds`.
  bool wait_exit(double seconds, int& status) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int w = 0;
    while (waitpid(pid_, &w, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      usleep(1000);
    }
    reaped_ = true;
    status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
    return true;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  bool eof_ = false;
  bool reaped_ = false;
  std::string received_;
};

constexpr double kPromptSeconds = 10.0;

TEST(Interactive, EveryPromptIsVisibleBeforeItsRead) {
  signal(SIGPIPE, SIG_IGN);  // a child that died early must fail the test, not kill it
  const std::string canonical = "5\n25 1 2 16\n0\n0.1\n0.2\n0.5\n1 1\n0 1\n";
  const firtest::RunResult ref = firtest::run_program(canonical);
  ASSERT_EQ(ref.status, 0);

  // What must have been printed (appended to everything before) when the reply is sent. An
  // empty text means the program must stay silent: it still waits for the rest of a pair.
  struct Exchange {
    std::string prompt;
    std::string reply;
  };
  const std::vector<Exchange> talk = {
      {kBanner + kMenu, "5\n"},
      {kInstructions, "25 1 2 16\n"},
      {kDiagram + "Now inputting edge (corner) frequencies for 4 band edges\n" + edge_prompt(1), "abc\n"},
      {"Not a number: abc\n", "0\n"},
      {edge_prompt(2), "0.1\n"},
      {edge_prompt(3), "0.2\n"},
      {edge_prompt(4), "0.5\n"},
      {band_prompt(1), "1\n"},
      {"", "1\n"},
      {"\n" + band_prompt(2), "0 1\n"},
  };

  firtest::TempDir dir;
  Child child(dir.path());
  ASSERT_TRUE(child.started());
  std::string expected;
  for (const Exchange& x : talk) {
    expected += x.prompt;
    if (x.prompt.empty()) {
      child.read_until(expected.size() + 1, 0.2);
    } else {
      child.read_until(expected.size(), kPromptSeconds);
    }
    ASSERT_EQ(child.received(), expected)
        << "waited " << kPromptSeconds << " s for the prompt before reply \"" << x.reply << "\"";
    child.send(x.reply);
  }
  child.close_input();
  child.read_to_end(60.0);
  ASSERT_TRUE(child.at_end()) << "no end of output within 60 s; got:\n" << child.received();
  int status = -1;
  ASSERT_TRUE(child.wait_exit(10.0, status));
  EXPECT_EQ(status, 0);
  // The run is the canonical one with the refused word's line added.
  std::string want = ref.out;
  const std::string at = edge_prompt(1);
  want.insert(want.find(at) + at.size(), "Not a number: abc\n");
  EXPECT_EQ(child.received(), want);
  EXPECT_EQ(firtest::read_file(dir.path() + "/impulse.rmz"), ref.file("impulse.rmz"));
}

}  // namespace
