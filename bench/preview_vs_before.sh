#!/usr/bin/env bash
# Times vep-preview drawing 1,000 labels as PNG pictures at 144 dpi against
# another vep-preview (an older build) on the same printer stream, the two in
# turns, and prints the median seconds of each and their ratio.
#
#   BEFORE=path/to/old/vep-preview bench/preview_vs_before.sh
#
# NOW names the program measured (default build/vep-preview), VEP the vep
# that prints the stream (default build/vep), RUNS the runs of each
# (default 7).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
now=${NOW:-$here/../build/vep-preview}
vep=${VEP:-$here/../build/vep}
before=${BEFORE:?set BEFORE to the vep-preview to compare with}
runs=${RUNS:-7}

for program in "$now" "$before" "$vep"; do
  [ -x "$program" ] || { echo "preview_vs_before: no program at $program" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 20 sample diskettes of 50 labels each, 2 7/8 in. with logo, notes and files.
disks=()
for _ in $(seq 1 20); do disks+=("$here/../samples/disk-a"); done
(cd "$here/../samples" && "$vep" --batch --size=3 --copies=50 --printer="$work/labels.prn" \
  "${disks[@]}" >/dev/null 2>&1) || { echo "preview_vs_before: vep --batch failed" >&2; exit 1; }

# Seconds one program takes to draw the stream into an empty folder.
time_one() {
  rm -rf "$work/out"
  mkdir "$work/out"
  local start end
  start=$(date +%s.%N)
  "$1" --output="$work/out" "$work/labels.prn" >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

time_one "$now" >/dev/null
labels=$(find "$work/out" -name 'label-*.png' | wc -l)
before_times=()
now_times=()
for _ in $(seq 1 "$runs"); do
  before_times+=("$(time_one "$before")")
  now_times+=("$(time_one "$now")")
done

before_median=$(printf '%s\n' "${before_times[@]}" | median)
now_median=$(printf '%s\n' "${now_times[@]}" | median)
printf 'labels %d, runs %d\n' "$labels" "$runs"
printf 'before %s\n' "$(printf '%.3f ' "${before_times[@]}")"
printf 'now    %s\n' "$(printf '%.3f ' "${now_times[@]}")"
printf '%-8s %-8s %-6s %s\n' before now ratio labels/s
printf '%-8.3f %-8.3f %-6.2f %.0f\n' "$before_median" "$now_median" \
  "$(echo "$before_median / $now_median" | bc -l)" "$(echo "$labels / $now_median" | bc -l)"
