#!/bin/sh
# Instructions per frame of a headless client run, counted by callgrind on the
# main thread only (image decoding on worker threads is left out, as it does
# not hold a frame up): the worst frame of start-up, the frame it happens in,
# and the median of the steady frames at the end of the run.
#
#   bench/frame/callgrind_frames.sh [build dir] [frames] [steady frames]
#
# FRAMES_OUT=file keeps the per-frame counts ("frame instructions" lines).
#
# Defaults: build-rel, 240 frames (the title is up and idle well before), the
# last 60 frames as the steady ones. Needs valgrind.
set -eu
build=${1:-build-rel}
frames=${2:-240}
steady=${3:-60}
client="$build/client/raid_client"
[ -x "$client" ] || { echo "no $client; build it first" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 2; }

out=$(mktemp -d)
data=$(mktemp -d)
trap 'rm -rf "$out" "$data"' EXIT
# One dump after every frame step; each dump holds the cost since the one before.
valgrind --tool=callgrind --separate-threads=yes --dump-after='engine::World::Step(float,*&)' \
  --callgrind-out-file="$out/cg.out" -q \
  "$client" --headless --frames "$frames" --data-dir "$data" --api-host 127.0.0.1 >/dev/null 2>"$out/log" || {
  cat "$out/log" >&2; exit 1; }

# The main thread's dumps are cg.out.<dump>-01.
for f in "$out"/cg.out.*-01; do
  part=${f##*/cg.out.}; part=${part%-01}
  ir=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$f" | head -n 1)
  echo "$part ${ir:-0}"
done | sort -n >"$out/frames"

n=$(wc -l <"$out/frames")
[ "$n" -gt "$steady" ] || { echo "only $n frames counted" >&2; exit 1; }
head -n $((n - steady)) "$out/frames" | sort -k2,2n | tail -n 1 | {
  read -r at worst
  echo "frames counted:                $n"
  echo "worst start-up frame:          $worst instructions (frame $at)"
}
tail -n "$steady" "$out/frames" | sort -k2,2n | sed -n "$(((steady + 1) / 2))p" | {
  read -r at ir
  echo "steady frame (median of $steady): $ir instructions"
}
[ -z "${FRAMES_OUT:-}" ] || cp "$out/frames" "$FRAMES_OUT"
