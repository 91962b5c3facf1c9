#!/usr/bin/env bash
# Screenshots of every world as a player first sees it (after the fly-in), at the portrait and
# landscape reference sizes, plus the start scene in each world. For a look before and after a
# change to the scenery, the framing or the renderer.
#
#   ./scripts/world-shots.sh [OUT_DIR]     (default /tmp/zem-world-shots; needs xvfb-run)
#
# Knobs (environment): ZEM=build/zem, SIZES="540x960 1280x720", WAIT=5 (seconds after the
# scene starts), LEVELS="15 30 45 56 61" (one level per world: the busiest of each).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ZEM=${ZEM:-$root/build/zem}
OUT=${1:-/tmp/zem-world-shots}
SIZES=${SIZES:-540x960 1280x720}
WAIT=${WAIT:-5}
LEVELS=${LEVELS:-15 30 45 56 61}
mkdir -p "$OUT"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shot NAME SCENE SIZE [SAVE_JSON]
shot() {
  local name=$1 scene=$2 size=$3 save=${4:-}
  local data="$work/data-$name"
  mkdir -p "$data"
  [ -n "$save" ] && printf '%s' "$save" | "$ZEM" --write-save "$data/savegame.gd"
  printf 'wait %s\nscreenshot %s\n' "$WAIT" "$OUT/$name.png" >"$work/$name.txt"
  xvfb-run -a -s "-screen 0 2000x2000x24" "$ZEM" --scene "$scene" --window "$size" \
    --frame-time 0.0166667 --data-dir "$data" --quiet --script "$work/$name.txt" \
    --frames $((WAIT * 60 + 30)) >/dev/null 2>&1
  echo "$OUT/$name.png"
}

for size in $SIZES; do
  for level in $LEVELS; do shot "level${level}_$size" "$level" "$size"; done
  for level in $LEVELS; do
    shot "start_world_of_${level}_$size" StartScene "$size" \
      "{\"float\":0,\"int\":{\"las_pla_lev\":$level,\"pro_ove\":1},\"bool\":{},\"string\":{}}"
  done
done
