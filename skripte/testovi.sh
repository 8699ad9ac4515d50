#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test:
#   1. the normal build (with the mesh tests also under valgrind),
#   2. a packager's build: tests off, GoogleTest disabled, a staged install,
#   3. AddressSanitizer + UndefinedBehaviorSanitizer (leaks included),
#   4. ThreadSanitizer,
#   5. the static checks: clang-tidy and cppcheck over the project's sources,
#      and clang-format over every C++ file.
# Each test binary starts its own private virtual X server (Xvfb) and stops
# it when it ends, so no display of the user's is touched.
#
# `bash skripte/testovi.sh brzo` runs the normal build's tests only.
set -euo pipefail
cd "$(dirname "$0")/.."

bash skripte/pripremi.sh clang-tidy cppcheck clang-format
jezgre="$(nproc)"

pokreni_konfiguraciju() {  # build directory, sanitizer
  echo "== tests: ${2:-normal build} ($1)"
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DVJ_SANITIZER="$2" >/dev/null
  cmake --build "$1" -j"$jezgre"
  ctest --test-dir "$1" --output-on-failure -j2
}

# A packager's build from a fresh tree: without tests, with GoogleTest made
# unfindable, staged into a temporary DESTDIR. It must configure without
# warnings about unused settings, build no test or benchmark, look up no
# test tool, and install exactly the expected files.
provjeri_paket() (
  echo "== packager's build (build-paket)"
  rm -rf build-paket
  odrediste="$(mktemp -d)"
  trap 'rm -rf "$odrediste"' EXIT
  zapis="$odrediste/konfiguracija.log"
  mkdir "$odrediste/korijen"
  cmake -S . -B build-paket -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$zapis" 2>&1 || { cat "$zapis"; exit 1; }
  # BUILD_TESTING must be used; CMAKE_DISABLE_FIND_PACKAGE_GTest goes unused
  # exactly because nothing looks GoogleTest up.
  if sed -n '/not used by the project/,/^--/p' "$zapis" | grep -E '^ +[A-Za-z_][A-Za-z0-9_]*$' |
      grep -vqx ' *CMAKE_DISABLE_FIND_PACKAGE_GTest'; then
    cat "$zapis"; echo "packager's build: a setting was ignored"; exit 1
  fi
  if grep -qE '^(GTest_DIR|GTEST_[A-Z_]*|DESKTOP_FILE_VALIDATE|MAN_PROGRAM|VALGRIND)[:=]' \
      build-paket/CMakeCache.txt; then
    echo "packager's build: a test tool was looked up"; exit 1
  fi
  cmake --build build-paket -j"$jezgre" >/dev/null
  if [ -e build-paket/tests ] || [ -e build-paket/bench ]; then
    echo "packager's build: tests or benchmarks were built"; exit 1
  fi
  DESTDIR="$odrediste/korijen" cmake --install build-paket --prefix /usr >/dev/null
  diff <(grep -v '^#' tests/instalacija/ocekivane_datoteke.txt | sort) \
       <(cd "$odrediste/korijen" && find . -type f -printf '%P\n' | sort) ||
    { echo "packager's build: the staged install differs from the expected files"; exit 1; }
  echo "packager's build: configured, built and installed without test tools"
)

pokreni_konfiguraciju build ""
[ "${1:-}" = "brzo" ] && exit 0
provjeri_paket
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
find osnova prozor primitivi vjetromjer prikaz_kvadra tests bench \( -name '*.cpp' -o -name '*.hpp' \) -print0 |
  xargs -0 clang-format --dry-run --Werror
echo "static checks: no findings"
