#!/usr/bin/env bash
# Builds every fuzz/*_fuzz.cpp with clang, libFuzzer and the sanitizers in
# build-fuzz and runs the targets side by side for SECONDS (default 60), one
# process each, each writing its output to LOGS/NAME.log (default
# build-fuzz/logs). Then one line a target: runs, runs a second, coverage, and
# what it found. Fails when a target finds a crash, a leak or a hang. Without
# clang++ there is nothing to do. The counts go to LOGS/results ("passed failed
# skipped", a target a count) for scripts/check.sh.
#   scripts/run-fuzzers.sh [SECONDS [LOGS]]
# A target NAME may come with fuzz/NAME.seeds.sh, which is given the corpus
# folder to fill with starting inputs.
set -euo pipefail
seconds=${1:-60}
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-fuzz"
logs=${2:-$build/logs}

targets=("$top"/fuzz/*_fuzz.cpp)
mkdir -p "$logs"
logs=$(cd "$logs" && pwd)
rm -f "$logs/results"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed; ${#targets[@]} fuzz targets skipped"
  echo "0 0 ${#targets[@]}" >"$logs/results"
  exit 0
fi

echo "fuzz: building the ${#targets[@]} fuzz targets in $build"
if ! { cmake -S "$top/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ \
         -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$build" -j "${JOBS:-4}"; } >"$logs/build.log" 2>&1; then
  tail -n 20 "$logs/build.log" >&2
  echo "fuzz: the fuzz targets did not build; all of it is in $logs/build.log" >&2
  echo "0 ${#targets[@]} 0" >"$logs/results"
  exit 1
fi

# Leaks inside the libraries, not ours, as the tests suppress them.
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# One line from a target's log and its exit status.
summary() {
  local name=$1 status=$2 log="$logs/$1.log"
  local runs rate cov found
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  cov=$(sed -n 's/.* cov: \([0-9]*\) ft: \([0-9]*\).*/\1 edges, \2 features/p' "$log" | tail -n 1)
  if [ "$status" -eq 0 ]; then
    found="nothing found"
  else
    local what artifact
    what=$(grep -m 1 -o 'ERROR: [A-Za-z]*: [a-z -]*[a-z]' "$log" || true)
    artifact=$(sed -n 's/.*Test unit written to \(.*\)/\1/p' "$log" | tail -n 1)
    found="FOUND ${what:-a failure (exit status $status)}; input ${artifact:-none}; log $log"
  fi
  echo "fuzz $name: ${runs:-?} runs, ${rate:-?}/s, coverage ${cov:-?}, $found"
}

echo "fuzz: running them side by side for $seconds s; logs in $logs"
names=()
pids=()
for src in "${targets[@]}"; do
  name=$(basename "$src" .cpp)
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  if [ -x "$top/fuzz/$name.seeds.sh" ]; then
    "$top/fuzz/$name.seeds.sh" "$corpus" >"$logs/$name.log" 2>&1
  fi
  "$build/$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/$name-" "$corpus" >>"$logs/$name.log" 2>&1 &
  names+=("$name")
  pids+=("$!")
done

status=0
failed=0
for i in "${!names[@]}"; do
  result=0
  wait "${pids[$i]}" || result=$?
  summary "${names[$i]}" "$result"
  [ "$result" -eq 0 ] || { status=1; failed=$((failed + 1)); }
done
echo "$((${#names[@]} - failed)) $failed 0" >"$logs/results"
exit $status
