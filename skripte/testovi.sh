#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test.
# Each test binary starts its own private virtual X server (Xvfb) and stops
# it when it ends, so no display of the user's is touched.
set -euo pipefail
cd "$(dirname "$0")/.."

bash skripte/pripremi.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j2
