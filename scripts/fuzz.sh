#!/usr/bin/env bash
# Builds the libFuzzer programs with clang (ASan + UBSan) into build-fuzz/ and runs each for
# PG_FUZZ_SECONDS (default 60) on a working corpus grown from its seeds; prints executions and
# coverage. Optional arguments: the targets to run (default all). Needs clang and libclang-rt-14-dev.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${PG_FUZZ_BUILD_DIR:-build-fuzz}"
SECONDS_EACH="${PG_FUZZ_SECONDS:-60}"
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(color_progress png progress_list image_lists preference_file picture_import voxel_model voxel_state
  level_layout)
TESTDATA="$(cd .. && pwd)/shared/testdata"
# UBSan's function check is left out: clang 14 cannot assemble it in coroutines ("difference across sections").
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPG_FUZZ=ON -DPG_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize=function" \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize=function" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$BUILD_DIR" -j "${PG_JOBS:-$(nproc)}" --target assets "${TARGETS[@]/#/fuzz_}"
seeds() {
  case "$1" in
    color_progress) SEEDS=("$TESTDATA/pngsuite" fuzz/corpus/png) ;;
    png) SEEDS=("$TESTDATA/pngsuite" fuzz/corpus/png) ;;
    picture_import) SEEDS=("$TESTDATA/pngsuite" fuzz/corpus/png) ;;
    progress_list) SEEDS=(fuzz/corpus/progress_list) ;;
    image_lists) SEEDS=("$TESTDATA/jsontestsuite" "$BUILD_DIR/assets/LocalizationData") ;;
    preference_file) SEEDS=(fuzz/corpus/preferences) ;;
    voxel_model) SEEDS=("$TESTDATA/jsontestsuite" "$BUILD_DIR/assets/Json File") ;;
    voxel_state) SEEDS=(fuzz/corpus/voxel_state) ;;
    level_layout) SEEDS=("$TESTDATA/jsontestsuite" "$BUILD_DIR/assets/Levels") ;;
  esac
}
for t in "${TARGETS[@]}"; do
  corpus="$BUILD_DIR/corpus/$t"
  mkdir -p "$corpus"
  seeds "$t"
  "$BUILD_DIR/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$BUILD_DIR/" \
    "$corpus" "${SEEDS[@]}" 2>"$BUILD_DIR/fuzz-$t.log" || { echo "$t: FAILED, see $BUILD_DIR/fuzz-$t.log"; exit 1; }
  done_line=$(grep -E "^#[0-9]+[[:space:]]+DONE" "$BUILD_DIR/fuzz-$t.log" | tail -1)
  execs=$(grep -E "stat::number_of_executed_units" "$BUILD_DIR/fuzz-$t.log" | awk '{print $2}')
  echo "$t: $execs executions in ${SECONDS_EACH}s, ${done_line#*DONE}"
done
