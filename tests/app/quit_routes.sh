#!/bin/sh
# The play time is stored whichever way the game ends (SIGTERM, SIGINT, the map's quit
# dialog), and adds up over runs.
# Usage: quit_routes.sh ZEM WORKDIR
set -u
ZEM=$1
WORK=$2
fail() { echo "quit_routes: $*" >&2; exit 1; }
played() { "$ZEM" --dump-save "$1/savegame.gd" | sed -n 's/.*"to_pl_ti": \([0-9]*\).*/\1/p'; }
run_and_signal() {
    # The script marks when two seconds of play have passed, then keeps the game running.
    printf 'wait 2\ndump %s\nwait 100000\n' "$1/played.json" > "$1.script"
    rm -f "$1/played.json"
    "$ZEM" --headless --quiet --frame-time 0.25 --scene 1 --data-dir "$1" --script "$1.script" &
    pid=$!
    i=0
    while [ ! -s "$1/played.json" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i + 1)); done
    [ -s "$1/played.json" ] || fail "SIG$2: the run never got going"
    kill -"$2" $pid
    wait $pid
    rc=$?
    [ $rc -eq 0 ] || fail "SIG$2: exit status $rc"
    grep -q "zem: quit on SIG$2" "$1/zem.log" || fail "SIG$2: no quit line in the log"
}
for sig in TERM INT; do
    d="$WORK/quit_routes_$sig"
    rm -rf "$d" "$d.script"
    mkdir -p "$d"
    run_and_signal "$d" $sig
    first=$(played "$d")
    [ -n "$first" ] && [ "$first" -gt 0 ] || fail "SIG$sig: no play time stored ($first)"
    run_and_signal "$d" $sig
    second=$(played "$d")
    [ "$second" -gt "$first" ] || fail "SIG$sig: the second run did not add up ($first, $second)"
    rm -rf "$d" "$d.script"
done

# The map's quit dialog: the back key opens it, yes quits; the script would go on for ten
# minutes of play. Started on the map itself (a first start shows the splash and the intro).
d="$WORK/quit_routes_dialog"
rm -rf "$d" "$d.script"
mkdir -p "$d"
printf 'wait 3\nkey back\nwait 1\ntap ExitYes\nwait 600\n' > "$d.script"
timeout 120 "$ZEM" --headless --quiet --frame-time 0.25 --scene Zem2_LevelSelect --data-dir "$d" \
    --script "$d.script"
rc=$?
[ $rc -eq 0 ] || fail "quit dialog: exit status $rc"
dialog=$(played "$d")
[ -n "$dialog" ] && [ "$dialog" -ge 4 ] && [ "$dialog" -lt 600 ] ||
    fail "quit dialog: play time $dialog, not the 4 s played before yes ($(tail -n 3 "$d/zem.log"))"
rm -rf "$d" "$d.script"
