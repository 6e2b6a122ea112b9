#!/usr/bin/env bash
# make test: every test, then the fuzzers, then one last line with the whole
# verdict, "N passed, N failed, N skipped", tests and fuzz targets together.
#   scripts/check.sh BUILD JOBS FUZZ_SECONDS
set -uo pipefail
build=$1
jobs=$2
seconds=$3
top=$(cd "$(dirname "$0")/.." && pwd)

"$top/scripts/run-tests.sh" "$build" "$jobs"
tests=$?
"$top/scripts/run-fuzzers.sh" "$seconds" "$build/fuzz-logs"
fuzz=$?

read -r tp tf ts <"$build/test-results" 2>/dev/null || { tp=0 tf=1 ts=0; }
read -r fp ff fs <"$build/fuzz-logs/results" 2>/dev/null || { fp=0 ff=1 fs=0; }
# A run that failed without a failed test (ctest itself, a build) fails too.
[ "$tests" -eq 0 ] || [ "$tf" -gt 0 ] || tf=1
[ "$fuzz" -eq 0 ] || [ "$ff" -gt 0 ] || ff=1
echo "$((tp + fp)) passed, $((tf + ff)) failed, $((ts + fs)) skipped"
[ "$tests" -eq 0 ] && [ "$fuzz" -eq 0 ]
