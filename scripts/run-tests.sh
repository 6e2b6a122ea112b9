#!/usr/bin/env bash
# Runs ctest in BUILD with JOBS tests at a time and one short line a test,
# "Passed  0.03s  Suite.Name", which fits 80 columns where ctest's own lines,
# padded to the longest name, do not. The output of failed tests and ctest's
# summary come through as they are.
#   scripts/run-tests.sh BUILD JOBS [CTEST ARGUMENT]...
set -euo pipefail
build=$1
jobs=$2
shift 2
cd "$build"
ctest --output-on-failure -j "$jobs" "$@" | awk '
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
    next
  }
  { print; fflush() }'
