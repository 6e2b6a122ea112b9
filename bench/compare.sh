#!/usr/bin/env bash
# Runs vep and a reference program side by side on the same fixtures and
# prints one table: case, vep, reference, ratio, target, met.
#
#   bench/compare.sh            every case
#   bench/compare.sh CASE...    only the cases whose names contain a CASE word
#
# VEP names the binary (default build/vep); RUNS the runs of each program per
# case (default 7), taken in turns, vep first, so both see the same machine;
# the table gives medians; PREVIEW_BEFORE names an earlier vep-preview for
# the pictures' row. Peak memory comes from /usr/bin/time. On demand
# only: it builds its fixtures (mkfs.fat, mtools, folders) in a temporary
# folder, which it removes.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
vep=$(realpath "${VEP:-$here/../build/vep}")
runs=${RUNS:-7}
export MTOOLS_SKIP_CHECK=1
filters=("$@")

[ -x "$vep" ] || { echo "compare: no program at $vep (build it first, or set VEP)" >&2; exit 1; }
for tool in mkfs.fat mcopy mdir find python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "compare: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rows=()

wanted() {
  [ ${#filters[@]} -eq 0 ] && return 0
  local f
  for f in "${filters[@]}"; do [[ $1 == *"$f"* ]] && return 0; done
  return 1
}

# Microseconds one run of a command takes, its output thrown away. The
# shell's own clock: a date process around each run would add its start-up
# to both sides of every ratio.
seconds() {
  local start end
  start=${EPOCHREALTIME/./}
  "$@" >/dev/null 2>&1 || true
  end=${EPOCHREALTIME/./}
  echo "$((end - start))"
}

# Microseconds a command reports itself on its last line (for programs timed
# from inside a harness whose own start-up would swamp them).
reported() { "$@" 2>/dev/null | tail -1; }
timer=seconds

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# compare CASE TARGET_RATIO -- VEP_COMMAND... -- REFERENCE_COMMAND...
# Times both in turns and adds a row; met when vep / reference <= target
# ("-": no target of this work, shown for scale).
compare() {
  local name=$1 target=$2
  shift 3
  local mine=() ref=()
  while [ "$1" != "--" ]; do mine+=("$1"); shift; done
  shift
  ref=("$@")
  local a=() b=() i
  "${mine[@]}" >/dev/null 2>&1 || true  # warm the caches
  "${ref[@]}" >/dev/null 2>&1 || true
  for ((i = 0; i < runs; i++)); do
    a+=("$($timer "${mine[@]}")")
    b+=("$($timer "${ref[@]}")")
  done
  local ma mb
  ma=$(printf '%s\n' "${a[@]}" | median)
  mb=$(printf '%s\n' "${b[@]}" | median)
  last_vep_us=$ma
  rows+=("$(awk -v n="$name" -v a="$ma" -v b="$mb" -v t="$target" 'BEGIN {
    r = b > 0 ? a / b : 0
    met = t == "-" ? "-" : (r <= t + 0 ? "met" : "NOT met")
    printf "%-44s %10.1f ms %10.1f ms %7.2f %8s  %s", n, a / 1000, b / 1000, r,
      (t == "-" ? "-" : "<= " t), met
  }')")
}

# A row of a figure against a fixed target (no reference program).
figure() {
  local name=$1 value=$2 unit=$3 target=$4 met=$5
  rows+=("$(printf '%-44s %10s %-3s %13s %7s %8s  %s' "$name" "$value" "$unit" "-" "-" "$target" "$met")")
}

peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

# --- fixtures ---------------------------------------------------------------

# 1.44 MB image: 10 top directories with 4 subdirectories each, 14 files in every one.
image_700() {
  local image=$work/700.img stage=$work/700
  [ -f "$image" ] && { echo "$image"; return; }
  mkfs.fat -C -F 12 "$image" 1440 >/dev/null
  local n=0 t s dir
  for t in $(seq -w 1 10); do
    for s in 0 1 2 3 4; do
      dir=$stage/TOP$t
      [ "$s" = 0 ] || dir=$dir/SUB0$s
      mkdir -p "$dir"
      for _ in $(seq 1 14); do
        n=$((n + 1))
        head -c 1000 /dev/zero >"$dir/$(printf 'F%05d.TXT' "$n")"
      done
    done
    mcopy -s -i "$image" "$stage/TOP$t" ::/
  done
  echo "$image"
}

# A tree of folders, `fanout` subfolders a level, `depth` levels, `files` files each.
make_tree() {
  local root=$1 fanout=$2 depth=$3 files=$4
  python3 - "$root" "$fanout" "$depth" "$files" <<'EOF'
import os, sys
root, fanout, depth, files = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
def make(path, level):
    os.makedirs(path, exist_ok=True)
    for f in range(files):
        with open(os.path.join(path, "F%d.TXT" % f), "w") as out:
            out.write("x" * (f + 1))
    if level < depth:
        for d in range(fanout):
            make(os.path.join(path, "D%d" % d), level + 1)
make(root, 0)
EOF
}

# A folder of n empty files.
make_flat() {
  python3 - "$1" "$2" <<'EOF'
import os, sys
os.makedirs(sys.argv[1], exist_ok=True)
for i in range(int(sys.argv[2])):
    open(os.path.join(sys.argv[1], "F%06d.TXT" % i), "w").close()
EOF
}

# FAT16 image of a folder tree.
fat16_of() {
  local tree=$1 image=$2
  mkfs.fat -C -F 16 -s 4 "$image" 65536 >/dev/null
  local top
  for top in "$tree"/*; do mcopy -s -i "$image" "$top" ::/; done
}

survey() { "$vep" "--drive-a=$1" --survey=A; }
find_sizes() { find "$1" -printf '%s %T@\n'; }

# A batch printing to a printer file emptied first (a shell redirection, no
# process): a file that grows from run to run would be read through at every
# start to count its labels, and the case would time that count instead.
batch_to() {
  local file=$1
  shift
  : >"$file"
  "$vep" --batch "--printer=$file" "$@"
}

# --- cases ------------------------------------------------------------------

if wanted survey700; then
  img=$(image_700)
  compare "survey of 700 files in 50 dirs (1.44 MB)" 0.5 -- survey "$img" -- mdir -/ -a -i "$img" ::
fi

# The same diskette as libdsk and libarchive give it, read through their
# read-ahead (images/read_ahead.h), against the raw image: needs dsktrans and
# zip, skipped without them.
if wanted imd700 && command -v dsktrans >/dev/null; then
  img=$(image_700)
  dsktrans -otype imd "$img" "$work/700.imd" >/dev/null 2>&1
  compare "survey of the 700 files as IMD vs raw" - -- survey "$work/700.imd" -- survey "$img"
fi

if wanted zip700 && command -v zip >/dev/null; then
  img=$(image_700)
  (cd "$work" && zip -q 700.zip 700.img)
  compare "survey of the 700 files zipped vs raw" - -- survey "$work/700.zip#700.img" -- survey "$img"
fi

if wanted version; then
  compare "vep --version" 3 -- "$vep" --version -- /bin/true
fi

# Microseconds from start until text shows on an 80 x 25 pty; then the
# program is stopped.
first_screen() {
  python3 - "$@" <<'EOF2'
import fcntl, os, pty, select, signal, struct, sys, termios, time
marker, command = sys.argv[1].encode(), sys.argv[2:]
start = time.monotonic()
pid, fd = pty.fork()
if pid == 0:
    os.environ["TERM"] = "xterm-256color"
    os.execvp(command[0], command)
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
seen = b""
while marker not in seen and time.monotonic() - start < 10:
    if select.select([fd], [], [], 0.1)[0]:
        try:
            seen += os.read(fd, 65536)
        except OSError:
            break
shown = time.monotonic() - start
os.kill(pid, signal.SIGTERM)
os.waitpid(pid, 0)
print(int(shown * 1e6) if marker in seen else 10**7)
EOF2
}

if wanted screen; then
  cat >"$work/screen.cpp" <<'EOF2'
#include <ncurses.h>
int main() {
  initscr();
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) mvaddch(row, col, 'A' + (row + col) % 26);
  mvaddstr(12, 30, " first screen shown ");
  refresh();
  getch();
  endwin();
}
EOF2
  c++ -O2 -o "$work/screen" "$work/screen.cpp" -lncursesw
  mkdir -p "$work/screenhome"
  from() { (cd "$1" && shift && "$@"); }
  timer=reported
  compare "first full screen in a pty vs minimal ncurses" 1.1 -- \
    from "$work/screenhome" first_screen "Labels for 3.5 in. disks" "$vep" --sound=off \
    "--printer=$work/screen.prn" -- first_screen "first screen shown" "$work/screen"
  timer=seconds
fi

if wanted deepfat; then
  make_tree "$work/deep3" 3 7 2 # 3,280 folders below the root
  fat16_of "$work/deep3" "$work/deep.img"
  compare "FAT16 image, 3,280 dirs 7 deep" 0.5 -- survey "$work/deep.img" -- mdir -/ -i "$work/deep.img" ::
fi

if wanted deepfolder; then
  make_tree "$work/deep4" 4 7 2 # 21,845 folders, 43,690 files
  compare "folder tree, 21,845 dirs, 43,690 files" 1.0 -- survey "$work/deep4" -- find_sizes "$work/deep4"
fi

if wanted widefolder; then
  make_tree "$work/wide" 16384 1 0 # the root holds 16,384 folders
  compare "folder whose root holds 16,384 dirs" 1.0 -- survey "$work/wide" -- find_sizes "$work/wide"
fi

if wanted scaling; then
  for k in 1 2 4 8; do
    make_flat "$work/flat$k" $((25000 * k))
    compare "folder of $((25 * k)),000 files (${k}x)" 1.0 -- survey "$work/flat$k" -- find_sizes "$work/flat$k"
  done
fi

if wanted ownfolder; then
  img=$(image_700)
  make_flat "$work/own20k" 20000
  mkdir -p "$work/own0"
  from() { (cd "$1" && shift && "$@"); }
  compare "survey from a 20,000-file folder vs empty" 1.05 -- from "$work/own20k" survey "$img" -- \
    from "$work/own0" survey "$img"
  compare "--batch from a 20,000-file folder vs empty" 1.05 -- \
    from "$work/own20k" batch_to "$work/own.prn" "$img" -- \
    from "$work/own0" batch_to "$work/own.prn" "$img"
fi

# A batch appending to a printer file that holds 5,000 labels already, which
# the closing line counts (reading the file as the printer would), against
# one appending to an empty file.
if wanted appendfile; then
  img=$(image_700)
  "$vep" --batch "--printer=$work/one.prn" "$img" >/dev/null 2>&1
  python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); open(sys.argv[2], "wb").write(d * 5000)' \
    "$work/one.prn" "$work/full.prn"
  append_to() { "$vep" --batch "--printer=$1" "$img"; }
  compare "--batch appending to 5,000 labels vs none" - -- append_to "$work/full.prn" -- \
    batch_to "$work/empty.prn" "$img"
fi

if wanted memory; then
  [ -d "$work/flat8" ] || make_flat "$work/flat8" 200000
  kb=$(peak_kb "$vep" "--drive-a=$work/flat8" --survey=A)
  met="NOT met"
  [ "$kb" -lt 15360 ] && met=met
  figure "peak RSS, survey of 200,000 files" "$((kb / 1024)).$((kb % 1024 * 10 / 1024))" MB "< 15 MB" "$met"
  kb=$(peak_kb "$vep" --version)
  figure "peak RSS, vep --version (for scale)" "$((kb / 1024)).$((kb % 1024 * 10 / 1024))" MB "-" "-"
fi

if wanted batch; then
  img=$(image_700)
  disks=()
  for i in $(seq 1 200); do
    mkfs.fat -C -F 12 "$work/b$i.img" 1440 >/dev/null
    mcopy -i "$work/b$i.img" "$here/compare.sh" ::/README.TXT
    disks+=("$work/b$i.img")
  done
  mdirs() { local d; for d in "$@"; do mdir -i "$d" :: >/dev/null; done; }
  compare "batch of 200 diskettes vs 200 mdir runs" - -- \
    batch_to "$work/batch.prn" "${disks[@]}" -- mdirs "${disks[@]}"
  rate=$((200 * 1000000 / (last_vep_us > 0 ? last_vep_us : 1)))
  met="NOT met"
  [ "$rate" -ge 1000 ] && met=met
  figure "batch labels per second" "$rate" "/s" ">= 1,000" "$met"
fi

# 1,000 copies of a 1.44 MB image of 20 files in two directories, with a
# volume label and a notes file; the floor is bench/metadata_floor.cpp, which
# reads the same metadata of each and nothing else.
if wanted floor; then
  mkdir -p "$work/fl/stage/SRC" "$work/fl/stage/DOC" "$work/fl/home"
  for i in $(seq -w 1 8); do head -c $((i * 700)) /dev/zero >"$work/fl/stage/PART$i.DAT"; done
  for i in $(seq -w 1 6); do head -c $((i * 300)) /dev/zero >"$work/fl/stage/SRC/MOD$i.C"; done
  for i in $(seq -w 1 5); do head -c $((i * 90)) /dev/zero >"$work/fl/stage/DOC/CH$i.TXT"; done
  printf 'Batch speed disk\r\nsecond line\r\n' >"$work/fl/stage/THISDISK.TXT"
  mkfs.fat -C -F 12 -n BENCH "$work/fl/d0001.img" 1440 >/dev/null
  mcopy -s -i "$work/fl/d0001.img" "$work/fl/stage/"* ::/
  floppies=("$work/fl/d0001.img")
  for n in $(seq 2 1000); do
    floppies+=("$work/fl/$(printf 'd%04d.img' "$n")")
    cp "$work/fl/d0001.img" "${floppies[-1]}"
  done
  c++ -O2 -o "$work/floor" "$here/metadata_floor.cpp"
  from() { (cd "$1" && shift && "$@"); }
  labels_per_s() { echo $((1000 * 1000000 / (last_vep_us > 0 ? last_vep_us : 1))); }
  compare "batch of 1,000 images, 1 job, vs floor" 3 -- from "$work/fl/home" batch_to \
    "$work/fl/batch.prn" --jobs=1 "${floppies[@]}" -- "$work/floor" "${floppies[@]}"
  rate=$(labels_per_s)
  met="NOT met"
  [ "$rate" -ge 35000 ] && met=met
  figure "  labels per second, 1 job" "$rate" "/s" ">= 35,000" "$met"
  compare "batch of 1,000 images, default jobs, vs floor" - -- from "$work/fl/home" batch_to \
    "$work/fl/batch.prn" "${floppies[@]}" -- "$work/floor" "${floppies[@]}"
  rate=$(labels_per_s)
  met="NOT met"
  [ "$rate" -ge 80000 ] && met=met
  figure "  labels per second, default jobs ($(nproc))" "$rate" "/s" ">= 80,000" "$met"
fi

# vep-preview drawing 1,000 labels as PNG at 144 dpi against an earlier build
# of it named by PREVIEW_BEFORE (skipped without): at most half its time.
if wanted preview && [ -n "${PREVIEW_BEFORE:-}" ]; then
  preview=$(dirname "$vep")/vep-preview
  before=$(realpath "$PREVIEW_BEFORE")
  disks=()
  for _ in $(seq 1 20); do disks+=("$here/../samples/disk-a"); done
  (cd "$here/../samples" && "$vep" --batch --size=3 --copies=50 "--printer=$work/pictures.prn" \
    "${disks[@]}" >/dev/null 2>&1)
  pictures() { rm -rf "$work/pictures" && mkdir "$work/pictures" && "$1" "--output=$work/pictures" "$work/pictures.prn"; }
  compare "vep-preview, 1,000 labels as PNG, vs before" 0.5 -- pictures "$preview" -- \
    pictures "$before"
fi

printf '%-44s %13s %13s %7s %8s  %s\n' case vep reference ratio target met
printf '%s\n' "${rows[@]}"
