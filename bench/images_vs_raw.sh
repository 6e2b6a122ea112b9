#!/usr/bin/env bash
# Times `vep --batch` over 200 raw diskette images, over the same 200 as
# ImageDisk (.IMD) files, over one zip that holds the 200 raw images and over
# a zip for each of them, as many collections keep them, and prints each
# against the raw images.
#
#   bench/images_vs_raw.sh
#
# VEP names the binary (default build/vep); COUNT the number of images
# (default 200); RUNS the runs of each batch (default 9), taken in turns; the
# table gives the medians.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
vep=$(realpath "${VEP:-$here/../build/vep}")
count=${COUNT:-200}
runs=${RUNS:-9}
export MTOOLS_SKIP_CHECK=1

[ -x "$vep" ] || { echo "images_vs_raw: no program at $vep (build it first, or set VEP)" >&2; exit 1; }
for tool in mkfs.fat mcopy dsktrans zip; do
  command -v $tool >/dev/null || { echo "images_vs_raw: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/raw" "$work/imd" "$work/zips" "$work/stage" "$work/home"

# One 1.44 MB image with 30 files in 3 directories, copied with a label each.
model=$work/model.img
mkfs.fat -C "$model" 1440 >/dev/null
for d in 1 2 3; do
  mkdir -p "$work/stage/DIR$d"
  for f in $(seq -w 1 10); do head -c 3000 /dev/urandom >"$work/stage/DIR$d/F$f.DAT"; done
  mcopy -s -i "$model" "$work/stage/DIR$d" ::/
done
for n in $(seq -w 1 "$count"); do
  cp "$model" "$work/raw/D$n.IMA"
  mlabel -i "$work/raw/D$n.IMA" "::DISK $n"
  dsktrans -otype imd "$work/raw/D$n.IMA" "$work/imd/D$n.IMD" >/dev/null 2>&1
  zip -q -j "$work/zips/D$n.ZIP" "$work/raw/D$n.IMA"
done
(cd "$work/raw" && zip -q "$work/all.zip" D*.IMA)

# Microseconds of one batch over the given disks, checked to have labelled
# every disk. The shell's own clock: a date process around each run would add
# its start-up to every case.
batch_us() {
  local start end labelled
  start=${EPOCHREALTIME/./}
  (cd "$work/home" && "$vep" --batch --printer="$work/out.prn" "$@" 2>"$work/progress")
  end=${EPOCHREALTIME/./}
  rm -f "$work/out.prn"
  labelled=$(grep -c ", 1 label" "$work/progress" || true)
  [ "$labelled" = "$count" ] || { echo "images_vs_raw: only $labelled of $count labelled" >&2; exit 1; }
  echo "$((end - start))"
}

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# The batches in turns, so that all see the same machine.
raw_runs=() imd_runs=() zip_runs=() zips_runs=()
for _ in $(seq 1 "$runs"); do
  raw_runs+=("$(batch_us "$work"/raw/D*.IMA)")
  imd_runs+=("$(batch_us "$work"/imd/D*.IMD)")
  zip_runs+=("$(batch_us "$work/all.zip")")
  zips_runs+=("$(batch_us "$work"/zips/D*.ZIP)")
done
raw=$(printf '%s\n' "${raw_runs[@]}" | median)
imd=$(printf '%s\n' "${imd_runs[@]}" | median)
zipped=$(printf '%s\n' "${zip_runs[@]}" | median)
each_zipped=$(printf '%s\n' "${zips_runs[@]}" | median)

row() { awk -v n="$1" -v a="$2" -v b="$raw" 'BEGIN { printf "%-24s %10.4f %8.2f\n", n, a / 1e6, a / b }'; }
printf '%-24s %10s %8s\n' "$count disks" seconds "x raw"
row "raw images" "$raw"
row "IMD images" "$imd"
row "one zip of the images" "$zipped"
row "a zip for each image" "$each_zipped"
