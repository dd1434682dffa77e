#!/usr/bin/env bash
# Installs a build into a temporary folder and checks what the desktop and the user meet there.
#
#   check-install.sh install BUILD_DIR APP_ID   through `cmake --install --prefix`
#   check-install.sh deb     BUILD_DIR APP_ID   through the .deb that cpack makes: its fields and
#                                               dependencies, then its files unpacked by dpkg -x
#
# Then, below the prefix: the program, the help page, the icon in every size, the desktop entry
# and the metainfo (each validated), and the program itself: --help, and a headless start on the
# null audio output that keeps its files in the per-user folder, not beside the installed program.
# Exits non-zero with a line saying what is wrong.
set -euo pipefail

mode=$1
build=$(cd "$2" && pwd)
app_id=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/zephorn-install.XXXXXX")
pid=
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

case "$mode" in
install)
    prefix="$work/prefix"
    cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
        cat "$work/install.log" >&2
        fail "cmake --install failed"
    }
    ;;
deb)
    (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") \
        >"$work/cpack.log" 2>&1 || {
        cat "$work/cpack.log" >&2
        fail "cpack failed"
    }
    debs=("$work"/out/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
    deb=${debs[0]}
    field() { dpkg-deb --field "$deb" "$1"; }
    [ "$(field Package)" = zephorn ] || fail "Package is '$(field Package)'"
    [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
        fail "Architecture is '$(field Architecture)'"
    [ -n "$(field Version)" ] && [ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] ||
        fail "Version, Maintainer or Description missing"
    depends=$(field Depends)
    depended=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
    # The libraries the program links, as dpkg-shlibdeps names their packages.
    for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libmpv2 libssl3; do
        grep -qxF "$package" <<<"$depended" || fail "Depends lacks $package: $depends"
    done
    # Every file below /usr, owned by root.
    dpkg-deb --contents "$deb" >"$work/contents"
    if grep -v ' root/root ' "$work/contents" | grep -q .; then
        fail "files not owned by root: $(grep -v ' root/root ' "$work/contents" | head -3)"
    fi
    if awk '{print $6}' "$work/contents" | grep -Ev '^\./(usr(/.*)?)?$' | grep -q .; then
        fail "files outside /usr: $(awk '{print $6}' "$work/contents" | grep -Ev '^\./(usr(/.*)?)?$' | head -3)"
    fi
    grep -Eq '^-rwxr-xr-x .* \./usr/bin/zephorn$' "$work/contents" ||
        fail "/usr/bin/zephorn missing or not executable"
    dpkg -x "$deb" "$work/root"
    prefix="$work/root/usr"
    ;;
*)
    fail "unknown mode '$mode' (install or deb)"
    ;;
esac

# --- the files ----------------------------------------------------------------------------
program="$prefix/bin/zephorn"
[ -x "$program" ] || fail "$program missing or not executable"
help="$prefix/share/zephorn/help/zephorn-help.html"
[ -f "$help" ] || fail "help page $help missing"
grep -q 'id="IDH_Intro"' "$help" || fail "help page has no IDH_Intro section"

icons="$prefix/share/icons/hicolor"
[ -f "$icons/scalable/apps/zephorn.svg" ] || fail "scalable icon missing"
for size in 16 22 24 32 48 64 128 256; do
    png="$icons/${size}x${size}/apps/zephorn.png"
    [ -f "$png" ] || fail "icon $png missing"
    # A PNG's width and height: big-endian at bytes 16 and 20 of its IHDR chunk.
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$width" = "$size" ] && [ "$height" = "$size" ] ||
        fail "icon $png is ${width}x${height}, not ${size}x${size}"
done

desktop="$prefix/share/applications/$app_id.desktop"
[ -f "$desktop" ] || fail "desktop entry $desktop missing"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$icons/scalable/apps/$icon.svg" ] || fail "the desktop entry's icon '$icon' is not installed"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$prefix/bin/$exec_name" ] || fail "the desktop entry's program '$exec_name' is not installed"

metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
[ -f "$metainfo" ] || fail "metainfo $metainfo missing"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || {
    cat "$work/appstream.log" >&2
    fail "appstreamcli rejects $metainfo"
}
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $app_id.desktop"

# --- the program ----------------------------------------------------------------------------
"$program" --help >"$work/help.txt" || fail "zephorn --help failed"
grep -q '^Usage: zephorn' "$work/help.txt" || fail "zephorn --help printed no usage"

# Started headless, it keeps running, and its files go to the user's data folder, also where
# (as root here) it could write beside the installed program.
home="$work/home"
mkdir -p "$home"
mkdir -m 700 "$home/run"
HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen \
    "$program" --audio=null >"$work/run.log" 2>&1 &
pid=$!
log="$home/data/Zephorn/zephornlog.txt"
for _ in $(seq 1 300); do
    [ -f "$log" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
sleep 1
if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" && status=0 || status=$?
    pid=
    cat "$work/run.log" >&2
    fail "zephorn --audio=null ended on its own (exit $status)"
fi
[ -f "$log" ] || fail "no error log in $home/data/Zephorn/"
for file in zephorn.ini zephornlog.txt recent.m3u; do
    [ ! -e "$prefix/bin/$file" ] || fail "$file was written beside the installed program"
done
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=

echo "check-install $mode: OK"
