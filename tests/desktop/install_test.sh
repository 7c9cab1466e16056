#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and checks the install tree as a desktop sees it:
# the programs start from there and find their files through their own place, not the working
# directory; the launcher, AppStream data and file type are accepted by the freedesktop tools;
# a saved calculation is of our file type.
#   install_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$scratch/dest" cmake --install "$build" --prefix /usr/local >/dev/null
root="$scratch/dest/usr/local"

expected=(
    bin/nsumwise-cli
    share/nsumwise/nsse.hlp
    share/man/man1/nsumwise-cli.1.gz
    share/man/man1/nsumwisese.1.gz
)
gui=false
[ -e "$build/bin/nsumwisese" ] && gui=true
if $gui; then
    expected+=(
        bin/nsumwisese
        share/applications/nsumwisese.desktop
        share/metainfo/com.norvale.nsumwisese.metainfo.xml
        share/mime/packages/nsumwise.xml
        share/icons/hicolor/scalable/apps/nsumwisese.svg
    )
    for size in 16 22 24 32 48 64 128 256; do
        expected+=("share/icons/hicolor/${size}x${size}/apps/nsumwisese.png")
    done
fi
for f in "${expected[@]}"; do
    [ -e "$root/$f" ] || fail "the install tree lacks $f"
done
# Every library a program needs is found from the install tree alone.
for program in "$root"/bin/*; do
    # ldd's whole answer is read first: with pipefail, grep -q leaving early fails the pipe.
    libraries=$(ldd "$program")
    if grep -q "not found" <<<"$libraries"; then
        echo "$libraries" >&2
        fail "$program does not find its libraries"
    fi
done

# The window program uses the one shared platform library: build/lib in the build tree, the
# install tree's private library folder when installed.
if $gui; then
    # Compared as real paths: the build folder may be reached through a link or a bind mount.
    linked() { ldd "$1" | sed -n 's/^[[:space:]]*libns_platform\.so => \([^ ]*\) .*/\1/p'; }
    built=$(linked "$build/bin/nsumwisese")
    [ -n "$built" ] && [ "$(realpath "$built")" = "$(realpath "$build/lib/libns_platform.so")" ] \
        || { ldd "$build/bin/nsumwisese" >&2; fail "the build's nsumwisese does not use build/lib/libns_platform.so"; }
    installed=$(linked "$root/bin/nsumwisese")
    [ -n "$installed" ] && [ "$(realpath "$installed")" = "$(realpath "$root/lib/nsumwise/libns_platform.so")" ] \
        || { ldd "$root/bin/nsumwisese" >&2; fail "the installed nsumwisese does not use its own libns_platform.so"; }
fi

# The programs run from an unrelated folder, with a home and XDG folders of their own.
work="$scratch/work"
mkdir -p "$work" "$scratch/home"
cd "$work"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/config" XDG_CONFIG_DIRS="$scratch/site"
export XDG_DATA_HOME="$scratch/home/data" XDG_RUNTIME_DIR="$scratch/home"

# 250,000 at 6.5 % over 30 years of 30-day months: the annuity formula's 1,580.17 a month.
result=$("$root/bin/nsumwise-cli" solve payment --principal 250000 --rate 6.5 --periods 360 --days 30 \
    --start 1/15/2027 --format json --save "$scratch/loan.nsb")
summary=${result%%,\"messages\"*}
[ "$summary" != "$result" ] || fail "the installed CLI gave no result: ${result:0:300}"
echo "$summary" | grep -Eq '"state":"valid","solved":"payment","value":1580\.17' \
    || fail "the installed CLI's payment: $summary"
[ -s "$scratch/loan.nsb" ] || fail "the installed CLI saved no calculation"
man -l "$root/share/man/man1/nsumwise-cli.1.gz" >/dev/null 2>&1 || fail "man cannot read nsumwise-cli.1.gz"

if $gui; then
    "$root/bin/nsumwisese" --version | grep -Eq '^nsumwisese .* [0-9]+\.[0-9]+\.[0-9]+$' \
        || fail "nsumwisese --version"
    help=$("$root/bin/nsumwisese" --help)
    echo "$help" | grep -qF "help      $root/share/nsumwise/nsse.hlp" || fail "--help names another help file: $help"
    echo "$help" | grep -q "(missing)" && fail "the installed program misses its help file: $help"
    echo "$help" | grep -qF "written by Save as Defaults to $XDG_CONFIG_HOME/nsumwise" \
        || fail "--help names another defaults folder: $help"

    # The window starts offscreen and keeps running; it would say on standard error when it
    # could not find its help file.
    QT_QPA_PLATFORM=offscreen "$root/bin/nsumwisese" -i >"$scratch/out" 2>"$scratch/err" &
    pid=$!
    sleep 3
    kill -0 "$pid" 2>/dev/null || { cat "$scratch/err" >&2; fail "the window program ended at once"; }
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    grep -v "^QStandardPaths:" "$scratch/err" | grep -q . && { cat "$scratch/err" >&2; fail "the window program complained"; }
    [ -z "$(ls -A "$work")" ] || fail "the program wrote into the folder it started in: $(ls -A "$work")"

    desktop-file-validate "$root/share/applications/nsumwisese.desktop" || fail "desktop-file-validate"
    if command -v appstreamcli >/dev/null; then
        appstreamcli validate --no-net "$root/share/metainfo/com.norvale.nsumwisese.metainfo.xml" >/dev/null \
            || fail "appstreamcli validate"
    fi
    export XDG_DATA_DIRS="$root/share:/usr/share"
    # The file type: the database builds without complaint, and a saved calculation is ours by
    # its name and, without the name, by its first bytes.
    update-mime-database "$root/share/mime" 2>"$scratch/mime-err" || fail "update-mime-database"
    [ -s "$scratch/mime-err" ] && { cat "$scratch/mime-err" >&2; fail "update-mime-database warned"; }
    type=$(xdg-mime query filetype "$scratch/loan.nsb")
    [ "$type" = application/x-nsumwise-calculation ] || fail "xdg-mime gives $type for a saved calculation"
    cp "$scratch/loan.nsb" "$scratch/loan-without-extension"
    type=$(xdg-mime query filetype "$scratch/loan-without-extension")
    [ "$type" = application/x-nsumwise-calculation ] || fail "xdg-mime gives $type for a calculation without .nsb"
    # Opening one from a file manager starts the program through its launcher.
    update-desktop-database "$root/share/applications"
    app=$(xdg-mime query default application/x-nsumwise-calculation)
    [ "$app" = nsumwisese.desktop ] || fail "calculations open with '$app', not nsumwisese.desktop"
    printf 'not a calculation\n' >"$scratch/notes.txt"
    type=$(xdg-mime query filetype "$scratch/notes.txt")
    [ "$type" != application/x-nsumwise-calculation ] || fail "a text file taken for a calculation"
fi
echo "install tree checked: $root"
