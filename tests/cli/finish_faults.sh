# What the finish does when the file cannot be written as asked: a directory
# in the way, a symbolic link at the name, no room on the disk, a directory
# or a file that may not be written. Failures print their message on row 1,
# then the application after the screen's 25 lines, and exit 1, leaving
# nothing behind; the help's last line and standard error say what went
# wrong, with the system's reason, and what to do.
set -eu
driver=$1
dir=$(mktemp -d)
trap 'chmod -R u+w "$dir"; rm -rf "$dir"' EXIT
keys='S-to picture1 Enter  S-to picture2 Enter  S-to picture4 Enter  to picture6 Enter  wait 400 Enter'
echo "$keys" >"$dir/keys.txt"
mkdir "$dir/help" && chmod 777 "$dir/help"  # the help logs, written as any user

# run NAME [PREFIX...]: runs the program in $dir/NAME, its output in $dir/NAME.out.
run() {
  local name=$1
  shift
  set +e
  (cd "$dir/$name" && "$@" "$driver" --keys "$dir/keys.txt" --help-log "$dir/help/$name" 2>"$dir/help/$name.err") |
    cat >"$dir/$name.out"
  code=${PIPESTATUS[0]}
  set -e
}
row() { sed -n "$2p" "$dir/$1.out"; }
fail() { echo "$1: $2"; exit 1; }
# help NAME: the help's text on the final screen.
help() { tail -n 1 "$dir/help/$1" | cut -d ' ' -f 2-; }
# told NAME: what the run said on standard error.
told() { cat "$dir/help/$1.err"; }
# unsaved NAME FILE REASON: what help and standard error say when FILE could not be written.
unsaved_help() { echo "not saved: $(cd "$dir/$1" && pwd -P)/$2$3; the answers went to standard output: mend that and start again"; }
unsaved_told() { echo "velmapp-headless: $2 could not be written: $3; the answers are on standard output: keep them in a file"; }
# after NAME: what the run printed after the text screen.
after() { tail -n +26 "$dir/$1.out"; }

# A directory at the first name: the fallback name is used.
mkdir -p "$dir/dir/velm-.app"
run dir
[ "$code" -eq 0 ] || fail dir "exit $code"
[ -f "$dir/dir/velmire.app" ] || fail dir "no velmire.app"
[ "$(row dir 18)" = "velmire.appgen: zip.up.//velmire.app//.and.at.least.2.pieces.of.art.." ] ||
  fail dir "row 18: $(row dir 18)"
[ "$(help dir)" = "saved $(cd "$dir/dir" && pwd -P)/velmire.app" ] || fail dir "help: $(help dir)"

# Directories at both names: nothing can be opened.
mkdir -p "$dir/both/velm-.app" "$dir/both/velmire.app"
run both
[ "$code" -eq 1 ] || fail both "exit $code"
[ "$(row both 1)" = "velmire.appgen: error.opening.file" ] || fail both "row 1: $(row both 1)"
[ -z "$(row both 5)" ] || fail both "the closing picture shows after a failure"
[ "$(help both)" = "$(unsaved_help both velmire.app " is a directory or a name the system refuses (Is a directory)")" ] ||
  fail both "help: $(help both)"
[ "$(told both)" = "$(unsaved_told both velmire.app "Is a directory")" ] || fail both "told: $(told both)"
[ -z "$(told dir)" ] || fail dir "told: $(told dir)"
[ "$(ls -A "$dir/both")" = "$(printf 'velm-.app\nvelmire.app')" ] || fail both "left: $(ls -A "$dir/both")"
# The same through --dir, started elsewhere: the file goes into that directory,
# which help and standard error name by its full path, links resolved, and
# nothing into the current one.
mkdir -p "$dir/there/velm-.app" "$dir/here"
ln -s there "$dir/to-there"
in_dir() {
  set +e
  (cd "$dir/here" && "$driver" --keys "$dir/keys.txt" --dir ../to-there --help-log "$dir/help/there" \
    >"$dir/there.out" 2>"$dir/help/there.err")
  code=$?
  set -e
}
in_dir
[ "$code" -eq 0 ] || fail there "exit $code"
[ -f "$dir/there/velmire.app" ] || fail there "no velmire.app in --dir"
[ -z "$(ls -A "$dir/here")" ] || fail there "written into the current directory: $(ls -A "$dir/here")"
[ "$(help there)" = "saved $(cd "$dir/there" && pwd -P)/velmire.app" ] || fail there "help: $(help there)"
rm "$dir/there/velmire.app" && mkdir "$dir/there/velmire.app"
in_dir
[ "$code" -eq 1 ] || fail there "both taken: exit $code"
[ "$(help there)" = "$(unsaved_help there velmire.app " is a directory or a name the system refuses (Is a directory)")" ] ||
  fail there "both taken: help: $(help there)"
