#!/usr/bin/env bash
# Times vep on the hostile inputs that used to hold it for many seconds, and
# says whether each ends in under 2 s:
#   - a FAT16 image of one chain of 65,524 clusters, a directory starting in
#     each, and one of 16 directories of 65,520 files each (--survey);
#   - a zip of 3,000 deflated 1.44 MB images (--survey refuses it, --batch
#     labels each);
#   - a zip of 100 members of 60 MB of zeros (refused either way).
#
#   bench/hostile_speed.sh [BEFORE]
#
# VEP names the binary (default build/vep); BEFORE, another binary timed side
# by side (an older build), with the ratio. Making the zips takes half a
# minute.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
vep=$(realpath "${VEP:-$here/../build/vep}")
before=${1:+$(realpath "$1")}
export MTOOLS_SKIP_CHECK=1
for tool in python3 mkfs.fat mcopy; do
  command -v "$tool" >/dev/null || { echo "hostile_speed: $tool is missing" >&2; exit 1; }
done
[ -x "$vep" ] || { echo "hostile_speed: no program at $vep (build it first, or set VEP)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

mkfs.fat -C -F 12 -n BENCH base.img 1440 >/dev/null
mkdir stage
for i in 1 2 3 4 5; do head -c $((i * 3000)) < <(yes "line $i of the file") >"stage/F$i.TXT"; done
mcopy -i base.img stage/* ::/

python3 - <<'PY'
import struct, zipfile

# One chain of 65,524 clusters of 512 bytes, SUB in the root at its start;
# each cluster holds a subdirectory entry pointing at the next and 15
# deleted entries.
n, sector, root_entries = 65524, 512, 512
fat_sectors = ((n + 2) * 2 + sector - 1) // sector
root_sectors = root_entries * 32 // sector
total = 1 + fat_sectors + root_sectors + n
boot = bytearray(sector)
boot[0:11] = b'\xeb\x3c\x90VEPTEST '
struct.pack_into('<HBHBHHBH', boot, 11, sector, 1, 1, 1, root_entries, 0, 0xF8, fat_sectors)
struct.pack_into('<I', boot, 32, total)
boot[510:512] = b'\x55\xaa'
fat = bytearray(fat_sectors * sector)
struct.pack_into('<HH', fat, 0, 0xFFF8, 0xFFFF)
for c in range(2, 2 + n):
    struct.pack_into('<H', fat, 2 * c, c + 1 if c + 1 < 2 + n else 0xFFFF)
def entry(name, cluster):
    e = bytearray(32)
    e[0:11] = name.ljust(11).encode()
    e[11] = 0x10
    struct.pack_into('<H', e, 26, cluster)
    return e
root = bytearray(root_sectors * sector)
root[0:32] = entry('SUB', 2)
data = bytearray(n * sector)
for i in range(n):
    at = i * sector
    if i + 1 < n:
        data[at:at + 32] = entry('D%05d' % (i + 1), 3 + i)
    for slot in range(32, sector, 32):
        data[at + slot] = 0xE5
with open('chain.img', 'wb') as out:
    out.write(bytes(boot) + fat + root + data)

# The same volume as 16 directories of 4,095 clusters, every entry a file.
fat = bytearray(fat_sectors * sector)
struct.pack_into('<HH', fat, 0, 0xFFF8, 0xFFFF)
root = bytearray(root_sectors * sector)
data = bytearray(n * sector)
per = 4095
for d in range(16):
    first = 2 + d * per
    root[d * 32:d * 32 + 32] = entry('DIR%02d' % d, first)
    for k in range(per):
        c = first + k
        struct.pack_into('<H', fat, 2 * c, c + 1 if k + 1 < per else 0xFFFF)
        for slot in range(16):
            at = (c - 2) * sector + slot * 32
            data[at:at + 11] = ('F%07d' % (k * 16 + slot)).ljust(11).encode()
            data[at + 11] = 0x20
with open('files.img', 'wb') as out:
    out.write(bytes(boot) + fat + root + data)

base = open('base.img', 'rb').read()
with zipfile.ZipFile('images.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    for i in range(3000):
        image = bytearray(base)
        image[-2:] = i.to_bytes(2, 'little')
        z.writestr('disk%04d.img' % i, bytes(image))
zeros = bytes(60 << 20)
with zipfile.ZipFile('zeros.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    for i in range(100):
        z.writestr('zero%03d.bin' % i, zeros)
PY

# Seconds one run of a binary takes.
seconds() {
  local binary=$1
  shift
  local start=$EPOCHREALTIME
  "$binary" "$@" >/dev/null 2>&1 || true
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }'
}

printf '%-34s %9s %9s %8s %s\n' case seconds before ratio "under 2 s"
run() {
  local name=$1
  shift
  rm -f out.prn
  local now was=- ratio=-
  now=$(seconds "$vep" "$@")
  if [ -n "$before" ]; then
    rm -f out.prn
    was=$(seconds "$before" "$@")
    ratio=$(awk -v a="$was" -v b="$now" 'BEGIN { printf "%.0f", a / b }')
    was=$(printf '%.2f' "$was")
  fi
  local under=no
  awk -v t="$now" 'BEGIN { exit !(t < 2) }' && under=yes
  printf '%-34s %9.2f %9s %8s %s\n' "$name" "$now" "$was" "$ratio" "$under"
}

run "chain of 65,524 clusters, survey" --survey=A --drive-a=chain.img
run "1,048,320 files, survey" --survey=A --drive-a=files.img
run "3,000 images zip, survey" --survey=A --drive-a=images.zip
run "3,000 images zip, batch" --batch --printer=out.prn images.zip
run "100 x 60 MB zeros zip, survey" --survey=A --drive-a=zeros.zip
run "100 x 60 MB zeros zip, batch" --batch --printer=out.prn zeros.zip
