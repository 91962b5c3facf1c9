#!/usr/bin/env bash
# Measures Zem beside Godot 3 (the peer workload of ../shared/peers/godot3) and every shipped
# level, in one sitting, and writes docs/performance.md.
#
#   ./scripts/perf.sh            (about 15-25 minutes; installs Godot and GNU time if missing)
#
# Knobs (environment):
#   FRAMES=2000      drawn frames per peer-workload run (both engines)
#   RUNS=3           runs per configuration (medians are reported)
#   COLD_RUNS=5      launches that quit in frame 1 (start-up figures)
#   LEVEL_FRAMES=600 frames per level run
#   STATS_AFTER=180  frames of a level run left out of its figures (the board's fly-in)
#   LEVELS="1 2 .."  the levels to measure (default: every assets/levels/level_NN.txt)
#   PEER_DIR=...     the peer folder (default: ../shared/peers/godot3 or ../../shared/...)
#   OUT=docs/performance.md
set -uo pipefail  # one failed launch is reported in its row, it does not end the sitting
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
FRAMES=${FRAMES:-2000}
RUNS=${RUNS:-3}
COLD_RUNS=${COLD_RUNS:-5}
LEVEL_FRAMES=${LEVEL_FRAMES:-600}
STATS_AFTER=${STATS_AFTER:-180}
OUT=${OUT:-$root/docs/performance.md}
ZEM=${ZEM:-$root/build/zem}

if [ -z "${PERF_INNER:-}" ]; then
  pkgs=""
  command -v godot3-runner >/dev/null || pkgs="$pkgs godot3-runner"
  command -v godot3-server >/dev/null || pkgs="$pkgs godot3-server"
  command -v xvfb-run >/dev/null || pkgs="$pkgs xvfb xauth"
  command -v taskset >/dev/null || pkgs="$pkgs util-linux"
  [ -x /usr/bin/time ] || pkgs="$pkgs time"
  if [ -n "$pkgs" ]; then
    echo "installing:$pkgs"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $pkgs >/dev/null
  fi
  [ -x "$ZEM" ] || "$root/scripts/build.sh"
  export PERF_INNER=1
  # One X server for the whole sitting, so its start is in no figure.
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

peer=${PEER_DIR:-}
for d in "$root/../shared/peers/godot3" "$root/../../shared/peers/godot3"; do
  [ -z "$peer" ] && [ -f "$d/project/project.godot" ] && peer=$d
done
[ -n "$peer" ] || { echo "perf.sh: no peer folder (set PEER_DIR)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$peer/project" "$work/project"
data="$work/data"
mkdir -p "$data"

median() { sort -g | awk '{a[NR]=$1} END{if(!NR){print "NA";exit} if(NR%2)print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
kv() { grep -o "$2=[^ ]*" "$1" | head -1 | cut -d= -f2 || true; }
rss_mb() { awk '/Maximum resident/{printf "%.1f", $NF/1024}' "$1"; }
cpu_s() { awk -F': ' '/User time/{u=$2} /System time/{s=$2} END{printf "%.2f", u+s}' "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{if(a=="NA"||b=="NA"||b==0)print "NA"; else printf "%.2f", a/b}'; }
ms() { awk -v u="$1" 'BEGIN{if(u=="NA")print "NA"; else printf "%.2f", u/1000}'; }

# The commands, as words for `one` (GNU time runs them, so no shell functions).
godot() {  # godot CONFIG FRAMES
  local args=(--path "$work/project" --audio-driver Dummy --fixed-fps 60)
  case "$1" in
    gles2) echo env BENCH_FRAMES="$2" LANG=en_US.UTF-8 godot3-runner "${args[@]}" --video-driver GLES2 ;;
    gles3) echo env BENCH_FRAMES="$2" LANG=en_US.UTF-8 godot3-runner "${args[@]}" --video-driver GLES3 ;;
    server) echo env -u DISPLAY BENCH_FRAMES="$2" LANG=en_US.UTF-8 godot3-server "${args[@]}" ;;
  esac
}
zem_peer() {  # zem_peer CONFIG FRAMES
  case "$1" in
    drawn) echo "$ZEM" --peer-workload --frames "$2" --no-vsync --quiet --data-dir "$data" ;;
    headless) echo "$ZEM" --peer-workload --headless --frames "$2" --quiet --data-dir "$data" ;;
    empty) echo "$ZEM" --scene empty --frames 60 --window 1280x720 --no-vsync --quiet --data-dir "$data" ;;
  esac
}
# one LABEL CMD...: a launch under GNU time; prints the log file
one() {
  local label=$1 log tf s e
  shift
  log="$work/$label.$RANDOM.log"
  tf="$log.time"
  s=$(date +%s%3N)
  /usr/bin/time -v -o "$tf" "$@" >"$log" 2>&1 || echo "perf.sh: $label exited non-zero" >&2
  e=$(date +%s%3N)
  echo "launch_ms=$s end_ms=$e" >>"$log"
  echo "$log"
}
first_draw_ms() {  # launch -> first frame drawn, from a log
  local s f
  s=$(kv "$1" launch_ms)
  f=$(grep -E 'first_draw|first_frame' "$1" | grep -o 'sys_msec=[0-9]*' | head -1 | cut -d= -f2)
  [ -n "$f" ] && echo $((f - s)) || echo NA
}

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
load_start=$(cut -d' ' -f1-3 /proc/loadavg)
declare -A upf cpu rss start

