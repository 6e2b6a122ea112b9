#!/usr/bin/env bash
# The streamed catalogue against find(1): seconds and peak memory of
# `vep --batch --catalog=FILE` over many diskette images, and over one large
# folder, beside `find -printf '%s %T@\n'` over the same files, as ratios.
#
#   bench/catalogue_stream.sh [IMAGES] [FOLDER_FILES]
#
# IMAGES (default 2000) 1.44 MB images of 20 files in two directories;
# FOLDER_FILES (default 100000) files in one folder of 100 subfolders.
# VEP names the binary (default build/vep); FORMATS the catalogue formats
# (default "csv json sqlite").
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
vep=$(realpath "${VEP:-$here/../build/vep}")
images=${1:-2000}
folder_files=${2:-100000}
formats=(${FORMATS:-csv json sqlite})
export MTOOLS_SKIP_CHECK=1

[ -x "$vep" ] || { echo "catalogue_stream: no program at $vep (build it first, or set VEP)" >&2; exit 1; }
command -v mcopy >/dev/null || { echo "catalogue_stream: mcopy (mtools) is missing" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "catalogue_stream: /usr/bin/time (Debian package time) is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/stage/SRC" "$work/stage/DOC" "$work/disks"
for i in $(seq -w 1 8); do head -c $((i * 700)) /dev/urandom >"$work/stage/PART$i.DAT"; done
for i in $(seq -w 1 6); do head -c $((i * 300)) /dev/urandom >"$work/stage/SRC/MOD$i.C"; done
for i in $(seq -w 1 6); do head -c $((i * 90)) /dev/urandom >"$work/stage/DOC/CH$i.TXT"; done
first=$work/disks/disk00001.img
mkfs.fat -C -F 12 -n BENCH "$first" 1440 >/dev/null
mcopy -s -i "$first" "$work/stage/"* ::/
for n in $(seq 2 "$images"); do cp "$first" "$work/disks/$(printf 'disk%05d.img' "$n")"; done
# The images' files, unpacked, for find.
mkdir -p "$work/unpacked"
for n in $(seq 1 "$images"); do ln -s "$work/stage" "$work/unpacked/$n"; done

mkdir -p "$work/folder"
for d in $(seq 1 100); do mkdir "$work/folder/D$d"; done
(cd "$work/folder" && for i in $(seq 1 "$folder_files"); do : >"D$((i % 100 + 1))/F$i"; done)

# Seconds and peak kilobytes of a command, its output thrown away.
measure() {
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f '%M' -o "$work/time" "$@" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  printf '%.3f %s\n' "$(echo "$end - $start" | bc -l)" "$(cat "$work/time")"
}

cd "$work"
printf '%-28s %9s %9s %11s %9s\n' what seconds "x find" "peak KB" "x find"
report() {
  local what=$1 base_t=$2 base_m=$3 t m
  read -r t m <<<"$4"
  printf '%-28s %9s %9.2f %11s %9.2f\n' "$what" "$t" "$(echo "$t / $base_t" | bc -l)" "$m" \
    "$(echo "$m / $base_m" | bc -l)"
}
read -r ft fm <<<"$(measure find -L unpacked -printf '%s %T@\n')"
report "find, $images disks' files" "$ft" "$fm" "$ft $fm"
for f in "${formats[@]}"; do
  rm -f "all.$f"
  report "vep $images images, $f" "$ft" "$fm" \
    "$(measure "$vep" --batch --printer=/dev/null --catalog="all.$f" disks/*.img)"
done
read -r ft fm <<<"$(measure find folder -printf '%s %T@\n')"
report "find, $folder_files files" "$ft" "$fm" "$ft $fm"
for f in "${formats[@]}"; do
  rm -f "big.$f"
  report "vep folder, $f" "$ft" "$fm" \
    "$(measure "$vep" --batch --printer=/dev/null --catalog="big.$f" folder)"
done
