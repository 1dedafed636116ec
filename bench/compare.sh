#!/usr/bin/env bash
# Times cp, qt-faststart, ffmpeg's fast-start remux and flatten_bench on one movie of at least 1 GiB whose
# movie atom is at the end, interleaved run by run, and prints each one's median wall time and its ratio to
# cp, then flatten_bench's peak memory. As root, it does the same on a loop-mounted XFS image with reflink,
# where the copy can share blocks. Then the remux path: a WAV file and a fragmented H.264/AAC MP4 of about
# 1 GB each, flatten_bench against ffmpeg's fast-start remux, with the ratio to ffmpeg and the peak memory of
# both. Every timed run includes syncing its output to disk: flatten_bench syncs the file before it
# returns, the others do not, so each is followed by `sync FILE` and pays for its writes the same way.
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

# repeated OUTPUT BYTES OPTION...: 20 seconds of ffmpeg's testsrc2 and a tone (H.264 and AAC), stream-copied
# end to end until the whole passes BYTES, written with the output options given.
repeated() {
  local out=$1 bytes=$2 size copies
  shift 2
  ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=d=20:s=1280x720:r=25 -f lavfi -i sine=d=20 \
    -c:v libx264 -preset ultrafast -b:v 40M -c:a aac "$folder/part.mov"
  size=$(stat -c %s "$folder/part.mov")
  copies=$(((bytes + size - 1) / size))
  for _ in $(seq "$copies"); do echo "file 'part.mov'"; done >"$folder/parts.txt"
  ffmpeg -nostdin -v error -y -f concat -safe 0 -i "$folder/parts.txt" -c copy "$@" "$out"
  rm -f "$folder/part.mov" "$folder/parts.txt"
}

make_movie() {
  [ -f "$movie" ] && return
  echo "Making a movie of at least 1 GiB in $folder ..."
  repeated "$movie" 1073741824 -f mov
}

# A WAV file of 16-bit stereo sound at 48 kHz, a little over 1 GB.
make_wave() {
  [ -f "$folder/source.wav" ] && return
  echo "Making a WAV file of about 1 GB in $folder ..."
  ffmpeg -nostdin -v error -y -f lavfi -i sine=f=440:r=48000:d=5600 -ac 2 -c:a pcm_s16le "$folder/source.wav"
}

# A fragmented MP4 (a fragment at each key frame) of about 1.1 GB.
make_fragmented() {
  [ -f "$folder/source.mp4" ] && return
  echo "Making a fragmented MP4 of about 1.1 GB in $folder ..."
  repeated "$folder/source.mp4" 1100000000 -f mp4 -movflags frag_keyframe+empty_moov+default_base_moof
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

# compare FOLDER INPUT BASELINE TOOL...: interleaved rounds, then the table with each tool's median and its
# ratio to BASELINE's.
compare() {
  local dir=$1 input=$2 baseline=$3 round tool start
  shift 3
  local tools=("$@")
  declare -A times
  for round in $(seq "$runs"); do
    for tool in "${tools[@]}"; do
      rm -f "$dir/out.mov"
      sync
      start=$EPOCHREALTIME
      run_tool "$tool" "$input" "$dir/out.mov"
      times[$tool]+="$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }') "
    done
    echo "  round $round of $runs done" >&2
  done
  rm -f "$dir/out.mov"
  local base_median
  base_median=$(echo "${times[$baseline]}" | tr ' ' '\n' | grep . | median)
  printf '| tool | median wall time (s) | ratio to %s |\n| --- | ---: | ---: |\n' "$baseline"
  for tool in "${tools[@]}"; do
    local m
    m=$(echo "${times[$tool]}" | tr ' ' '\n' | grep . | median)
    awk -v t="$tool" -v m="$m" -v c="$base_median" 'BEGIN { printf "| %s | %.3f | %.2f |\n", t, m, m / c }'
  done
}

# peak_kib TOOL INPUT OUTPUT: the tool's peak resident memory in KiB.
peak_kib() {
  rm -f "$3"
  /usr/bin/time -v bash -c "$(declare -f run_tool); bench=$bench; run_tool $1 '$2' '$3'" 2>&1 >/dev/null |
    awk -F': ' '/Maximum resident set size/ { print $2 }'
  rm -f "$3"
}

peak_memory() {
  local out=$1 kb
  kb=$(peak_kib flatten_bench "$movie" "$out")
  awk -v kb="$kb" -v moov="$(moov_size "$movie")" \
    'BEGIN { printf "flatten_bench peak memory: %.1f MiB (movie atom: %.2f MiB)\n", kb / 1024, moov / 1048576 }'
}

# remux INPUT: flatten_bench against ffmpeg on the remux path, then the peak memory of both.
remux() {
  local input=$1
  echo
  echo "$(basename "$input"): $(stat -c %s "$input") bytes, $runs interleaved rounds:"
  echo
  compare "$folder" "$input" ffmpeg ffmpeg flatten_bench
  echo
  awk -v f="$(peak_kib flatten_bench "$input" "$folder/memory.mov")" \
    -v g="$(peak_kib ffmpeg "$input" "$folder/memory.mov")" \
    'BEGIN { printf "Peak memory: flatten_bench %.1f MiB, ffmpeg %.1f MiB\n", f / 1024, g / 1024 }'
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
  compare "$mount" "$movie" cp cp qt-faststart ffmpeg flatten_bench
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
compare "$folder" "$movie" cp cp qt-faststart ffmpeg flatten_bench
echo
peak_memory "$folder/memory.mov"
xfs_reflink
echo
echo "The remux path (on $(findmnt -no FSTYPE -T "$folder")):"
make_wave
make_fragmented
remux "$folder/source.wav"
remux "$folder/source.mp4"
