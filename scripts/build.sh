#!/usr/bin/env bash
# Configures and builds Zem into build/ (or $ZEM_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZEM_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${ZEM_BUILD_TYPE:-RelWithDebInfo}" "$@"
cmake --build "$build" -j"${ZEM_JOBS:-$(nproc)}"
