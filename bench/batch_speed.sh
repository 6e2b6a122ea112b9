#!/usr/bin/env bash
# Times `vep --batch` on floppy images and prints labels a second for each
# number of jobs, and whether every run printed the bytes of one job.
#
#   bench/batch_speed.sh [DISKS] [JOBS...]
#
# DISKS (default 200) 1.44 MB images of 20 files in two directories each, a
# volume label and a notes file; JOBS default 1 2 4 8. VEP names the binary
# (default build/vep); RUNS the runs of each count, the best kept (default 3).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
vep=$(realpath "${VEP:-$here/../build/vep}")
runs=${RUNS:-3}
disks=${1:-200}
shift || true
jobs=("$@")
[ ${#jobs[@]} -gt 0 ] || jobs=(1 2 4 8)
export MTOOLS_SKIP_CHECK=1

[ -x "$vep" ] || { echo "batch_speed: no program at $vep (build it first, or set VEP)" >&2; exit 1; }
command -v mcopy >/dev/null || { echo "batch_speed: mcopy (mtools) is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/stage/SRC" "$work/stage/DOC"
for i in $(seq -w 1 8); do head -c $((i * 700)) /dev/zero >"$work/stage/PART$i.DAT"; done
for i in $(seq -w 1 6); do head -c $((i * 300)) /dev/zero >"$work/stage/SRC/MOD$i.C"; done
for i in $(seq -w 1 5); do head -c $((i * 90)) /dev/zero >"$work/stage/DOC/CH$i.TXT"; done
printf 'Batch speed disk\r\nsecond line\r\n' >"$work/stage/THISDISK.TXT"
first=$work/disk0001.img
mkfs.fat -C -F 12 -n "BENCH" "$first" 1440 >/dev/null
mcopy -s -i "$first" "$work/stage/"* ::/
list=("$first")
for n in $(seq 2 "$disks"); do
  image=$work/$(printf 'disk%04d.img' "$n")
  cp "$first" "$image"
  list+=("$image")
done

mkdir -p "$work/home"
cd "$work/home"
reference=
printf '%6s %10s %12s %8s %s\n' jobs seconds labels/s ratio "stream as 1 job"
base=
for j in "${jobs[@]}"; do
  best=
  for _ in $(seq 1 "$runs"); do
    rm -f out.prn
    start=$(date +%s.%N)
    "$vep" --batch --jobs="$j" --printer=out.prn "${list[@]}" 2>/dev/null
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  [ -n "$reference" ] || { cp out.prn reference.prn; reference=1; }
  same=$(cmp -s out.prn reference.prn && echo same || echo DIFFERENT)
  rate=$(echo "$disks / $best" | bc -l)
  [ -n "$base" ] || base=$rate
  printf '%6s %10.3f %12.0f %8.2f %s\n' "$j" "$best" "$rate" "$(echo "$rate / $base" | bc -l)" "$same"
done
