#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a while
# (ZEM_FUZZ_SECONDS, default 30). Exits non-zero if a target crashes or fails to build.
# A build folder already configured with the fuzz targets (the sanitizer build, which test.sh
# points ZEM_FUZZ_BUILD_DIR at) is used as it is: the targets are built there, nothing twice.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZEM_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${ZEM_FUZZ_SECONDS:-30}"
targets=(fuzz_save_reader fuzz_cloud_message)

if ! grep -qs '^ZEM_BUILD_FUZZERS:BOOL=ON' "$build/CMakeCache.txt"; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DZEM_BUILD_FUZZERS=ON -DZEM_BUILD_TESTS=OFF -DZEM_BUILD_BENCH=OFF >/dev/null
fi
ninja -C "$build" -j"${ZEM_FUZZ_JOBS:-4}" "${targets[@]}"

status=0
for t in "${targets[@]}"; do
  corpus="$build/fuzz/corpus-$t"
  mkdir -p "$corpus"
  echo "fuzzing $t for ${seconds}s"
  if ! (cd "$build/fuzz" && "./$t" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 \
          -print_final_stats=1 "$corpus" "$root/tests/fuzz/seeds/$t" 2>"$build/fuzz/$t.log"); then
    echo "$t crashed; see $build/fuzz/$t.log and the crash-* file in $build/fuzz" >&2
    tail -n 40 "$build/fuzz/$t.log" >&2
    status=1
  fi
done
exit $status
