#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ (or $ZEM_SANITIZE_BUILD_DIR) and runs it. Every report fails the run: our own
# leaks and every undefined behaviour; only the third-party leaks named in
# tests/sanitize/lsan.supp are let through.
#
# The sanitizer build shares the normal build's work where it can: it has no benchmarks and
# uses the sounds and the intro video the normal build generated (build that first, or point
# ZEM_BUILD_DIR at it). It is a clang build and holds the libFuzzer targets too, so that
# scripts/fuzz.sh (ZEM_FUZZ_BUILD_DIR=build-sanitize) needs no build of its own.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
normal="${ZEM_BUILD_DIR:-$root/build}"
build="${ZEM_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
jobs="${ZEM_JOBS:-$(nproc)}"
flags="-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize-recover=undefined,float-cast-overflow"
# Line tables are enough for the reports; lld links a good deal faster.
linker=""
if command -v ld.lld >/dev/null; then linker="-fuse-ld=lld"; fi

# A folder configured with another compiler cannot be switched over: start it afresh.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qs '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZEM_BUILD_FUZZERS=ON \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined $linker" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined $linker" \
  -DZEM_TEST_COMPILE_OPTIONS=-O0 \
  -DZEM_BUILD_BENCH=OFF -DZEM_USE_GENERATED_ASSETS="$normal/assets/generated" >/dev/null
cmake --build "$build" -j"$jobs"

san="$root/tests/sanitize"
# Libraries stay loaded (see keep_loaded.c); preloaded ahead of the sanitizer runtime, which is
# told not to mind.
gcc -shared -fPIC -O1 -o "$build/libzem_keep_loaded.so" "$san/keep_loaded.c"
export LD_PRELOAD="$build/libzem_keep_loaded.so"
export ASAN_OPTIONS="verify_asan_link_order=0:detect_leaks=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$san/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
# Half as many tests again as cores: many wait on a program, the display or the clock.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$(( (jobs * 3 + 1) / 2 ))" \
  --timeout 1200
