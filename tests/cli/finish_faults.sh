# What the finish does when the file cannot be written as asked: a directory
# in the way, a symbolic link at the name, no room on the disk, a directory
# that cannot be written. Failures print their message on row 1 and exit 1,
# leaving nothing behind.
set -eu
driver=$1
dir=$(mktemp -d)
trap 'chmod -R u+w "$dir"; rm -rf "$dir"' EXIT
keys='S-Tab Enter  S-Tab S-Tab Enter  S-Tab S-Tab Enter  Tab Enter  wait 400 Enter'
echo "$keys" >"$dir/keys.txt"

# run NAME: runs the program in $dir/NAME, its text screen in $dir/NAME.out.
run() {
  set +e
  (cd "$dir/$1" && "$driver" --keys "$dir/keys.txt") | cat >"$dir/$1.out"
  code=${PIPESTATUS[0]}
  set -e
}
row() { sed -n "$2p" "$dir/$1.out"; }
fail() { echo "$1: $2"; exit 1; }

# A directory at the first name: the fallback name is used.
mkdir -p "$dir/dir/velm-.app"
run dir
[ "$code" -eq 0 ] || fail dir "exit $code"
[ -f "$dir/dir/velmire.app" ] || fail dir "no velmire.app"
[ "$(row dir 18)" = "velmire.appgen: zip.up.//velmire.app//.and.at.least.2.pieces.of.art.." ] ||
  fail dir "row 18: $(row dir 18)"

# Directories at both names: nothing can be opened.
mkdir -p "$dir/both/velm-.app" "$dir/both/velmire.app"
run both
[ "$code" -eq 1 ] || fail both "exit $code"
[ "$(row both 1)" = "velmire.appgen: error.opening.file" ] || fail both "row 1: $(row both 1)"
[ -z "$(row both 5)" ] || fail both "the closing picture shows after a failure"
[ "$(ls -A "$dir/both")" = "$(printf 'velm-.app\nvelmire.app')" ] || fail both "left: $(ls -A "$dir/both")"

# A symbolic link at the name is replaced by the file, not written through.
mkdir -p "$dir/link"
echo keep >"$dir/outside.txt"
ln -s "$dir/outside.txt" "$dir/link/velm-.app"
run link
[ "$code" -eq 0 ] || fail link "exit $code"
[ -f "$dir/link/velm-.app" ] && [ ! -L "$dir/link/velm-.app" ] || fail link "still a link"
[ "$(cat "$dir/outside.txt")" = keep ] || fail link "wrote through the link"
grep -q '^Does: unspecified/unspecified' "$dir/link/velm-.app" || fail link "not the application"

# No room: a file-size limit of 0 makes every write fail, as a full disk does.
mkdir -p "$dir/full"
echo 'the old application' >"$dir/full/velm-.app"
set +e
(cd "$dir/full" && trap '' XFSZ && ulimit -f 0 && exec "$driver" --keys "$dir/keys.txt") | cat >"$dir/full.out"
code=${PIPESTATUS[0]}
set -e
[ "$code" -eq 1 ] || fail full "exit $code"
[ "$(row full 1)" = "velmire.appgen: error.writing.file" ] || fail full "row 1: $(row full 1)"
[ "$(ls -A "$dir/full")" = velm-.app ] || fail full "left: $(ls -A "$dir/full")"
[ "$(cat "$dir/full/velm-.app")" = 'the old application' ] || fail full "the old file was damaged"

# A read-only directory (root writes into it all the same).
if [ "$(id -u)" -ne 0 ]; then
  mkdir -p "$dir/ro"
  chmod a-w "$dir/ro"
  run ro
  [ "$code" -eq 1 ] || fail ro "exit $code"
  [ "$(row ro 1)" = "velmire.appgen: error.opening.file" ] || fail ro "row 1: $(row ro 1)"
fi
echo ok
