# The Debian package of an optimised build tree: its name and dependencies,
# its files, the programs working from an unpacked copy, and lintian.
#   bash tests/package/package_test.sh BUILD_DIR
set -eu
build="$(cd "$1" && pwd)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=velmapp_${version}_$(dpkg --print-architecture).deb
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# An install under a prefix first: its list of files must survive cpack, which
# rewrites install_manifest.txt with the package's paths.
cmake --install "$build" --prefix "$dir/local" >/dev/null
cpack --config "$build/CPackConfig.cmake" -B "$dir" >"$dir/cpack.log" 2>&1 || { cat "$dir/cpack.log"; exit 1; }
manifest=$build/install_manifest_local.txt
[ "$(sort "$manifest")" = "$(find "$dir/local" -type f | sort)" ] ||
  { echo "$manifest does not list the files installed under $dir/local"; exit 1; }
tr '\n' '\0' <"$manifest" | xargs -0 rm --
[ -z "$(find "$dir/local" -type f)" ] || { echo "files left after removing by the list"; exit 1; }
[ -f "$dir/$deb" ] || { echo "no $deb: $(ls "$dir")"; exit 1; }

depends=$(dpkg-deb -f "$dir/$deb" Depends)
for lib in libsdl2-2.0-0 libpng16-16 libc6; do
  case ", $depends" in *", $lib "* | *", $lib,"* | *", $lib") ;; *) echo "Depends lacks $lib: $depends"; exit 1 ;; esac
done
case "$depends" in *-dev*) echo "Depends names a -dev package: $depends"; exit 1 ;; esac

dpkg-deb -c "$dir/$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$dir/files"
{
  printf './usr/bin/%s\n' velmapp velmapp-headless
  echo ./usr/share/applications/velmapp.desktop
  printf './usr/share/doc/velmapp/%s\n' LICENSE README.md changelog.gz copyright
  printf './usr/share/doc/velmapp/docs/%s.png\n' closing essay final form1 intro
  printf './usr/share/doc/velmapp/docs/%s.md\n' serving web
  for size in 16 24 32 48 64 128 256; do echo "./usr/share/icons/hicolor/${size}x$size/apps/velmapp.png"; done
  printf './usr/share/man/man1/%s.1.gz\n' velmapp velmapp-headless
} | sort >"$dir/expected"
diff "$dir/expected" "$dir/files" || { echo "the package's files differ (< expected, > packed)"; exit 1; }

root=$dir/root
dpkg -x "$dir/$deb" "$root"
for size in 16 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x$size/apps/velmapp.png
  [ "$(python3 -c 'import struct, sys; print(*struct.unpack(">II", open(sys.argv[1], "rb").read()[16:24]))' \
    "$icon")" = "$size $size" ] || { echo "the ${size}x$size icon has another size"; exit 1; }
done
grep -qx 'Icon=velmapp' "$root/usr/share/applications/velmapp.desktop"
for page in velmapp velmapp-headless; do
  zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q "\"velmapp $version\"" ||
    { echo "$page.1 does not name version $version"; exit 1; }
done
if ldd "$root/usr/bin/velmapp" | grep 'not found'; then exit 1; fi

# A short application through the unpacked driver.
mkdir "$dir/run"
cd "$dir/run"
echo '"neo" Tab "ab" S-Tab S-Tab Enter S-Tab S-Tab Enter S-Tab S-Tab Enter Tab Enter wait 400 Enter' |
  "$root/usr/bin/velmapp-headless" --keys - >out.txt || { echo "the unpacked driver: exit $?"; exit 1; }
grep -q $'^Alias: neo\r$' velm-ab.app || { echo "no application from the unpacked driver"; exit 1; }
[ "$(sed -n 18p out.txt)" = "velmire.appgen: zip.up.//velm-ab.app//.and.at.least.2.pieces.of.art.." ] ||
  { echo "row 18: $(sed -n 18p out.txt)"; exit 1; }

# Errors fail; warnings and notes are shown.
lintian --fail-on error --display-info "$dir/$deb" >"$dir/lintian.log" 2>&1 || { cat "$dir/lintian.log"; exit 1; }
grep -v 'root privileges' "$dir/lintian.log" || true
echo "ok: $deb"
