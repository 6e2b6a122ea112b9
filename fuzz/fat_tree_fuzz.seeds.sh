#!/usr/bin/env bash
# The catalogue's reader starts from the FAT reader's images.
exec "$(dirname "$0")/fat_volume_fuzz.seeds.sh" "$@"
