#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test, in
# five stages:
#   normalna  the normal build's tests (the mesh tests also under valgrind);
#   paket     a packager's build: tests off, GoogleTest disabled, a staged
#             install of exactly the expected files; then the Debian
#             package: built, lintian, AppStream, its files, reproducible;
#   asan      every test under AddressSanitizer + UndefinedBehaviorSanitizer,
#             leaks included, drawn by Mesa's softpipe rather than llvmpipe;
#   tsan      under ThreadSanitizer, every test whose code runs on more than
#             one thread (the single-threaded meshes' and cube's are left out);
#   staticke  clang-tidy and cppcheck over the project's sources,
#             clang-format over every C++ file, and ShellCheck over every
#             shell script, the bats files of the scripts' tests among them.
# Every stage runs even when one before it fails. Each prints one line as
# it ends (its verdict, its cases, its time) and a failed one its failed
# cases' output in full; a summary closes the run, its last line the cases
# of every stage counted: "N passed, N failed" (and ", N skipped"). The
# whole output of every stage is in build/testovi.log, which the summary
# names. The status is a failure if any stage failed.
#
#   bash skripte/testovi.sh            all five stages
#   bash skripte/testovi.sh STAGE...   only the named stages, in that order
#   bash skripte/testovi.sh brzo       the normal build's tests only
#   bash skripte/testovi.sh --opsirno ...
#                                      every stage's whole output as it runs
#
# Each test binary that draws starts its own private virtual X server (Xvfb)
# and stops it when it ends; the others run with no display at all. So no
# display is needed and none of the user's is touched.
set -uo pipefail
# A CDPATH from the environment would send a relative cd (this one, and
# the script's later ones) into a folder of the same name elsewhere.
unset CDPATH
cd -- "$(dirname -- "$0")/.." || exit 1
source skripte/zajednicko.sh || exit 1

sve=(normalna paket asan tsan staticke)
opsirno=0
if [ "${1:-}" = --opsirno ]; then
  opsirno=1
  shift
fi
faze=("$@")
[ ${#faze[@]} -eq 0 ] && faze=("${sve[@]}")
[ "${faze[*]}" = "brzo" ] && faze=(normalna)
for f in "${faze[@]}"; do
  case " ${sve[*]} " in
    *" $f "*) ;;
    *) echo "usage: $0 [--opsirno] [brzo | ${sve[*]}...]" >&2; exit 2 ;;
  esac
done
for m in build build-paket build-asan build-tsan; do provjeri_mapu_gradnje "$m"; done

bash skripte/pripremi.sh testovi || exit 1
jezgre="$(nproc)"

testovi_gradnje() (  # build directory, sanitizer
  set -e
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DVJ_SANITIZER="$2" >/dev/null
  cmake --build "$1" -j"$jezgre"
  # One case more than there are processors: many cases spend part of their
  # time waiting (for the X server, a program's picture, the scripts' tools).
  ctest --test-dir "$1" --output-on-failure -j"$((jezgre + 1))"
)

# A packager's build from a fresh tree: without tests, with GoogleTest made
# unfindable, staged into a temporary DESTDIR. It must configure without
# warnings about unused settings, build no test or benchmark, look up no
# test tool, and install exactly the expected files.
paket() (
  set -e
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
  # The package's tools keep their temporary files in the stage's own
  # folder, removed with it: lintian leaves some behind in TMPDIR.
  mkdir "$odrediste/tmp"
  export TMPDIR="$odrediste/tmp"
  # The package's checks work on copies: the tree itself must be left as it
  # was (one that wrote a log over a file of the tree would pass otherwise).
  # Seen where git lists the tree's files: each tracked file's checksum
  # before and after. Files that git does not track (an editor's swap file,
  # a contributor's notes) come and go by others' doing.
  stanje() { git ls-files -z --cached | xargs -0 -r sha256sum 2>&1; }
  u_gitu=0
  git rev-parse --is-inside-work-tree >/dev/null 2>&1 && u_gitu=1
  [ "$u_gitu" -eq 0 ] || prije="$(stanje)"
  bash odrzavatelji/provjeri_paket.sh "$odrediste/korijen"
  if [ "$u_gitu" -eq 1 ] && [ "$(stanje)" != "$prije" ]; then
    echo "Debian package: its checks changed the source tree:"
    diff <(echo "$prije") <(stanje) || true
    exit 1
  fi
)

