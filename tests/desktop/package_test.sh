#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks what it holds and what it
# depends on.
#   package_test.sh <build folder> [hardened|unhardened]
# "unhardened": the build was configured with NS_HARDENING=OFF, so lintian's hardening tags
# are expected and not counted.
set -euo pipefail
build=$(cd "$1" && pwd)
hardened=${2:-hardened}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$scratch"/*.deb)
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
expected=(
    ./usr/bin/nsumwise-cli
    ./usr/share/nsumwise/nsse.hlp
    ./usr/share/man/man1/nsumwise-cli.1.gz
    ./usr/share/man/man1/nsumwisese.1.gz
)
if [ -e "$build/bin/nsumwisese" ]; then
    expected+=(
        ./usr/bin/nsumwisese
        ./usr/share/applications/nsumwisese.desktop
        ./usr/share/metainfo/com.norvale.nsumwisese.metainfo.xml
        ./usr/share/mime/packages/nsumwise.xml
        ./usr/share/icons/hicolor/48x48/apps/nsumwisese.png
        ./usr/share/icons/hicolor/scalable/apps/nsumwisese.svg
    )
fi
for f in "${expected[@]}"; do
    grep -qxF "$f" <<<"$contents" || { echo "$contents" >&2; fail "the package lacks $f"; }
done
# Nothing of the build or tests rides along.
grep -E 'test_|bench_|fuzz_|\.a$|/include/' <<<"$contents" && fail "the package holds build-only files"

# The dependencies come from the linked libraries.
depends=$(dpkg-deb --field "$deb" Depends)
grep -q 'libc6' <<<"$depends" || fail "Depends lacks libc6: $depends"
grep -q 'libstdc++6' <<<"$depends" || fail "Depends lacks libstdc++6: $depends"
if [ -e "$build/bin/nsumwisese" ]; then
    grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends lacks the Qt widgets: $depends"
fi
recommends=$(dpkg-deb --field "$deb" Recommends)
grep -q 'fonts-liberation' <<<"$recommends" && grep -q 'qt6-wayland' <<<"$recommends" \
    || fail "Recommends lacks the fonts or Qt's Wayland platform: $recommends"
for f in ./usr/share/doc/nsumwise/copyright ./usr/share/doc/nsumwise/changelog.gz; do
    grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
done

# Debian's checker finds no error, nothing of the hardening (fortified functions, stack
# protector, read-only relocations bound at once, position-independent programs), no ldconfig
# call for the private libraries and no description line too long for the package tools.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/deps.sh installs it)"
status=0
lintian --fail-on error --display-info "$deb" >"$scratch/lintian.log" 2>&1 || status=$?
if [ "$status" -gt 1 ]; then
    cat "$scratch/lintian.log" >&2
    fail "lintian could not check the package (status $status)"
fi
unwanted='ldconfig|extended-description-line-too-long|no-copyright-file|no-changelog'
[ "$hardened" = hardened ] && unwanted="hardening-|$unwanted"
if [ "$status" -ne 0 ] || grep -E "$unwanted" "$scratch/lintian.log"; then
    cat "$scratch/lintian.log" >&2
    fail "lintian"
fi

echo "package checked: $(basename "$deb"): $depends; recommends $recommends"