# ---- the peer workload: Zem and Godot runs in turn
for r in $(seq 1 "$RUNS"); do
  for c in gles2 gles3; do
    l=$(one "godot-$c" $(godot "$c" "$FRAMES"))
    upf[godot-$c]+="$(kv "$l" usec_per_frame) "
    rss[godot-$c]+="$(rss_mb "$l.time") "
    cpu[godot-$c]+="$(cpu_s "$l.time") "
  done
  l=$(one godot-server $(godot server "$FRAMES"))
  upf[godot-server]+="$(kv "$l" usec_per_frame) "
  l=$(one zem-drawn $(zem_peer drawn "$FRAMES"))
  upf[zem-drawn]+="$(kv "$l" usec_per_frame) "
  rss[zem-drawn]+="$(rss_mb "$l.time") "
  cpu[zem-drawn]+="$(cpu_s "$l.time") "
  [ -n "${counters:-}" ] || counters=$(grep -E 'BENCH (counts|player|turret)' "$l" | sed 's/^BENCH /  - /' || true)
  l=$(one zem-headless $(zem_peer headless "$FRAMES"))
  upf[zem-headless]+="$(kv "$l" usec_per_frame) "
  l=$(one zem-empty $(zem_peer empty))
  rss[zem-empty]+="$(rss_mb "$l.time") "
done
med() { tr ' ' '\n' <<<"${1:-}" | grep -v '^$' | grep -v NA | median; }

# ---- start: launches that quit in frame 1
for r in $(seq 1 "$COLD_RUNS"); do
  for c in gles2 gles3; do
    l=$(one "cold-godot-$c" $(godot "$c" 0))
    start[godot-$c]+="$(first_draw_ms "$l") "
  done
  l=$(one cold-godot-server $(godot server 0))
  s=$(kv "$l" launch_ms)
  f=$(grep -o 'first_process ticks_msec=[0-9]* sys_msec=[0-9]*' "$l" | grep -o 'sys_msec=[0-9]*' | cut -d= -f2)
  start[godot-server]+="$([ -n "$f" ] && echo $((f - s)) || echo NA) "
  l=$(one cold-zem $(zem_peer drawn 0))
  start[zem-peer]+="$(first_draw_ms "$l") "
  l=$(one cold-zem-headless $(zem_peer headless 0))
  s=$(kv "$l" launch_ms)
  f=$(grep -o 'first_process sys_msec=[0-9]*' "$l" | cut -d= -f2)
  start[zem-headless]+="$([ -n "$f" ] && echo $((f - s)) || echo NA) "
  l=$(one cold-zem-game "$ZEM" --frames 1 --stats --no-vsync --quiet --data-dir "$data")
  start[zem-game]+="$(first_draw_ms "$l") "