[ "$(told there)" = "$(unsaved_told there "$(cd "$dir/there" && pwd -P)/velmire.app" "Is a directory")" ] ||
  fail there "both taken: told: $(told there)"

# The answers are not lost: the terminal gets the file as it would have been.
application=$(tr -d '\r' <"$dir/dir/velmire.app")
[ "$(after both)" = "$application" ] || fail both "after the screen: $(after both)"
[ "$(row dir 26)" = "" ] && [ "$(wc -l <"$dir/dir.out")" -eq 25 ] || fail dir "more than the screen: $(after dir)"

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
# The system's signal for it keeps its default action, which ends a program.
mkdir -p "$dir/full"
echo 'the old application' >"$dir/full/velm-.app"
# Standard error goes through a pipe, which the limit does not bound.
set +e
{
  (cd "$dir/full" && trap - XFSZ && ulimit -f 0 && exec "$driver" --keys "$dir/keys.txt" 2>&3) |
    cat >"$dir/full.out"
  echo "${PIPESTATUS[0]}" >"$dir/full.code"
} 3>&1 | cat >"$dir/help/full.err"
code=$(cat "$dir/full.code")
set -e
[ "$code" -eq 1 ] || fail full "exit $code"
[ "$(row full 1)" = "velmire.appgen: error.writing.file" ] || fail full "row 1: $(row full 1)"
[ "$(ls -A "$dir/full")" = velm-.app ] || fail full "left: $(ls -A "$dir/full")"
[ "$(cat "$dir/full/velm-.app")" = 'the old application' ] || fail full "the old file was damaged"
[ "$(after full)" = "$application" ] || fail full "after the screen: $(after full)"
[ "$(told full)" = "$(unsaved_told full velm-.app "File too large")" ] || fail full "told: $(told full)"

# What a user may not write: these run as an ordinary user.
source "$(dirname "$0")/../as_user.sh"
if ! ordinary_user; then
  echo "ok (no ordinary user to run the read-only cases as)"
  exit 0
fi

# A read-only directory.
mkdir -p "$dir/ro"
chown "$user" "$dir/ro"
chmod a-w "$dir/ro"
run ro "${as_user[@]}"
[ "$code" -eq 1 ] || fail ro "exit $code"
[ "$(row ro 1)" = "velmire.appgen: error.opening.file" ] || fail ro "row 1: $(row ro 1)"
[ "$(help ro)" = "$(unsaved_help ro velm-.app " could not be opened for writing (Permission denied)")" ] ||
  fail ro "help: $(help ro)"
[ "$(told ro)" = "$(unsaved_told ro velm-.app "Permission denied")" ] || fail ro "told: $(told ro)"
[ -z "$(ls -A "$dir/ro")" ] || fail ro "left: $(ls -A "$dir/ro")"
[ "$(after ro)" = "$application" ] || fail ro "after the screen: $(after ro)"

# A read-only file in a writable directory is not replaced, nor does the
# name fall back to velmire.app.
mkdir -p "$dir/rofile"
echo 'the old application' >"$dir/rofile/velm-.app"
chown "$user" "$dir/rofile" "$dir/rofile/velm-.app"
chmod 444 "$dir/rofile/velm-.app"
run rofile "${as_user[@]}"
[ "$code" -eq 1 ] || fail rofile "exit $code"
[ "$(row rofile 1)" = "velmire.appgen: error.opening.file" ] || fail rofile "row 1: $(row rofile 1)"
[ "$(ls -A "$dir/rofile")" = velm-.app ] || fail rofile "left: $(ls -A "$dir/rofile")"
[ "$(cat "$dir/rofile/velm-.app")" = 'the old application' ] || fail rofile "the old file was replaced"
[ "$(stat -c %a "$dir/rofile/velm-.app")" = 444 ] || fail rofile "mode $(stat -c %a "$dir/rofile/velm-.app")"
[ "$(after rofile)" = "$application" ] || fail rofile "after the screen: $(after rofile)"
[ "$(told rofile)" = "$(unsaved_told rofile velm-.app "Permission denied")" ] || fail rofile "told: $(told rofile)"
echo ok
