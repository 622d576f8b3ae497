// Times whole runs of programs side by side, taking them in turn run by run so that a change
// in the machine's load reaches all alike. Every run starts the program directly (no shell)
// in the current folder, standard input from the reply file, standard output to the file
// "out"; the time of a run is from just before the start to the end of the wait for it.
//
//   process_timer RUNS REPLY PROGRAM...
//
// Prints one line: for each program in turn its median wall time and median CPU time (user +
// system of the child), in milliseconds. Every run must exit with status 0.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace {

struct Times {
  std::vector<double> wall, cpu;
};

double seconds(const timespec& t) { return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec); }
double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); }

void run(const char* program, const char* reply, Times& times) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, reply, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  char* argv[] = {const_cast<char*>(program), nullptr};
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = 0;
  if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", program);
    std::exit(2);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) {
    std::perror("wait4");
    std::exit(2);
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s < %s did not exit with status 0\n", program, reply);
    std::exit(2);
  }
  times.wall.push_back(seconds(end) - seconds(start));
  times.cpu.push_back(seconds(usage.ru_utime) + seconds(usage.ru_stime));
}

double median_ms(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return 1000.0 * (n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: process_timer RUNS REPLY PROGRAM...\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const char* reply = argv[2];
  const int n = argc - 3;
  std::vector<Times> times(static_cast<std::size_t>(n));
  Times warmup;
  for (int i = 0; i < 20; ++i) {  // page cache and CPU frequency settle; not counted
    for (int p = 0; p < n; ++p) run(argv[3 + p], reply, warmup);
  }
  for (int i = 0; i < runs; ++i) {
    // Each program goes first in its share of the rounds.
    for (int q = 0; q < n; ++q) {
      const int p = (i + q) % n;
      run(argv[3 + p], reply, times[static_cast<std::size_t>(p)]);
    }
  }
  for (int p = 0; p < n; ++p) {
    const Times& t = times[static_cast<std::size_t>(p)];
    std::printf("%s%.3f %.3f", p == 0 ? "" : " ", median_ms(t.wall), median_ms(t.cpu));
  }
  std::printf("\n");
  return 0;
}