staticke() (
  set -e
  # The compilation database of the tree as it is now (a fresh clone has
  # none, and an old one may miss a source added since), and the headers
  # that the build makes, which the windows' sources include.
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
  cmake --build build --target generirani_izvori >/dev/null
  # The product's C++: every top-level folder with a C++ source, but the
  # tests', the benchmarks' and the build folders. A folder added later is
  # checked without being named here.
  mapfile -t mape < <(find . -mindepth 2 -maxdepth 2 -name '*.cpp' \
    ! -path './build*' ! -path './obj-*' ! -path './tests/*' ! -path './bench/*' \
    ! -path './debian/*' -printf '%h\n' | sed 's|^\./||' | sort -u)
  [ ${#mape[@]} -gt 0 ] || { echo "static checks: no C++ source found"; exit 1; }
  echo "static checks: the product's C++ in ${mape[*]}"
  mapfile -d '' izvori < <(find "${mape[@]}" -maxdepth 1 -name '*.cpp' -print0 | sort -z)
  # One clang-tidy per processor, a few sources each.
  printf '%s\0' "${izvori[@]}" | xargs -0 -n 4 -P "$jezgre" clang-tidy -p build --quiet
  # The two programs each have their own window record, so the cube's
  # sources are checked as one whole with the shared code, apart from the
  # rest.
  # The window records are plain records without constructors on purpose:
  # the set-up allocates them zero-filled (alociraj) and fills them, so the
  # "member has no initializer" finding of newer cppcheck releases
  # (uninitMemberVarNoCtor) does not apply to them.
  # shellcheck disable=SC2054  # the commas belong to cppcheck's --enable list
  cppcheck_opcije=(--enable=warning,performance,portability,style --error-exitcode=1
    --inline-suppr --std=c++20 --quiet -I.
    --suppress=uninitMemberVarNoCtor:prozor/prozor.hpp
    --suppress=uninitMemberVarNoCtor:prikaz_kvadra/prozor.hpp)
  # Newer cppcheck releases limit their analysis of a function's branches
  # unless told to be exhaustive, and report that limit as a failure;
  # older ones know neither the option nor the limit.
  if cppcheck --check-level=exhaustive --version >/dev/null 2>&1; then
    cppcheck_opcije+=(--check-level=exhaustive)
  fi
  ostale=()
  for m in "${mape[@]}"; do [ "$m" = prikaz_kvadra ] || ostale+=("$m"); done
  cppcheck "${cppcheck_opcije[@]}" "${ostale[@]}"
  cppcheck "${cppcheck_opcije[@]}" osnova prozor/postavljanje.hpp prikaz_kvadra
  # Every C++ file of the tree, tests and benchmarks too.
  find . \( -path './build*' -o -path './obj-*' -o -path ./.git \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.hpp' \) -print0 | xargs -0 clang-format --dry-run --Werror
  # Every shell script: by its name, or a file of the Debian package's
  # tests that starts with a shell; and the shell of debian/rules'
  # recipes, as make hands it to /bin/sh: one line each, continuations
  # joined, make's own references ($(NAME), $@) standing as one word.
  skripte=()
  while IFS= read -r -d '' f; do
    case "$f" in
      *.sh | *.bats | *.bash | ./.ci/run) skripte+=("$f") ;;
      ./debian/tests/*) head -n1 "$f" | grep -qE '^#!.*/(ba|da)?sh( |$)' && skripte+=("$f") ;;
    esac
  done < <(find . \( -path './build*' -o -path './obj-*' -o -path ./.git \) -prune -o -type f -print0)
  recepti=""
  if [ -f debian/rules ]; then
    recepti="$(mktemp)"
    trap 'rm -f "$recepti"' EXIT
    { echo '#!/bin/sh'
      sed -e ':a' -e '/\\$/N; s/\\\n//; ta' debian/rules | sed -n 's/^\t[-@+]*//p' |
        sed -E 's/\$\([A-Za-z_][A-Za-z0-9_]*\)|\$@/make_variable/g; s/\$\$/$/g'
    } >"$recepti"
    skripte+=("$recepti")
  fi
  printf '%s\0' "${skripte[@]}" | xargs -0 shellcheck -x
  # One file mode for the scripts: one with a first line naming its shell
  # is run, and executable; one without is sourced, and not.
  for f in "${skripte[@]}"; do
    [ "$f" != "$recepti" ] || continue
    if head -n1 "$f" | grep -q '^#!'; then
      [ -x "$f" ] || { echo "static checks: $f starts with #! but is not executable (chmod 755)"; exit 1; }
    elif [ -x "$f" ]; then
      echo "static checks: $f is sourced (no #! line) but executable (chmod 644)"; exit 1
    fi
  done
  echo "static checks: no findings"
)

# The whole log: every stage's output, each after its "== stage" line.
mkdir -p build || exit 1
zapis="$PWD/build/testovi.log"
: >"$zapis" || exit 1
zapis_faze="$(mktemp)" || exit 1
trap 'rm -f "$zapis_faze"' EXIT

# The output of a failed stage that its reader needs: each failed ctest
# case's result line and its output (ctest prints it after the line), or,
# where no case failed (the build did, or a stage that is not ctest's), the
# stage's whole output without the build's progress lines.
neuspjeli_dio() {  # stage log
  local dio
  dio="$(awk '
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { u = ($0 ~ /\*\*\*(Failed|Timeout|Exception)|Not Run/) }
    /^ *Start +[0-9]+: / || /^[0-9]+% tests passed/ { u = 0 }
    u' "$1")"
  if [ -n "$dio" ]; then
    printf '%s\n' "$dio"
  else
    grep -vE '^\[ *[0-9]+%\] ' "$1"
  fi
}

# A stage's cases, as "passed failed skipped": ctest's, counted from its
# summary and its list of skipped tests; a stage without ctest is one case.
slucajevi() {  # stage log, stage status
  local red
  red="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1)"
  if [ -z "$red" ]; then
    [ "$2" -eq 0 ] && echo "1 0 0" || echo "0 1 0"
    return
  fi
  local neuspjelih ukupno preskocenih
  neuspjelih="$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed.*/\1/' <<<"$red")"
  ukupno="$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$red")"
  preskocenih="$(grep -cE '^[[:space:]]+[0-9]+ - .* \(Skipped\)$' "$1" || true)"
  echo "$((ukupno - neuspjelih - preskocenih)) $neuspjelih $preskocenih"
}

declare -A ishod trajanje
prosli=0 pali=0 preskoceni=0
for f in "${faze[@]}"; do
  echo "== stage $f" >>"$zapis"
  [ "$opsirno" -eq 0 ] || echo "== stage $f"
  pocetak=$SECONDS
  (
    case "$f" in
      normalna) testovi_gradnje build "" ;;
      paket) paket ;;
      # On Mesa's other software rasteriser, softpipe, which splits and
      # rounds otherwise than llvmpipe: the pixel tests hold for either.
      asan) GALLIUM_DRIVER=softpipe testovi_gradnje build-asan address ;;
      tsan) testovi_gradnje build-tsan thread ;;
      staticke) staticke ;;
    esac
  ) 2>&1 | if [ "$opsirno" -eq 1 ]; then tee "$zapis_faze"; else cat >"$zapis_faze"; fi
  status=${PIPESTATUS[0]}
  cat "$zapis_faze" >>"$zapis"
  trajanje[$f]=$((SECONDS - pocetak))
  [ "$status" -eq 0 ] && ishod[$f]=passed || ishod[$f]="FAILED (status $status)"
  read -r p n s < <(slucajevi "$zapis_faze" "$status")
  prosli=$((prosli + p)) pali=$((pali + n)) preskoceni=$((preskoceni + s))
  if [ "$status" -ne 0 ] && [ "$opsirno" -eq 0 ]; then
    echo "== stage $f failed; what failed:"
    neuspjeli_dio "$zapis_faze"
  fi
  printf '%-9s %-20s %5d s  (%d passed, %d failed, %d skipped)\n' \
    "$f" "${ishod[$f]}" "${trajanje[$f]}" "$p" "$n" "$s"
done

echo "== summary"
neuspjelih=0
for f in "${faze[@]}"; do
  printf '%-9s %-20s %5d s\n' "$f" "${ishod[$f]}" "${trajanje[$f]}"
  [ "${ishod[$f]}" = passed ] || neuspjelih=$((neuspjelih + 1))
done
echo "the whole run took $SECONDS s"
echo "the whole log: $zapis"
if [ "$neuspjelih" -gt 0 ]; then
  echo "$neuspjelih of ${#faze[@]} stages failed; rerun one with: bash skripte/testovi.sh STAGE"
else
  echo "all ${#faze[@]} stages passed"
fi
echo "$prosli passed, $pali failed, $preskoceni skipped"
[ "$neuspjelih" -eq 0 ]
