#!/usr/bin/env bash
# Runs ctest in BUILD with JOBS tests at a time and one short line a test,
# "Passed  0.03s  Suite.Name", which fits 80 columns where ctest's own lines,
# padded to the longest name, do not. The output of failed tests and ctest's
# summary come through as they are. Each skipped test then says why, and the
# counts go to BUILD/test-results ("passed failed skipped") for scripts/check.sh.
#   scripts/run-tests.sh BUILD JOBS [CTEST ARGUMENT]...
set -euo pipefail
build=$1
jobs=$2
shift 2
cd "$build"
rm -f test-results
status=0
ctest --output-on-failure -j "$jobs" "$@" | awk -v results=test-results '
  /^ +Start +[0-9]+: / { next }
  /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
    line = $0
    sub(/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /, "", line)
    name = line
    sub(/ .*/, "", name)
    rest = substr(line, length(name) + 1)
    sub(/^ \.* */, "", rest)
    sub(/^\*+/, "", rest)
    time = rest
    sub(/ sec$/, "", time)
    sub(/.* /, "", time)
    status = rest
    sub(/ +[0-9.]+ sec$/, "", status)
    printf "%-7s %6ss  %s\n", status, time, name
    fflush()
    if (status == "Passed") passed++
    else if (status == "Skipped") skipped[name] = 1
    else failed++
    next
  }
  { print; fflush() }
  END {
    for (name in skipped) {
      reason = skip_reason(name)
      printf "Skipped: %s: %s\n", name, reason == "" ? "no reason given" : reason
      nskipped++
    }
    printf "%d %d %d\n", passed, failed, nskipped > results
  }
  # The line after "FILE:LINE: Skipped" in the output of the test.
  function skip_reason(name,    file, line, inside, found) {
    file = "Testing/Temporary/LastTest.log"
    found = ""
    while ((getline line < file) > 0) {
      if (line ~ /Testing: / && substr(line, length(line) - length(name) - 1) == ": " name)
        inside = 1
      else if (inside && line ~ /: Skipped$/) {
        getline found < file
        break
      }
    }
    close(file)
    return found
  }' || status=$?
exit $status
