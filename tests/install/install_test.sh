#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed tool on
# the example input. Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
test -f "$prefix/share/man/man1/orderings-cli.1"

expected=$'abfg\nabgf\nagbf\ngabf\nwxzvy\nwzxvy\nxwzvy\nxzwvy\nzwxvy\nzxwvy'
actual=$(printf 'a b f g\na b b f\nv w x y z\nv y x v z v w v \n' | "$prefix/bin/orderings-cli" 2>/dev/null)
if [ "$actual" != "$expected" ]; then
  echo "installed tool printed:"; echo "$actual"; exit 1
fi
echo "installed tool gives the example's orderings"
