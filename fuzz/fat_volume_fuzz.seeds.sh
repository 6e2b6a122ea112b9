#!/usr/bin/env bash
# Small FAT12 images with directories, files, long names, a label and hidden
# files, for the fuzzer to start from. Nothing when mtools is not installed.
set -euo pipefail
corpus=$1
command -v mformat >/dev/null 2>&1 || exit 0
export MTOOLS_SKIP_CHECK=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'hello\r\n' > "$work/readme.txt"
head -c 3000 /dev/zero | tr '\0' 'x' > "$work/Long file name.txt"

make_image() {  # name sectors sectors-per-cluster root-entries
  local image="$corpus/$1.img"
  rm -f "$image"
  mformat -C -i "$image" -t 1 -h 1 -s "$2" -c "$3" -r "$4" -v SEED ::
  mmd -i "$image" ::/SUB ::/SUB/DEEP ::/EMPTY
  mcopy -i "$image" "$work/readme.txt" ::/README.TXT
  mcopy -i "$image" "$work/Long file name.txt" ::/SUB/
  mcopy -i "$image" "$work/readme.txt" ::/SUB/DEEP/HIDDEN.SYS
  mattrib -i "$image" +h +s ::/SUB/DEEP/HIDDEN.SYS
}
make_image small 32 1 1
make_image clusters 64 2 2
