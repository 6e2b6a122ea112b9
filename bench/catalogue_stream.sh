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
# (default "csv json sqlite"); RUNS the runs of each command (default 11),
# taken in turns, find first, so that all see the same machine: the table
# gives medians. The folder's text catalogues are held to 0.9 times find's
# time and to 20 MB at the peak.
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
  start=${EPOCHREALTIME/./}
  /usr/bin/time -f '%M' -o "$work/time" "$@" >/dev/null 2>&1 || true
  end=${EPOCHREALTIME/./}
  printf '%d.%06d %s\n' $(((end - start) / 1000000)) $(((end - start) % 1000000)) "$(cat "$work/time")"
}

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# runs NAME COMMAND...: one more run of the command, kept under NAME.
runs() {
  local name=$1 t m
  shift
  read -r t m <<<"$(measure "$@")"
  echo "$t" >>"$work/$name.seconds"
  echo "$m" >>"$work/$name.peak"
}

cd "$work"
rm -f ./*.seconds ./*.peak
for _ in $(seq 1 "${RUNS:-11}"); do
  runs find-images find -L unpacked -printf '%s %T@\n'
  for f in "${formats[@]}"; do
    rm -f "all.$f"
    runs "images-$f" "$vep" --batch --printer=/dev/null --catalog="all.$f" disks/*.img
  done
  runs find-folder find folder -printf '%s %T@\n'
  for f in "${formats[@]}"; do
    rm -f "big.$f"
    runs "folder-$f" "$vep" --batch --printer=/dev/null --catalog="big.$f" folder
  done
done

printf '%-26s %8s %7s %7s %4s %9s %9s %4s\n' what seconds "x find" target met "peak KB" "limit KB" met
# row WHAT NAME BASE TARGET LIMIT: the medians of NAME beside those of BASE;
# "-" where no target or limit holds.
row() {
  local what=$1 name=$2 base=$3 target=$4 limit=$5 t m bt ratio met_t met_m
  t=$(median <"$name.seconds")
  m=$(median <"$name.peak")
  bt=$(median <"$base.seconds")
  ratio=$(echo "$t / $bt" | bc -l)
  met_t=-
  [ "$target" = - ] || met_t=$(echo "$ratio <= $target" | bc -l | sed 's/1/yes/;s/0/no/')
  met_m=-
  [ "$limit" = - ] || met_m=$( ((m < limit)) && echo yes || echo no)
  printf '%-26s %8.3f %7.2f %7s %4s %9s %9s %4s\n' "$what" "$t" "$ratio" "$target" "$met_t" "$m" \
    "$limit" "$met_m"
}
row "find, $images disks' files" find-images find-images - - -
for f in "${formats[@]}"; do row "vep $images images, $f" "images-$f" find-images - - -; done
row "find, $folder_files files" find-folder find-folder - - -
for f in "${formats[@]}"; do
  if [ "$f" = sqlite ]; then
    row "vep folder, $f" "folder-$f" find-folder - - -
  else
    row "vep folder, $f" "folder-$f" find-folder 0.9 20480
  fi
done
