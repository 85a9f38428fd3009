#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks it as a Linux desktop and man(1) see it:
# exactly the expected files, a .desktop entry and AppStream data that their validators accept
# and that name an installed program and icon, icons of the sizes their folders claim, manual
# pages that render without warnings and describe every option the programs offer, and
# installed programs that run.
# Usage: check-install.sh CMAKE BUILD-FOLDER VERSION
set -uo pipefail
cmake=$1 build=$2 version=$3
id=com.kestrova.ombrixa
sizes=(16 22 24 32 48 64 128 256)

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

"$cmake" --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install" >&2; exit 1; }

expected=(
  bin/ombrixa bin/ombrixa-cli
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/icons/hicolor/scalable/apps/$id.svg
  share/man/man1/ombrixa.1.gz share/man/man1/ombrixa-cli.1.gz
)
for s in "${sizes[@]}"; do
  expected+=("share/icons/hicolor/${s}x${s}/apps/$id.png")
done
if ! diff -u <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . ! -type d -printf '%P\n' | sort); then
  fail "installed files differ from the expected list (- expected, + installed)"
fi

desktop=$prefix/share/applications/$id.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed"
[ -z "$out" ] || fail "desktop-file-validate: $out"
out=$(appstreamcli validate-tree --no-net --pedantic "$prefix" 2>&1) || fail "appstreamcli validate-tree: $out"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "the AppStream release is not $version"

exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$prefix/bin/$exec_name" ] || fail "Exec=$exec_name is not an installed program"
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon_name.svg" ] ||
  fail "Icon=$icon_name is not in the hicolor theme"

for s in "${sizes[@]}"; do
  png=$prefix/share/icons/hicolor/${s}x${s}/apps/$id.png
  # The PNG signature, then the IHDR chunk: width and height as 32-bit big-endian numbers.
  read -r -a b < <(od -An -tu1 -v -N24 "$png" | tr '\n' ' ')
  width=$(((b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19]))
  height=$(((b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23]))
  [ "${b[1]}${b[2]}${b[3]}" = "807871" ] || fail "$png is not a PNG"
  [ "${width}x$height" = "${s}x$s" ] || fail "$png is ${width}x$height"
done

export LC_ALL=C.UTF-8 MANWIDTH=80
for program in ombrixa ombrixa-cli; do
  page=$prefix/share/man/man1/$program.1.gz
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$program(1) renders with warnings: $warnings"
  text=$(man -l "$page" 2>/dev/null)
  grep -q "Ombrixa $version" <<<"$text" || fail "$program(1) does not name version $version"
  help=$("$prefix/bin/$program" --help 2>/dev/null) || fail "$program --help failed"
  for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -q -- "$option\b" <<<"$text" || fail "$program(1) does not describe $option"
  done
done

out=$("$prefix/bin/ombrixa" --version 2>/dev/null)
[ "$out" = "Kestrova Ombrixa $version" ] || fail "ombrixa --version says: $out"
out=$(echo "01 02 03" | "$prefix/bin/ombrixa-cli" --port LOOPBACK 2>/dev/null)
grep -q '^R\[[0-9:.]*\]01 02 03$' <<<"$out" || fail "installed ombrixa-cli on LOOPBACK printed: $out"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install tree under $prefix: every check passed"
