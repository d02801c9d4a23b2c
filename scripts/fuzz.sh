#!/usr/bin/env bash
# Builds the fuzz entry points with clang and libFuzzer and runs one of them:
#   scripts/fuzz.sh fuzz_package_file [libFuzzer options...]
# New crashers belong in tests/fuzz/corpus/<name>/ as regression fixtures.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang++ >/dev/null || { echo "clang++ is needed for fuzzing" >&2; exit 1; }
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DHV_LIBFUZZER=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DHV_BUILD_BENCH=OFF >/dev/null
target=${1:?name of a fuzz entry point}
shift
cmake --build build-fuzz --target "$target"
mkdir -p "build-fuzz/corpus-$target"
exec "build-fuzz/tests/fuzz/$target" "build-fuzz/corpus-$target" "tests/fuzz/corpus/$target" "$@"
