#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite through CTest (with a virtual
# display for the rendering tests), then the same suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/sanitize.sh; ZEM_SANITIZE=0 leaves it out), then the fuzz
# targets for a short while.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZEM_BUILD_DIR:-$root/build}"
"$root/scripts/deps.sh"
# Test programs are compiled without optimisation (the game's code keeps its own flags): they
# compile in half the time, and the time of a run goes into the code they test.
"$root/scripts/build.sh" -DZEM_TEST_COMPILE_OPTIONS="${ZEM_TEST_COMPILE_OPTIONS--O0}"
cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"${ZEM_JOBS:-$(nproc)}" --timeout 600
if [ "${ZEM_SANITIZE:-1}" != 0 ]; then
  ZEM_BUILD_DIR="$build" "$root/scripts/sanitize.sh"
  # The fuzz targets are built in the sanitizer build already.
  export ZEM_FUZZ_BUILD_DIR="${ZEM_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
fi
if [ -x "$root/scripts/fuzz.sh" ]; then "$root/scripts/fuzz.sh"; fi
