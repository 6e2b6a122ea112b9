#!/usr/bin/env bash
# A small diskette image in every format the opener knows: libdsk's formats
# made by dsktrans, and compressed and archived copies; archives of many
# members, diskettes and others. Nothing when the tools are not installed.
set -euo pipefail
corpus=$(cd "$1" && pwd)
for tool in mkfs.fat dsktrans gzip zip bsdtar; do command -v $tool >/dev/null 2>&1 || exit 0; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfs.fat -C -g 1/8 -s 1 -r 64 -M 0xfe "$work/disk.img" 160 >/dev/null
for type in imd ldbs edsk tele qm; do
  dsktrans -otype "$type" "$work/disk.img" "$corpus/disk.$type" >/dev/null 2>&1 || true
done
gzip -c "$work/disk.img" >"$corpus/disk.img.gz"
(cd "$work" && zip -q "$corpus/disk.zip" disk.img)
mkdir "$work/many"
for i in $(seq 1 24); do
  cp "$work/disk.img" "$work/many/disk$i.img"
  echo "member $i" >"$work/many/note$i.txt"
done
(cd "$work/many" && zip -q "$corpus/many.zip" ./* && bsdtar -czf "$corpus/many.tar.gz" ./* &&
  bsdtar --format 7zip -cf "$corpus/many.7z" ./*)