done

# ---- every level: all cores at 1280x720 beside the peer workload, and two cores at 540x960
levels=${LEVELS:-$(ls "$root/assets/levels" | sed -n 's/^level_0*\([0-9]*\)\.txt$/\1/p' | sort -n | tr '\n' ' ')}
peer_stats=$(one zem-peer-stats "$ZEM" --peer-workload --frames "$LEVEL_FRAMES" --no-vsync --stats --quiet --data-dir "$data")
peer_med=$(grep -o 'STATS frames=[0-9]* median_ms=[0-9.]*' "$peer_stats" | grep -o 'median_ms=[0-9.]*' | cut -d= -f2)
rows=""
worst_ratio=0 worst_rss=0 all60=yes allp95=yes
for n in $levels; do
  l=$(one "level-$n" "$ZEM" --scene "$n" --frames "$LEVEL_FRAMES" --window 1280x720 --no-vsync --stats-after "$STATS_AFTER" --quiet --data-dir "$data")
  m=$(grep -o 'STATS frames=[0-9]* median_ms=[0-9.]*' "$l" | grep -o 'median_ms=[0-9.]*' | cut -d= -f2)
  dc=$(kv "$l" drawCalls)
  lr=$(rss_mb "$l.time")
  l2=$(one "level2-$n" env LP_NUM_THREADS=2 taskset -c 0,1 "$ZEM" --scene "$n" --frames "$LEVEL_FRAMES" --window 540x960 --no-vsync --stats-after "$STATS_AFTER" --quiet --data-dir "$data")
  m2=$(kv "$l2" median_ms)
  p2=$(kv "$l2" p95_ms)
  r=$(ratio "$m" "$peer_med")
  pr=$(ratio "$p2" "$m2")
  fps=$(awk -v m="$m2" 'BEGIN{if(m=="NA"||m==0)print "NA"; else printf "%.0f", 1000/m}')
  awk -v r="$r" -v w="$worst_ratio" 'BEGIN{exit !(r!="NA" && r>w)}' && worst_ratio=$r
  awk -v r="$lr" -v w="$worst_rss" 'BEGIN{exit !(r>w)}' && worst_rss=$lr
  awk -v m="$m2" 'BEGIN{exit !(m=="NA" || m>1000/60)}' && all60=no
  awk -v p="$pr" 'BEGIN{exit !(p=="NA" || p>1.25)}' && allp95=no
  rows+="| $n | $m | $r | $dc | $lr | $m2 | $fps | $p2 | $pr |"$'\n'
  echo "level $n: ${m} ms (x$r of the peer workload), two cores ${m2} ms p95 ${p2} ms"
done
load_end=$(cut -d' ' -f1-3 /proc/loadavg)

zd=$(med "${upf[zem-drawn]}") g2=$(med "${upf[godot-gles2]}") g3=$(med "${upf[godot-gles3]}")
zh=$(med "${upf[zem-headless]}") gs=$(med "${upf[godot-server]}")
zr=$(med "${rss[zem-drawn]}") ze=$(med "${rss[zem-empty]}") g3r=$(med "${rss[godot-gles3]}") g2r=$(med "${rss[godot-gles2]}")
zs=$(med "${start[zem-peer]}") zg=$(med "${start[zem-game]}") zhs=$(med "${start[zem-headless]}")
g3s=$(med "${start[godot-gles3]}") g2s=$(med "${start[godot-gles2]}") gss=$(med "${start[godot-server]}")
cpu_per_frame() { awk -v c="$(med "$1")" -v n="$FRAMES" 'BEGIN{if(c=="NA")print "NA"; else printf "%.1f", c*1000/n}'; }

