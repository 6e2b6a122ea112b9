#!/usr/bin/env bash
# Times `vep --survey=A` against mtools' recursive listing `mdir -/ -a` of the
# same diskette image and prints the ratio.
#
#   bench/survey_vs_mdir.sh [IMAGE]
#
# Without IMAGE it builds a 1.44 MB image of 700 files in 50 directories.
# VEP names the binary (default build/vep); RUNS the number of runs of each
# command without hyperfine (default 50).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
vep=$(realpath "${VEP:-$here/../build/vep}")
runs=${RUNS:-50}
export MTOOLS_SKIP_CHECK=1

[ -x "$vep" ] || { echo "survey_vs_mdir: no program at $vep (build it first, or set VEP)" >&2; exit 1; }
command -v mdir >/dev/null || { echo "survey_vs_mdir: mdir (mtools) is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ $# -ge 1 ]; then
  image=$1
  [ -r "$image" ] || { echo "survey_vs_mdir: cannot read $image" >&2; exit 1; }
else
  # 10 top directories with 4 subdirectories each, 14 files of 1,000 bytes in every one.
  image=$work/disk.img
  mkfs.fat -C -F 12 "$image" 1440 >/dev/null
  n=0
  for t in $(seq -w 1 10); do
    for s in 0 1 2 3 4; do
      dir=$work/stage/TOP$t
      [ "$s" = 0 ] || dir=$dir/SUB0$s
      mkdir -p "$dir"
      for _ in $(seq 1 14); do
        n=$((n + 1))
        head -c 1000 /dev/zero >"$dir/$(printf 'F%05d.TXT' "$n")"
      done
    done
    mcopy -s -i "$image" "$work/stage/TOP$t" ::/
  done
fi

survey=("$vep" "--drive-a=$image" --survey=A)
listing=(mdir -/ -a -i "$image" ::)
"${survey[@]}" >/dev/null || { echo "survey_vs_mdir: the survey failed" >&2; exit 1; }
"${listing[@]}" >/dev/null

# Mean seconds of one run of a command.
mean_seconds() {
  local start end
  start=$(date +%s.%N)
  for _ in $(seq 1 "$runs"); do "$@" >/dev/null; done
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" -v n="$runs" 'BEGIN { printf "%.6f", (e - s) / n }'
}

if command -v hyperfine >/dev/null; then
  # Both commands take a few milliseconds: leave the shell out of the timing.
  no_shell=()
  hyperfine --help | grep -q -- '--shell' && no_shell=(-N)
  hyperfine "${no_shell[@]}" --warmup 3 --export-csv "$work/times.csv" \
    -n 'vep --survey=A' "$(printf '%q ' "${survey[@]}")" \
    -n 'mdir -/ -a' "$(printf '%q ' "${listing[@]}")"
  # The second column of the CSV is the mean in seconds, a row per command.
  vep_s=$(awk -F, 'NR == 2 { print $2 }' "$work/times.csv")
  mdir_s=$(awk -F, 'NR == 3 { print $2 }' "$work/times.csv")
else
  vep_s=$(mean_seconds "${survey[@]}")
  mdir_s=$(mean_seconds "${listing[@]}")
fi

"${survey[@]}" | sed -n 2,3p
awk -v v="$vep_s" -v m="$mdir_s" 'BEGIN {
  printf "vep --survey=A  %8.2f ms\n", v * 1000
  printf "mdir -/ -a      %8.2f ms\n", m * 1000
  printf "ratio vep/mdir  %8.2f\n", v / m
}'
