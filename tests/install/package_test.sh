#!/usr/bin/env bash
# Builds the Debian package of a build and checks its files and that it
# depends on the Debian packages the program needs. Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/*.deb)
files=$(dpkg-deb -c "$deb" | awk '{print $NF}')
depends=$(dpkg-deb -f "$deb" Depends)
status=0
for file in ./usr/bin/orderings ./usr/bin/orderings-cli ./usr/share/man/man1/orderings-cli.1 \
            ./usr/share/applications/orderings.desktop ./usr/share/icons/hicolor/scalable/apps/orderings.svg; do
  grep -qxF "$file" <<<"$files" || { echo "missing from the package: $file"; status=1; }
done
for package in libqt6widgets6 libqscintilla2-qt6-15 libstdc++6 fonts-dejavu-core; do
  grep -q "\\b$package\\b" <<<"$depends" || { echo "no dependency on $package in: $depends"; status=1; }
done
[ $status -eq 0 ] && echo "package $(basename "$deb"): files and dependencies as expected"
exit $status
