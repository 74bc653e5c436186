#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it on the example.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target orderings-cli
printf 'a b f g\na b b f\nv w x y z\nv y x v z v w v \n' | build/release/cli/orderings-cli
