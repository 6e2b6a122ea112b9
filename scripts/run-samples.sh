#!/usr/bin/env bash
# Starts vep in this terminal from the samples folder, where the supplied logo
# file lies.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$top/${1:-build}" && pwd)
cd "$top/samples"
exec "$build/vep" "${@:2}"
