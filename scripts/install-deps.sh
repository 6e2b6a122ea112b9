#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the sample diskettes need,
# but only those that are missing.
set -euo pipefail

# cups-daemon: the tests run a CUPS scheduler of their own. console-data: the
# PC's own 8x16 console font, which the label pictures are drawn with.
# libdsk4-dev, libarchive-dev: diskette archive images and compressed images;
# libdsk-utils, libarchive-tools, zip, gzip, bzip2, xz-utils: the tests make such images.
# bash-completion: where make install puts the completion of vep's options.
# libjsoncpp-dev: the tests read the JSON catalogue back.
# cairo, pugixml and fonts-dejavu-core draw labels on sheet stock as PDF;
# glabels-data (optional when running) adds its templates as stocks;
# poppler-utils reads the PDFs back in the tests.
# cups-filters-core-drivers (only for the tests): the pdftopdf filter of the test queues that
# print PDF as a real queue does, fitting it to their paper unless the job says otherwise.
packages=(cmake make g++ pkg-config libncurses-dev libgtest-dev libgmock-dev
          libbenchmark-dev mtools dosfstools tmux libcups2-dev libasound2-dev cups-daemon
          libpng-dev zlib1g-dev console-data libdsk4-dev libdsk-utils libarchive-dev
          libarchive-tools zip gzip bzip2 xz-utils bash-completion libjsoncpp-dev
          libcairo2-dev libpugixml-dev fonts-dejavu-core glabels-data poppler-utils
          cups-filters-core-drivers)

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
