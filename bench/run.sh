#!/bin/sh
# Builds the design benchmark (Release, with the same floating-point flags as every build of
# the project) and runs it: every benchmark ten times, the median reported, then the table of
# design cost (time, passes, gee evaluations, time per pass and per evaluation).
#
#   bench/run.sh                             benchmark and table
#   bench/run.sh --benchmark_filter=growth   extra arguments go to the benchmark program
#   bench/run.sh --long                      long designs with the refined exchange (firopt's
#                                            default): time, passes, evaluations, growth exponent
#   bench/run.sh --elementary                the engine's elementary functions against the C
#                                            library's (sin_pi against std::sin(pi x), ...)
#   bench/run.sh --process                   whole runs of firdesign (replies from a file,
#                                            report and coefficients to files) against a
#                                            trivial C++ process printing the same bytes
#                                            ($FIRPROCESS_RUNS runs each, default 500)
#
# The build directory is build-benchmark in the source tree, or $FIRBENCH_BUILD_DIR.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FIRBENCH_BUILD_DIR:-$root/build-benchmark}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DFIRDESIGN_TESTS=OFF >/dev/null

if [ "${1:-}" = "--long" ]; then
  shift
  cmake --build "$build" --target firbench_long -j2 >/dev/null
  exec "$build/bench/firbench_long" "$@"
fi

if [ "${1:-}" = "--elementary" ]; then
  shift
  cmake --build "$build" --target firbench_elementary -j2 >/dev/null
  exec "$build/bench/firbench_elementary" "$@"
fi

if [ "${1:-}" = "--process" ]; then
  cmake --build "$build" --target firdesign -j2 >/dev/null
  cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
  runs=${FIRPROCESS_RUNS:-500}
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  "$cxx" -std=c++17 -O2 -Wall -Wextra -Werror -o "$work/process_timer" "$root/bench/process_timer.cpp"
  # A byte list for a C array initializer.
  bytes() { od -An -v -tu1 "$1" | tr -s ' ' '\n' | sed '/^$/d; s/$/,/'; }
  cd "$work"
  # The trivial process once as any C++ program is linked, once linked as firdesign is (the
  # build's choice of static linking, see CMakeLists.txt).
  alike=
  if grep -q '^FIRDESIGN_LINKS_STATIC_PIE:INTERNAL=1' "$build/CMakeCache.txt"; then
    alike=-static-pie
  elif grep -q '^FIRDESIGN_LINKS_STATIC_LIBSTDCXX:INTERNAL=1' "$build/CMakeCache.txt"; then
    alike="-static-libstdc++ -static-libgcc"
  fi
  echo "Whole runs, replies from a file, report and impulse.rmz to files: firdesign against a"
  echo "trivial C++ process printing the same bytes (bench/trivial_process.cpp), plainly linked"
  echo "and linked as firdesign is (${alike:-shared runtime}); taken in turn, median of $runs runs each."
  echo "ratio: firdesign / trivial; alike: firdesign / trivial linked alike. CPU: user + system."
  printf '%-28s %7s %7s %5s %7s %5s   %7s %7s %5s %7s %5s\n' "" wall trivial ratio alike ratio \
    cpu trivial ratio alike ratio
  for name in example1 example2 example3 example4 bandpass_128_10_bands \
              differentiator_127_full_band differentiator_128_full_band hilbert_127; do
    case $name in
      example*) echo "${name#example}" > reply; expected=$root/tests/data/$name ;;
      *) cp "$root/bench/process/$name.reply" reply; expected=$root/bench/process/$name ;;
    esac
    # The output must be the expected bytes before its time means anything.
    rm -f impulse.rmz
    "$build/firdesign" < reply > out
    if ! cmp -s out "$expected.out" || ! cmp -s impulse.rmz "$expected.rmz"; then
      echo "$name: firdesign's output differs from $expected.out / .rmz" >&2
      exit 1
    fi
    mkdir -p "inc_$name"
    bytes "$expected.out" > "inc_$name/expected_out.inc"
    bytes "$expected.rmz" > "inc_$name/expected_rmz.inc"
    for variant in plain alike; do
      opts=
      if [ $variant = alike ]; then opts=$alike; fi
      # shellcheck disable=SC2086 # the link options are words
      "$cxx" -std=c++17 -O2 -Wall -Wextra -Werror -I "inc_$name" -o "trivial_${variant}_$name" \
        "$root/bench/trivial_process.cpp" $opts
      rm -f impulse.rmz
      "./trivial_${variant}_$name" < reply > out
      if ! cmp -s out "$expected.out" || ! cmp -s impulse.rmz "$expected.rmz"; then
        echo "$name: the trivial process does not print the expected bytes" >&2
        exit 1
      fi
    done
    ./process_timer "$runs" reply "$build/firdesign" "./trivial_plain_$name" "./trivial_alike_$name" |
      awk -v n="$name" '{ printf "%-28s %7.3f %7.3f %5.2f %7.3f %5.2f   %7.3f %7.3f %5.2f %7.3f %5.2f\n",
                          n, $1, $3, $1 / $3, $5, $1 / $5, $2, $4, $2 / $4, $6, $2 / $6 }'
  done
  exit 0
fi

if ! cmake --build "$build" --target firbench -j2 >/dev/null; then
  echo "firbench did not build: is Google Benchmark (libbenchmark-dev) installed?" >&2
  exit 1
fi
exec "$build/bench/firbench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.2 "$@"
