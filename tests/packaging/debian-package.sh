#!/bin/sh
# The Debian package as Debian's policy wants it: a machine-readable copyright file,
# a changelog and the manual page compressed with gzip -9n, the page the current one;
# the window's program out of the PATH, and no error from lintian.
# Usage: debian-package.sh CPACK BUILD-FOLDER SOURCE-FOLDER
set -eu
cpack=$1 build=$2 source=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" > "$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/*.deb)
dpkg-deb -x "$deb" "$out/root"
doc=$out/root/usr/share/doc/mirvanta
man=$out/root/usr/share/man/man1/mirvanta.1.gz
for f in "$out/root/usr/bin/mirvanta" "$out/root/usr/libexec/mirvanta/mirvanta-window" "$doc/copyright" "$doc/changelog.gz" "$man"; do
  [ -f "$f" ] || { echo "not in the package: ${f#$out/root}"; exit 1; }
done
# A helper nobody types has no place (and no manual page) in /usr/bin.
[ ! -e "$out/root/usr/bin/mirvanta-window" ] || { echo "mirvanta-window is in /usr/bin"; exit 1; }
[ ! -e "$out/root/usr/share/man/man1/mirvanta.1" ] || { echo "an uncompressed manual page"; exit 1; }
head -n 1 "$doc/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  { echo "the copyright file is not in the machine-readable format"; exit 1; }
# gzip -9n: no name and no time in the header, the best compression's flag.
for gz in "$doc/changelog.gz" "$man"; do
  header=$(od -An -tx1 -N9 "$gz" | tr -d ' \n')
  [ "$header" = 1f8b08000000000002 ] || { echo "not gzip -9n: ${gz#$out/root} ($header)"; exit 1; }
done
gzip -dc "$man" | cmp -s - "$source/doc/mirvanta.1" || { echo "the packaged manual page is stale"; exit 1; }
gzip -dc "$doc/changelog.gz" | head -n 1 | grep -q '^mirvanta (' ||
  { echo "the changelog is not a Debian changelog"; exit 1; }
# No error from lintian, and no warning about the window's program.
command -v lintian >/dev/null || { echo "lintian is missing: install lintian (scripts/bootstrap)"; exit 1; }
tags=$(lintian --fail-on none "$deb" 2>&1 | grep -E '^E: |^W: .*mirvanta-window' || true)
[ -z "$tags" ] || { echo "lintian: $tags"; exit 1; }
