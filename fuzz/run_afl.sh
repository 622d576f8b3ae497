#!/usr/bin/env bash
# AFL++ campaign on firdesign through standard input.
#
#   fuzz/run_afl.sh [seconds] [findings-dir]
#
# Builds an instrumented firdesign with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-afl/ (afl-clang-fast++; AFL_BUILD_DIR picks another folder, AFL_REBUILD=1 reconfigures),
# then fuzzes it for the given time (default 1800 s) from the seed dialogues in fuzz/seeds/ on
# one core. The program writes impulse.rmz into its working directory, so it runs in
# build-afl/scratch. Findings go to build-afl/findings (or the given folder); default/crashes/
# and default/hangs/ in it hold the inputs to replay:  build-afl/firdesign < FILE
# A second call with the same findings folder resumes the campaign.
#
#   fuzz/run_afl.sh minimise [findings-dir]
#
# Reduces the queue of a finished campaign into fuzz/corpus/ (afl-cmin, keeping the fewest
# inputs that reach every edge the queue reaches), which the test suite replays.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${AFL_BUILD_DIR:-$root/build-afl}
mode=run
seconds=1800
if [ "${1:-}" = minimise ]; then
  mode=minimise
  shift
else
  seconds=${1:-1800}
  shift || true
fi
findings=$(realpath -m "${1:-$build/findings}")

command -v afl-fuzz >/dev/null 2>&1 || {
  echo "afl-fuzz not found: apt-get install -y afl++" >&2
  exit 2
}

# Instrumented build: the program only, sanitizers on, so an out-of-bounds access or undefined
# behaviour aborts and counts as a crash rather than passing silently.
if [ ! -x "$build/firdesign" ] || [ -n "${AFL_REBUILD:-}" ]; then
  CC=afl-clang-fast CXX=afl-clang-fast++ cmake -S "$root" -B "$build" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIRDESIGN_TESTS=OFF -DFIRDESIGN_SANITIZE=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=TRUE >/dev/null
fi
cmake --build "$build" --target firdesign -j2 >/dev/null

export AFL_SKIP_CPUFREQ=1 AFL_NO_AFFINITY=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1
# The sanitizers must abort (a signal) for AFL to see a finding; no leak check at exit.
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:symbolize=0

# Scratch working directory inside the build folder (afl-cmin refuses to work under /tmp).
scratch=$build/scratch
mkdir -p "$scratch"
cd "$scratch"

if [ "$mode" = minimise ]; then
  rm -rf "$build/cmin"
  afl-cmin -e -i "$findings/default/queue" -o "$build/cmin" -t 1000 -m none -- "$build/firdesign"
  # Plain numbered names: the queue's names carry colons and commas.
  rm -rf "$root/fuzz/corpus"
  mkdir -p "$root/fuzz/corpus"
  n=0
  for f in "$build/cmin"/*; do
    n=$((n + 1))
    cp "$f" "$root/fuzz/corpus/$(printf 'input%03d' "$n")"
  done
  exit 0
fi

input=$root/fuzz/seeds
if [ -f "$findings/default/fuzzer_stats" ]; then input=-; fi  # resume
AFL_NO_UI=1 afl-fuzz -i "$input" -o "$findings" -x "$root/fuzz/firdesign.dict" \
  -t 1000 -m none -V "$seconds" -- "$build/firdesign"
