# The driver's --journal: a session split in two runs writes the file the
# same keys write in one, byte for byte; Escape ends the journal; --fresh
# discards it; a journal that cannot be used never stops the start: the run
# resumes what it can, says why in one line, and keeps the journal as .bad.
set -eu
driver=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'chmod -R u+rwX "$dir"; rm -rf "$dir"' EXIT
cd "$dir"
fail() { echo "$*"; exit 1; }

# Through three forms and half the essay; the rest, quit, a key after the animation.
first='"Neo" Tab "nb" Tab "neo b" Tab Tab Tab "fi" Tab Enter
Enter Tab Tab Enter Tab Tab Tab Tab "3" Tab "none" Tab Tab Tab Tab Enter
Enter Tab "the pit" Tab Tab Tab Tab Enter
"half of the essay, then " BS BS S-Left S-Left C-x End C-v'
rest='" and the rest" Tab Enter wait 400 Enter'
mkdir whole split
(cd whole && printf '%s\n%s\n' "$first" "$rest" | "$driver" --keys - >/dev/null) || fail "whole: exit $?"
cd split
set +e
printf '%s\n' "$first" | "$driver" --keys - --journal state/j.keys >/dev/null 2>err
code=$?
set -e
[ "$code" -eq 124 ] || fail "first half: exit $code"
[ "$(stat -c %a state/j.keys) $(stat -c %a state)" = "600 700" ] || fail "modes $(stat -c '%a' state/j.keys state)"
printf '%s\n' "$rest" | "$driver" --keys - --journal state/j.keys >/dev/null 2>err || fail "second half: exit $?"
[ "$(cat err)" = "velmapp-headless: resumed an unfinished application from state/j.keys" ] || fail "told: $(cat err)"
cmp velm-nb.app ../whole/velm-nb.app || fail "the split session's file differs"
[ ! -e state/j.keys ] || fail "the written file left the journal"
cd ..

# Escape ends the journal; --fresh starts anew.
printf 'Tab' | "$driver" --keys - --journal esc.keys >/dev/null 2>&1 || true
[ -s esc.keys ] || fail "no journal kept"
printf 'Esc' | "$driver" --keys - --journal esc.keys >out 2>&1
[ ! -e esc.keys ] || fail "Escape left the journal"
printf '"abc"' >fresh.keys
printf 'Esc' | "$driver" --keys - --journal fresh.keys --fresh >out 2>err
[ ! -s err ] && [ ! -e fresh.keys ] || fail "--fresh resumed: $(cat err)"

# bad NAME TELLS: the journal made by the commands on standard input; the run
# must start, tell TELLS, keep the journal as .bad and type on into a new one.
bad() {
    local name=$1 tells=$2
    mkdir "$name"
    (cd "$name" && bash)
    set +e
    (cd "$name" && printf '"z"' | timeout 20 "${as_user[@]}" "$driver" --keys - --journal j.keys >out 2>err)
    code=$?
    set -e
    [ "$code" -eq 124 ] || fail "$name: exit $code: $(cat "$name/err")"
    grep -qF -- "$tells" "$name/err" || fail "$name: told $(cat "$name/err")"
    [ -e "$name/j.keys.bad" ] || [ -L "$name/j.keys.bad" ] || fail "$name: not kept aside: $(ls -A "$name")"
    tail -c 4 "$name/j.keys" | grep -q '"z"' || fail "$name: the new journal: $(cat "$name/j.keys")"
}
as_user=()
bad cut 'resumed the application before it' <<<'printf "\"abc\" Tab\n\"de" >j.keys'
grep -q '^"abc" Tab$' cut/j.keys || fail "cut: the good part: $(cat cut/j.keys)"
bad garbage 'a new application starts' <<<'printf "\177ELF\002\001 garbage\377" >j.keys'
bad unknown 'unknown token: Bogus' <<<'printf "Bogus Tab" >j.keys'
bad huge 'is larger than 2 MiB' <<<'head -c 10000000 /dev/zero | tr "\0" " " >j.keys'
bad directory 'is a directory' <<<'mkdir j.keys'
bad link 'is a symbolic link' <<<'echo Tab >elsewhere.keys; ln -s elsewhere.keys j.keys'
[ "$(cat link/elsewhere.keys)" = Tab ] || fail "link: followed"
bad pipe 'is not a plain file' <<<'mkfifo j.keys'
source "$here/../as_user.sh"
if ordinary_user; then
    bad unreadable 'cannot be opened (Permission denied)' <<<"echo Tab >j.keys; chmod 000 j.keys; chown -R $user . 2>/dev/null || true"
else
    echo "(no ordinary user for the unreadable journal)"
fi
echo ok
