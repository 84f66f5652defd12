#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 30):
#   bash tools/fuzz.sh [SECONDS] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(catalogue settings script picture store text class)
B=build-fuzz
cmake -S . -B "$B" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSPROUT_FUZZ=ON >/dev/null
cmake --build "$B" --target $(printf 'fuzz_%s ' "${targets[@]}")
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The script fuzzer plays the real scenes with the content baked by the main build, when there is one.
[ -f build/content/stamp ] && export SPROUT_CONTENT_DIR=$PWD/build/content
status=0
for t in "${targets[@]}"; do
  work=$(mktemp -d)
  echo "== fuzz_$t for ${secs}s"
  mkdir -p "$B/artifacts"
  if ! "$B/fuzz/fuzz_$t" -artifact_prefix="$B/artifacts/$t-" -max_total_time="$secs" -print_final_stats=1 -rss_limit_mb=4096 -timeout=20 "$work" "fuzz/corpus/$t" \
      > "$work/log" 2>&1; then
    status=1
    tail -40 "$work/log"
    echo "fuzz_$t failed; the input is in $B/artifacts/"
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb|^INFO: .*corp:" "$work/log" | tail -3
  rm -rf "$work"
  # A target stopped by a crash leaves its folder: remove those whose process is gone.
  for d in /tmp/sprout-fuzz-"$t"-*; do
    [ -e "$d" ] || continue
    kill -0 "${d##*-}" 2>/dev/null || rm -rf "$d"
  done
done
exit $status