mkdir -p "$(dirname "$OUT")"
{
  echo "# Performance: Zem beside Godot 3"
  echo
  echo "Written by \`scripts/perf.sh\` in one sitting; do not edit by hand. The peer workload and the"
  echo "Godot project are in \`../shared/peers/godot3/\` (its README says what the workload does);"
  echo "\`zem --peer-workload\` builds the same scene through our engine. Figures are medians of"
  echo "$RUNS runs ($COLD_RUNS for start-up); the two engines ran in turn."
  echo
  echo "- date: $(date -u +%Y-%m-%dT%H:%MZ)"
  echo "- machine: $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')), $(free -g | awk '/^Mem:/{print $2}') GiB; load average at start $load_start, at end $load_end (the machine is shared: other builds ran meanwhile)"
  echo "- renderer: Mesa llvmpipe under Xvfb; Godot $(dpkg-query -W -f='${Version}' godot3-runner 2>/dev/null); Zem $(git -C "$root" rev-parse --short HEAD 2>/dev/null)"
  echo
  echo "## Peer workload ($FRAMES frames, 1280x720, vsync off)"
  echo
  echo "| what | Zem | Godot GLES2 | Godot GLES3 | Zem / GLES2 | Zem / GLES3 |"
  echo "| --- | --- | --- | --- | --- | --- |"
  echo "| drawn frame, ms | $(ms "$zd") | $(ms "$g2") | $(ms "$g3") | $(ratio "$zd" "$g2") | $(ratio "$zd" "$g3") |"
  echo "| CPU per frame (whole launch / frames), ms | $(cpu_per_frame "${cpu[zem-drawn]}") | $(cpu_per_frame "${cpu[godot-gles2]}") | $(cpu_per_frame "${cpu[godot-gles3]}") | | |"
  echo "| peak RSS while drawing, MiB | $zr | $g2r | $g3r | $(ratio "$zr" "$g2r") | $(ratio "$zr" "$g3r") |"
  echo "| launch -> first frame drawn, ms | $zs | $g2s | $g3s | $(ratio "$zs" "$g2s") | $(ratio "$zs" "$g3s") |"
  echo
  echo "| headless | Zem | Godot server | Zem / Godot |"
  echo "| --- | --- | --- | --- |"
  echo "| frame, us | $zh | $gs | $(ratio "$zh" "$gs") |"
  echo "| launch -> first frame, ms | $zhs | $gss | $(ratio "$zhs" "$gss") |"
  echo
  echo "- The game itself (start scene, full level set): launch -> first frame drawn $zg ms, $(ratio "$zg" "$g3s") of Godot GLES3's."
  echo "- Memory: Zem's peak RSS with an empty scene (window, GL context, the renderer's targets: the"
  echo "  driver's share) is $ze MiB; the peer workload adds $(awk -v a="$zr" -v b="$ze" 'BEGIN{printf "%.1f", a-b}') MiB of our own."
  echo "  The largest level peaks at $worst_rss MiB, $(ratio "$worst_rss" "$g3r") of Godot GLES3's peer-workload peak."
  echo "- Counters of Zem's peer workload (they equal Godot's):"
  echo "$counters"
  echo
  echo "## Every level"
  echo
  echo "All cores at 1280x720 (frame time beside the peer workload's $peer_med ms in the same sitting),"
  echo "and two cores (\`taskset -c 0,1\`, \`LP_NUM_THREADS=2\`) at 540x960 portrait; $LEVEL_FRAMES frames a"
  echo "level from its start, of which the first $STATS_AFTER (the board's fly-in, about two seconds) are left out:"
  echo "the figures are of play on a board at rest, frame start to swap. Peak RSS is of the whole run."
  echo
  echo "| level | ms (all cores) | x peer | draw calls | peak RSS MiB | ms (2 cores) | fps | p95 ms | p95 / median |"
  echo "| --- | --- | --- | --- | --- | --- | --- | --- | --- |"
  printf '%s' "$rows"
  echo
  echo "- Worst level: x$worst_ratio of the peer workload's frame; every level at 60 fps on two cores: $all60; p95 within 1.25x the median: $allp95."
} >"$OUT"
echo "perf.sh: wrote $OUT"
