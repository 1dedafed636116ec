#!/usr/bin/env bash
# Times cp, qt-faststart, ffmpeg's fast-start remux and flatten_bench on one movie of at least 1 GiB whose
# movie atom is at the end, interleaved run by run, and prints each one's median wall time and its ratio to
# cp, then flatten_bench's peak memory. As root, it does the same on a loop-mounted XFS image with reflink,
# where the copy can share blocks. Every timed run includes syncing its output to disk: flatten_bench
# syncs before it returns, the others do not, so each pays for its writes the same way.
#
# Usage: bench/compare.sh [FOLDER] [RUNS]   FOLDER (default: a new folder in /var/tmp) holds the movie and
# the outputs, RUNS (default 5) rounds. Build first (scripts/build).
set -euo pipefail
cd "$(dirname "$0")/.."
bench="$PWD/build/bench/flatten_bench"
[ -x "$bench" ] || { echo "build first: scripts/build" >&2; exit 1; }
folder="${1:-$(mktemp -d /var/tmp/kestrune-bench.XXXXXX)}"
runs="${2:-5}"
mkdir -p "$folder"
movie="$folder/source.mov"

make_movie() {
  [ -f "$movie" ] && return
  echo "Making a movie of at least 1 GiB in $folder ..."
  ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=d=20:s=1280x720:r=25 -f lavfi -i sine=d=20 \
    -c:v libx264 -preset ultrafast -b:v 40M -c:a aac "$folder/part.mov"
  local size copies
  size=$(stat -c %s "$folder/part.mov")
  copies=$(((1073741824 + size - 1) / size))
  for _ in $(seq "$copies"); do echo "file 'part.mov'"; done >"$folder/parts.txt"
  ffmpeg -nostdin -v error -y -f concat -safe 0 -i "$folder/parts.txt" -c copy -f mov "$movie"
  rm -f "$folder/part.mov" "$folder/parts.txt"
}

# The size of the movie atom, from the top-level atoms.
moov_size() {
  local file=$1 offset=0 end hex size
  end=$(stat -c %s "$file")
  while [ "$offset" -lt "$end" ]; do
    hex=$(od -An -tx1 -j "$offset" -N 16 "$file" | tr -d ' \n')
    size=$((16#${hex:0:8}))
    [ "$size" -eq 1 ] && size=$((16#${hex:16:16}))
    [ "${hex:8:8}" = 6d6f6f76 ] && { echo "$size"; return; }
    [ "$size" -eq 0 ] && break
    offset=$((offset + size))
  done
  echo 0
}

run_tool() {
  local tool=$1 in=$2 out=$3
  case $tool in
    cp) cp "$in" "$out" ;;
    qt-faststart) qt-faststart "$in" "$out" >/dev/null ;;
    ffmpeg) ffmpeg -nostdin -v error -i "$in" -map 0 -c copy -movflags +faststart -f mov "$out" ;;
    flatten_bench) "$bench" "$in" "$out" >/dev/null ;;
  esac
  sync "$out"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# compare FOLDER: interleaved rounds, then the table.
compare() {
  local dir=$1 tools=(cp qt-faststart ffmpeg flatten_bench) round tool start
  declare -A times
  for round in $(seq "$runs"); do
    for tool in "${tools[@]}"; do
      rm -f "$dir/out.mov"
      sync
      start=$EPOCHREALTIME
      run_tool "$tool" "$movie" "$dir/out.mov"
      times[$tool]+="$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }') "
    done
    echo "  round $round of $runs done" >&2
  done
  rm -f "$dir/out.mov"
  local cp_median
  cp_median=$(echo "${times[cp]}" | tr ' ' '\n' | grep . | median)
  printf '| tool | median wall time (s) | ratio to cp |\n| --- | ---: | ---: |\n'
  for tool in "${tools[@]}"; do
    local m
    m=$(echo "${times[$tool]}" | tr ' ' '\n' | grep . | median)
    awk -v t="$tool" -v m="$m" -v c="$cp_median" 'BEGIN { printf "| %s | %.3f | %.2f |\n", t, m, m / c }'
  done
}

peak_memory() {
  local out=$1 kb
  rm -f "$out"
  kb=$(/usr/bin/time -v "$bench" "$movie" "$out" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }')
  rm -f "$out"
  awk -v kb="$kb" -v moov="$(moov_size "$movie")" \
    'BEGIN { printf "flatten_bench peak memory: %.1f MiB (movie atom: %.2f MiB)\n", kb / 1024, moov / 1048576 }'
}

# On XFS with reflink, flatten_bench's aligned copy shares the media's blocks with the source.
xfs_reflink() {
  local image="$folder/xfs.img" mount="$folder/xfs"
  if [ "$(id -u)" -ne 0 ] || ! command -v mkfs.xfs >/dev/null; then
    echo "XFS: not measured (needs root and xfsprogs)."
    return
  fi
  truncate -s 6G "$image"
  mkfs.xfs -q -f -m reflink=1 "$image"
  mkdir -p "$mount"
  if ! mount -o loop "$image" "$mount" 2>"$folder/mount.err"; then
    echo "XFS: not measured, a loop-mounted image cannot be mounted here: $(cat "$folder/mount.err")"
    rm -f "$image"
    return
  fi
  trap 'umount "$folder/xfs" 2>/dev/null; rm -f "$folder/xfs.img"' EXIT
  local outer=$movie
  cp "$outer" "$mount/source.mov"
  movie="$mount/source.mov"
  echo
  echo "On a loop-mounted XFS image (reflink=1, block size $(stat -f -c %S "$mount") bytes):"
  echo
  compare "$mount"
  "$bench" "$movie" "$mount/flat.mov" >/dev/null
  echo
  filefrag -v "$mount/flat.mov" | awk -F: '/^ *[0-9]+:/ { all += $4; if (/shared/) shared += $4 }
    END { printf "Blocks of the flattened movie shared with the source (filefrag -v): %d of %d (%.2f%%)\n",
                 shared, all, 100 * shared / all }'
  movie=$outer
  umount "$mount"
  rm -f "$image"
  trap - EXIT
}

make_movie
echo "Movie: $(stat -c %s "$movie") bytes, movie atom $(moov_size "$movie") bytes, $runs interleaved rounds."
echo
echo "On $(findmnt -no FSTYPE -T "$folder") ($folder):"
echo
compare "$folder"
echo
peak_memory "$folder/memory.mov"
xfs_reflink
