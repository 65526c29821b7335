#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each for the given number
# of seconds (default 60): the two record readers, the datafile check and the checks of
# allegro.cfg and patches.dat. New inputs go to build-fuzz/corpus/<target>/; the seeds in
# fuzz/corpus/<target>/ are only read. A finding stops the run with a non-zero exit and
# leaves crash-* in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKRV_BUILD_FUZZ=ON \
  -DKRV_BUILD_TESTS=OFF -DKRV_BUILD_DATA=OFF >/dev/null
cmake --build build-fuzz -j6 --target fuzz_level_reader fuzz_anim_reader fuzz_datafile_check fuzz_config_text \
  fuzz_patch_set

for target in level_reader anim_reader datafile_check config_text patch_set; do
  corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  case $target in
    datafile_check | patch_set) dict=datafile.dict ;;
    config_text) dict=config.dict ;;
    *) dict=records.dict ;;
  esac
  echo "== fuzz_$target for ${seconds}s"
  # A run longer than 10 s is a hang: nothing the check accepts may take that long to load.
  (cd build-fuzz && "fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -dict="../fuzz/$dict" "corpus/$target" "../fuzz/corpus/$target")
done
