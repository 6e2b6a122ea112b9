#!/usr/bin/env bash
# Builds every fuzz/*_fuzz.cpp with clang, libFuzzer and the sanitizers in
# build-fuzz and runs each for SECONDS (default 60). Fails when a target finds
# a crash, a leak or a hang. Without clang++ there is nothing to do.
#   scripts/run-fuzzers.sh [SECONDS]
# A target NAME may come with fuzz/NAME.seeds.sh, which is given the corpus
# folder to fill with starting inputs.
set -euo pipefail
seconds=${1:-60}
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-fuzz"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "run-fuzzers: clang++ is not installed; fuzzing skipped"
  exit 0
fi

cmake -S "$top/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  >/dev/null
cmake --build "$build" -j 8

# Leaks inside the libraries, not ours, as the tests suppress them.
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

status=0
for src in "$top"/fuzz/*_fuzz.cpp; do
  name=$(basename "$src" .cpp)
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  if [ -x "$top/fuzz/$name.seeds.sh" ]; then
    "$top/fuzz/$name.seeds.sh" "$corpus"
  fi
  echo "run-fuzzers: $name for ${seconds}s"
  if ! "$build/$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
       -artifact_prefix="$build/$name-" "$corpus"; then
    echo "run-fuzzers: $name failed; the input that did it is in $build/$name-*" >&2
    status=1
  fi
done
exit $status
