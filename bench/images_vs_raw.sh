#!/usr/bin/env bash
# Times `vep --batch` over 200 raw diskette images, over the same 200 as
# ImageDisk (.IMD) files, and over one zip that holds the 200 raw images, and
# prints each against the raw images.
#
#   bench/images_vs_raw.sh
#
# VEP names the binary (default build/vep); COUNT the number of images
# (default 200); RUNS the runs of each batch (default 3, the best counts).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
vep=${VEP:-$here/../build/vep}
count=${COUNT:-200}
runs=${RUNS:-3}
export MTOOLS_SKIP_CHECK=1

[ -x "$vep" ] || { echo "images_vs_raw: no program at $vep (build it first, or set VEP)" >&2; exit 1; }
for tool in mkfs.fat mcopy dsktrans zip; do
  command -v $tool >/dev/null || { echo "images_vs_raw: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/raw" "$work/imd" "$work/stage" "$work/home"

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
done
(cd "$work/raw" && zip -q "$work/all.zip" D*.IMA)

# Best seconds of a batch over the given disks.
best_seconds() {
  local best="" start end t
  for _ in $(seq 1 "$runs"); do
    start=$(date +%s.%N)
    (cd "$work/home" && "$vep" --batch --printer="$work/out.prn" "$@" 2>"$work/progress")
    end=$(date +%s.%N)
    t=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
    rm -f "$work/out.prn"
  done
  local labelled
  labelled=$(grep -c ", 1 label" "$work/progress" || true)
  [ "$labelled" = "$count" ] || { echo "images_vs_raw: only $labelled of $count labelled" >&2; exit 1; }
  echo "$best"
}

raw=$(best_seconds "$work"/raw/D*.IMA)
imd=$(best_seconds "$work"/imd/D*.IMD)
zipped=$(best_seconds "$work/all.zip")

printf '%-22s %10s %8s\n' "$count disks" seconds "x raw"
printf '%-22s %10s %8s\n' "raw images" "$raw" "1.00"
printf '%-22s %10s %8s\n' "IMD images" "$imd" "$(awk -v a="$imd" -v b="$raw" 'BEGIN { printf "%.2f", a / b }')"
printf '%-22s %10s %8s\n' "one zip of the images" "$zipped" \
  "$(awk -v a="$zipped" -v b="$raw" 'BEGIN { printf "%.2f", a / b }')"
