#!/usr/bin/env bash
# Starts vep in this terminal on the sample diskettes: A: a FAT12 image built
# from samples/disk-a, B: the folder samples/disk-b. It runs in samples/, where
# the supplied logo file lies.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$top/${1:-build}" && pwd)
"$top/scripts/make-sample-disks.sh" "$build/samples" >/dev/null
cd "$top/samples"
exec "$build/vep" --drive-a="$build/samples/disk-a.img" --drive-b="$top/samples/disk-b" "${@:2}"
