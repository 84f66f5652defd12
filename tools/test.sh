#!/usr/bin/env bash
# Installs what is missing, builds, bakes the content and runs every test: the reliability runs
# (fuzzers for 30 s each, the monkey for 20,000 events headless and 20,000 with the real backend
# under sanitizers), then the CTest suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
if [ "${SPROUT_QUICK:-0}" != 1 ]; then
  bash tools/fuzz.sh 30
  bash tools/sanitize.sh 20000 "${SPROUT_MONKEY_SEED:-1}"
fi
cd build
ctest --output-on-failure -j"$(nproc)" --timeout 600
