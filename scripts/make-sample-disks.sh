#!/usr/bin/env bash
# Builds the sample diskette image of drive A: from samples/disk-a with mtools:
# a labelled 1.44 MB FAT12 floppy with subdirectories and a notes file.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: make-sample-disks.sh OUTPUT-DIR}
mkdir -p "$out"
out=$(cd "$out" && pwd)
image="$out/disk-a.img"
tmp="$image.tmp"
export MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1

rm -f "$tmp"
mkfs.fat -C -f 2 -n SPRING1989 "$tmp" 1440 >/dev/null
# A copy whose files carry the dates of the spring 1989 collection.
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
cp -r "$top/samples/disk-a/." "$files"
find "$files" -type f -exec touch -d "1989-03-15 10:30" {} +
cd "$files"
# Directories first, then files, each in a stable order.
find . -mindepth 1 -type d | sort | while read -r dir; do
  mmd -i "$tmp" "::${dir#./}"
done
find . -type f | sort | while read -r file; do
  mcopy -m -i "$tmp" "$file" "::${file#./}"
done
mattrib -i "$tmp" +r "::AUTOEXEC.BAT"
mv "$tmp" "$image"
echo "$image"
