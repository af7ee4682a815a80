#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite under
# AddressSanitizer and UndefinedBehaviorSanitizer (every test, the screenshot tool and each
# benchmark's smoke run), syntax-checks every unit against libc++ as macOS builds it, then
# makes a bounded fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== sanitizer build and tests"
scripts/build.sh build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVANTOREL_SANITIZE=ON
(cd build-sanitize && ctest --output-on-failure --parallel "$jobs")

echo "== libc++ syntax check"
scripts/check-libcxx.sh build-sanitize

echo "== fuzz run"
[ -f build-fuzz/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOREL_FUZZ=ON -DVANTOREL_BUILD_APP=OFF
cmake --build build-fuzz --parallel "$jobs" --target fuzzers
for fuzzer in build-fuzz/*_fuzz; do
    corpus=$(mktemp -d)
    "$fuzzer" -max_total_time="${VANTOREL_FUZZ_SECONDS:-10}" -print_final_stats=0 "$corpus" \
        tests/fuzz/corpus 2>&1 | tail -n 3
    rm -rf "$corpus"
done
