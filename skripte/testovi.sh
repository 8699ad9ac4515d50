#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test:
#   1. the normal build (with the mesh tests also under valgrind),
#   2. AddressSanitizer + UndefinedBehaviorSanitizer (leaks included),
#   3. ThreadSanitizer,
#   4. the static checks: clang-tidy and cppcheck over the project's sources.
# Each test binary starts its own private virtual X server (Xvfb) and stops
# it when it ends, so no display of the user's is touched.
#
# `bash skripte/testovi.sh brzo` runs the normal build's tests only.
set -euo pipefail
cd "$(dirname "$0")/.."

bash skripte/pripremi.sh clang-tidy cppcheck
jezgre="$(nproc)"

pokreni_konfiguraciju() {  # build directory, sanitizer
  echo "== tests: ${2:-normal build} ($1)"
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVJ_SANITIZER="$2" >/dev/null
  cmake --build "$1" -j"$jezgre"
  ctest --test-dir "$1" --output-on-failure -j2
}

pokreni_konfiguraciju build ""
[ "${1:-}" = "brzo" ] && exit 0
pokreni_konfiguraciju build-asan address
pokreni_konfiguraciju build-tsan thread

echo "== static checks"
izvori=(osnova/*.cpp prozor/*.cpp primitivi/*.cpp vjetromjer/*.cpp prikaz_kvadra/*.cpp)
clang-tidy -p build --quiet "${izvori[@]}"
# The two programs each have their own window record, so each program's
# sources are checked as one whole, apart from the other's.
cppcheck --enable=warning,performance,portability,style --error-exitcode=1 --inline-suppr \
  --std=c++20 --quiet -I. osnova prozor primitivi vjetromjer
cppcheck --enable=warning,performance,portability,style --error-exitcode=1 --inline-suppr \
  --std=c++20 --quiet -I. osnova prozor/postavljanje.hpp prikaz_kvadra
echo "static checks: no findings"
