#!/bin/sh
# Builds the design benchmark (Release, with the same floating-point flags as every build of
# the project) and runs it: every benchmark ten times, the median reported, then the table of
# design cost (time, passes, gee evaluations, time per pass and per evaluation).
#
#   bench/run.sh                             benchmark and table
#   bench/run.sh --benchmark_filter=growth   extra arguments go to the benchmark program
#   bench/run.sh --process                   whole runs of firdesign (menu reply from a file,
#                                            report and coefficients to files) against the
#                                            start-up of /bin/true, with hyperfine
#
# The build directory is build-benchmark in the source tree, or $FIRBENCH_BUILD_DIR.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FIRBENCH_BUILD_DIR:-$root/build-benchmark}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DFIRDESIGN_TESTS=OFF >/dev/null

if [ "${1:-}" = "--process" ]; then
  cmake --build "$build" --target firdesign -j2 >/dev/null
  command -v hyperfine >/dev/null || { echo "hyperfine not found (apt-get install hyperfine)" >&2; exit 1; }
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cd "$work"
  for k in 1 2 3 4; do echo "$k" > "reply$k"; done
  # No shell of hyperfine's own: every command is exec'd directly, and the ones that need a
  # redirection pay for one sh, as does the /bin/true they are compared with.
  # "firdesign at end of input" runs with no input: banner, menu, fatal exit, no design; it is
  # the program's own start-up (exit status 1, hence -i).
  hyperfine -N -i --warmup 20 --runs 1000 --style basic --export-json times.json \
    -n "/bin/true" "/bin/true" \
    -n "firdesign at end of input" "$build/firdesign" \
    -n "sh: /bin/true" "sh -c '/bin/true < reply1 > out'" \
    -n "sh: firdesign example 1" "sh -c '$build/firdesign < reply1 > out'" \
    -n "sh: firdesign example 2" "sh -c '$build/firdesign < reply2 > out'" \
    -n "sh: firdesign example 3" "sh -c '$build/firdesign < reply3 > out'" \
    -n "sh: firdesign example 4" "sh -c '$build/firdesign < reply4 > out'" >/dev/null 2>&1
  echo "Median wall time of a whole run (hyperfine, 1000 runs each):"
  # One "command" and one "median" line per benchmark in hyperfine's JSON.
  sed -n 's/^ *"command": "\(.*\)",$/\1/p; s/^ *"median": \([0-9.e-]*\),$/\1/p' times.json |
    awk 'NR % 2 == 1 { name = $0; next } { printf "  %-26s %8.3f ms\n", name, $1 * 1000 }'
  # On a busy machine the wall time includes waiting for a core; the CPU time does not.
  if command -v perf >/dev/null && perf stat -x, true >/dev/null 2>&1; then
    echo "CPU time of a whole run (perf stat task-clock, mean of 300 runs):"
    cpu() {
      name=$1
      shift
      perf stat -x, -e task-clock -r 300 "$@" 2>&1 >/dev/null </dev/null |
        awk -F, -v n="$name" '$3 ~ /task-clock/ { printf "  %-26s %8.3f ms\n", n, $1 }'
    }
    cpu "/bin/true" /bin/true
    cpu "firdesign at end of input" "$build/firdesign"
    cpu "sh: /bin/true" sh -c '/bin/true < reply1 > out'
    for k in 1 2 3 4; do cpu "sh: firdesign example $k" sh -c "$build/firdesign < reply$k > out"; done
  fi
  exit 0
fi

if ! cmake --build "$build" --target firbench -j2 >/dev/null; then
  echo "firbench did not build: is Google Benchmark (libbenchmark-dev) installed?" >&2
  exit 1
fi
exec "$build/bench/firbench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.2 "$@"
