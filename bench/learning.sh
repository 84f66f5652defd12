#!/usr/bin/env bash
# Simulated children learning with Sprout's choices, against a fixed level and uniform cards, and
# the model's speed on a year of answers: bash bench/learning.sh [build dir] [children] [seed]
# (default build-perf, configured Release; 40 children; seed 1). Figures in bench/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."
B=${1:-build-perf}
CHILDREN=${2:-40}
SEED=${3:-1}
cmake -S . -B "$B" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$B" -j6 --target learning_sim bench_learn >/dev/null
"$B/bench/bench_learn" --benchmark_min_time=0.5
"$B/bench/learning_sim" "$CHILDREN" "$SEED"
