#!/usr/bin/env bash
# Installs the Debian packages that are missing: those that building and
# running the programs need, and with --tests those the tests and benchmarks
# need as well.
#   scripts/install-deps.sh [--tests]
set -euo pipefail

# Building and running. console-data: the PC's own 8x16 console font, which
# the label pictures are drawn with. libdsk4-dev, libarchive-dev: diskette
# archive images and compressed images. cairo, pugixml and fonts-dejavu-core
# draw labels on sheet stock as PDF. libinih-dev reads the configuration file.
# libssl-dev (libcrypto, loaded at run time) and zlib hash the catalogue's
# disks and files; libsqlite3-dev writes it as a database (linked).
# libdeflate-dev: libdeflate sums the rows of the pictures (loaded at run
# time; without it zlib sums them, more slowly).
# mtools and dosfstools make the sample diskette of make run; bash-completion
# says where make install puts the completion of the options.
packages=(cmake make g++ pkg-config libncurses-dev libcups2-dev libasound2-dev
          zlib1g-dev libdeflate-dev console-data libdsk4-dev libarchive-dev
          libcairo2-dev libpugixml-dev fonts-dejavu-core libinih-dev
          libssl-dev libsqlite3-dev mtools dosfstools bash-completion)

# The tests only. clang-format checks the layout of every C++ file.
# cups-daemon: the tests run a CUPS scheduler of their own.
# libdsk-utils, libarchive-tools, zip, gzip, bzip2, xz-utils: the tests make
# such images. libjsoncpp-dev reads the JSON catalogue back, poppler-utils the
# PDFs, libpng-dev the pictures, sqlite3 the catalogue's database.
# glabels-data adds its templates as stocks (optional when running); glabels
# (glabels-3-batch) draws the same sheets, for the tests that compare where
# each label's ink lies.
# cups-filters-core-drivers: the pdftopdf filter of the test queues that print
# PDF as a real queue does, fitting it to their paper unless the job says
# otherwise.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev clang-format tmux cups-daemon
               libdsk-utils libarchive-tools zip gzip bzip2 xz-utils
               libjsoncpp-dev libpng-dev glabels-data glabels poppler-utils cups-filters-core-drivers
               sqlite3)

case "${1:-}" in
  --tests) packages+=("${test_packages[@]}") ;;
  "") ;;
  *) echo "usage: scripts/install-deps.sh [--tests]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo=(sudo -n)
else
  echo "vep: these Debian packages are missing: ${missing[*]}" >&2
  echo "vep: install them as root (apt-get install ${missing[*]}) and run make again." >&2
  exit 1
fi

echo "vep: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq || true
# What cups-daemon recommends (avahi, colord, systemd) is not wanted here; make
# was the only other package that came in that way.
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
