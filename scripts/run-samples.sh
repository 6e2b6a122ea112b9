#!/usr/bin/env bash
# Starts vep in this terminal on the sample diskettes: A: a FAT12 image built
# from samples/disk-a, B: the folder samples/disk-b. It runs in samples/, where
# the supplied logo file lies; the labels go to samples/lpt1.prn, named in full
# so that the closing line names a file the user can open from anywhere.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$top/${1:-build}" && pwd)
"$top/scripts/make-sample-disks.sh" "$build/samples" >/dev/null
cd "$top/samples"
printer=()
[ -n "${VEP_PRINTER:-}" ] || printer=(--printer="$top/samples/lpt1.prn")
exec "$build/vep" --drive-a="$build/samples/disk-a.img" --drive-b="$top/samples/disk-b" \
  "${printer[@]}" "${@:2}"
