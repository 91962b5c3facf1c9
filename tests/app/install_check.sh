#!/bin/sh
# The game as a player installs it: `cmake --install` into a fresh prefix, the installed program
# run headless from another working folder (and again after the prefix has moved: it finds its
# assets beside itself, never in the build or source tree), the installed size, and the Debian
# package with its dependencies.
# Usage: install_check.sh BUILD_DIR WORKDIR CMAKE CPACK [SIZE_CHECK (ON|OFF)]
set -u
BUILD=$1
WORK=$2/install_check
CMAKE=$3
CPACK=$4
SIZE_CHECK=${5:-ON}
fail() { echo "install_check: $*" >&2; exit 1; }
rm -rf "$WORK"
mkdir -p "$WORK/elsewhere" || fail "cannot make $WORK"
prefix="$WORK/prefix"

"$CMAKE" --install "$BUILD" --prefix "$prefix" > "$WORK/install.log" 2>&1 ||
    { cat "$WORK/install.log"; fail "cmake --install failed"; }
for f in bin/zem share/applications/zem.desktop share/icons/hicolor/256x256/apps/zem.png \
         share/zem/assets/levels share/zem/generated/video/intro.webm \
         share/zem/generated/audio/music_intro.ogg; do
    [ -e "$prefix/$f" ] || fail "$f is not installed"
done
# The video decoder is a module the program loads when the intro plays.
[ -n "$(find "$prefix" -name 'libzem_video_ffmpeg.so' -type f)" ] || fail "the video decoder module is not installed"
grep -q '^Exec=zem$' "$prefix/share/applications/zem.desktop" || fail "the menu entry runs no zem"
grep -q '^Icon=zem$' "$prefix/share/applications/zem.desktop" || fail "the menu entry has no icon"
file "$prefix/share/icons/hicolor/256x256/apps/zem.png" | grep -q "PNG image data, 256 x 256" ||
    fail "the icon is no 256 x 256 PNG"
# Under 40 MiB, the program stripped.
kib=$(du -sk "$prefix" | cut -f1)
echo "install_check: installed size ${kib} KiB"
[ "$SIZE_CHECK" = OFF ] || [ "$kib" -lt 40960 ] || fail "the installed game takes ${kib} KiB, over 40 MiB"
file "$prefix/bin/zem" | grep -q "not stripped" && fail "the installed program is not stripped"

# Moved to another place and run from a third: the assets it reads are the installed ones.
mv "$prefix" "$WORK/moved" || fail "cannot move the prefix"
prefix="$WORK/moved"
cd "$WORK/elsewhere" || fail "no working folder"
"$prefix/bin/zem" --paths --data-dir "$WORK/data" > "$WORK/paths.txt" || fail "--paths failed"
grep -qx "assets $prefix/share/zem/assets" "$WORK/paths.txt" ||
    { cat "$WORK/paths.txt"; fail "the installed program does not read its installed assets"; }
grep -qx "generated $prefix/share/zem/generated" "$WORK/paths.txt" ||
    { cat "$WORK/paths.txt"; fail "the installed program does not read its installed sounds"; }
"$prefix/bin/zem" --headless --quiet --frames 600 --data-dir "$WORK/data" ||
    fail "the installed program failed its 600 headless frames"
"$prefix/bin/zem" --headless --quiet --frames 600 --scene 1 --data-dir "$WORK/data" ||
    fail "the installed program failed to play level 1"
[ -s "$WORK/data/zem.log" ] || fail "the installed program wrote no log"
cd "$WORK" || exit 1

# The Debian package: the program, its assets and the menu entry under /usr, its dependencies
# named.
"$CPACK" -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/package" > "$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log"; fail "cpack -G DEB failed"; }
deb=$(ls "$WORK"/package/zem_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { cat "$WORK/cpack.log"; fail "no package was made"; }
dpkg-deb --info "$deb" > "$WORK/info.txt" || fail "dpkg-deb cannot read $deb"
cat "$WORK/info.txt"
for dep in libsdl2 libopenal libsndfile libfreetype libavcodec libbullet fonts-dejavu-core; do
    grep -q "^ Depends:.*$dep" "$WORK/info.txt" || fail "the package does not depend on $dep"
done
dpkg-deb --contents "$deb" > "$WORK/contents.txt" || fail "dpkg-deb cannot list $deb"
for f in ./usr/bin/zem ./usr/share/applications/zem.desktop \
         ./usr/share/icons/hicolor/256x256/apps/zem.png ./usr/share/zem/assets/levels/; do
    grep -q " $f" "$WORK/contents.txt" || fail "the package holds no $f"
done
echo "install_check: $(basename "$deb") $(du -k "$deb" | cut -f1) KiB"
rm -rf "$WORK"
