# The driver's --journal: a session split in two runs writes the file the
# same keys write in one, byte for byte; Escape ends the journal; --fresh
# discards it; a journal that cannot be used never stops the start: the run
# resumes what it can, says why in one line, and keeps the journal as .bad;
# what is not the user's own journal is refused and left as it is; two runs
# started together on a bad journal never lose or mix one; a journal that
# cannot be written is said, with the system's reason.
set -eu
driver=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'chmod -R u+rwX "$dir"; rm -rf "$dir"' EXIT
cd "$dir"
fail() { echo "$*"; exit 1; }
header='# velmapp journal 1'

# Through three forms and half the essay; the rest, quit, a key after the animation.
first='"Neo" to text2 "nb" to text3 "neo b" to text6 "fi" to picture1 Enter
Enter to check3 Enter to text7 "3" to text8 "none" to picture2 Enter
Enter to text12 "the pit" to picture4 Enter
"half of the essay, then " BS BS S-Left S-Left C-x End C-v'
rest='" and the rest" to picture6 Enter wait 400 Enter'
mkdir whole split
(cd whole && printf '%s\n%s\n' "$first" "$rest" | "$driver" --keys - >/dev/null) || fail "whole: exit $?"
cd split
set +e
printf '%s\n' "$first" | "$driver" --keys - --journal state/j.keys >/dev/null 2>err
code=$?
set -e
[ "$code" -eq 124 ] || fail "first half: exit $code"
[ "$(stat -c %a state/j.keys) $(stat -c %a state)" = "600 700" ] || fail "modes $(stat -c '%a' state/j.keys state)"
[ "$(head -n 1 state/j.keys)" = "$header" ] || fail "no header: $(head -n 1 state/j.keys)"
printf '%s\n' "$rest" | "$driver" --keys - --journal state/j.keys >/dev/null 2>err || fail "second half: exit $?"
[ "$(cat err)" = "velmapp-headless: resumed an unfinished application from state/j.keys" ] || fail "told: $(cat err)"
cmp velm-nb.app ../whole/velm-nb.app || fail "the split session's file differs"
[ ! -e state/j.keys ] || fail "the written file left the journal"
cd ..

# Escape moves the journal to given-up.keys, which --journal takes up;
# --fresh starts anew, without either.
printf 'Tab' | "$driver" --keys - --journal esc.keys >/dev/null 2>&1 || true
[ -s esc.keys ] || fail "no journal kept"
printf 'Esc' | "$driver" --keys - --journal esc.keys >out 2>err
[ ! -e esc.keys ] || fail "Escape left the journal"
[ "$(cat err)" = "velmapp-headless: resumed an unfinished application from esc.keys
velmapp-headless: gave up; the answers are kept in given-up.keys (velmapp-headless --journal given-up.keys takes them up)" ] ||
  fail "Escape told: $(cat err)"
[ "$(cat given-up.keys)" = "$header
Tab" ] && [ "$(stat -c %a given-up.keys)" = 600 ] || fail "given up: $(cat given-up.keys)"
printf '"x"' | "$driver" --keys - --journal given-up.keys >/dev/null 2>err || [ $? -eq 124 ] || fail "taken up: exit $?"
[ "$(head -n 1 err)" = "velmapp-headless: resumed an unfinished application from given-up.keys" ] &&
  [ "$(tail -n 1 given-up.keys)" = "\"x\"" ] || fail "taken up: $(cat err)"
printf '%s\n"abc"\n' "$header" >fresh.keys
chmod 600 fresh.keys
printf 'Esc' | "$driver" --keys - --journal fresh.keys --fresh >out 2>err
[ ! -s err ] && [ ! -e fresh.keys ] || fail "--fresh resumed: $(cat err)"
[ ! -e given-up.keys ] || fail "--fresh left given-up.keys"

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
journal() { { echo "$header"; printf "$@"; } >j.keys; chmod 600 j.keys; }
export header
export -f journal
bad cut 'resumed the application before it' <<<'journal "\"abc\" Tab\n\"de"'
grep -q '^"abc" Tab$' cut/j.keys || fail "cut: the good part: $(cat cut/j.keys)"
# A full disk cut C-Home to C-H, which would be Backspace.
bad cut_token 'cut short: C-H' <<<'journal "\"neo rider\" C-H"'
grep -q '^"neo rider"$' cut_token/j.keys || fail "cut_token: the good part: $(cat cut_token/j.keys)"
bad escape 'a journal holds no Escape' <<<'journal "Tab Esc \"x\"\n"'
bad garbage 'a new application starts' <<<'journal "\177ELF\002\001 garbage\377"'
bad unknown 'unknown token: Bogus' <<<'journal "Bogus Tab\n"'
bad huge 'is larger than 2 MiB' <<<'journal "%10000000s"'

# A journal only its owner may read is resumed, in a copy that takes its place.
mkdir readonly && cd readonly
journal '"abc" Tab\n' && chmod 400 j.keys
printf '"z"' | "$driver" --keys - --journal j.keys >out 2>err || [ $? -eq 124 ] || fail "readonly: exit $?"
[ "$(cat err | head -n 1)" = "velmapp-headless: resumed an unfinished application from j.keys" ] || fail "readonly: $(cat err)"
[ "$(stat -c %a j.keys)" = 600 ] && [ ! -e j.keys.bad ] || fail "readonly: $(ls -l)"
[ "$(cat j.keys)" = "$header"$'\n"abc" Tab\n"z"' ] || fail "readonly: the journal: $(cat j.keys)"
cd ..

# refused NAME TELLS: what the commands on standard input leave at j.keys is
# no journal of the user's: the driver refuses it before the program starts,
# with exit 2 and the usage line, and leaves it as it was.
refused() {
    local name=$1 tells=$2
    mkdir "$name"
    (cd "$name" && bash)
    local before
    before=$(cd "$name" && ls -lA --time-style=+%s.%N && { [ ! -f j.keys ] || cat j.keys; } | md5sum)
    set +e
    (cd "$name" && printf '"z"' | "$driver" --keys - --journal j.keys >out 2>err)
    code=$?
    set -e
    [ "$code" -eq 2 ] || fail "$name: exit $code: $(cat "$name/err")"
    [ "$(head -n 1 "$name/err")" = "velmapp-headless: --journal j.keys $tells" ] || fail "$name: told $(cat "$name/err")"
    grep -q '^usage: ' "$name/err" || fail "$name: no usage line"
    [ "$(cd "$name" && rm out err && ls -lA --time-style=+%s.%N && { [ ! -f j.keys ] || cat j.keys; } | md5sum)" = "$before" ] ||
        fail "$name: touched: $(ls -la "$name")"
}
refused notes 'is not a journal: its first line is not "# velmapp journal 1"' <<<'echo "my notes" >j.keys; chmod 600 j.keys'
refused key_script 'is not a journal: its first line is not "# velmapp journal 1"' <<<'echo "Tab Tab Enter" >j.keys; chmod 600 j.keys'
refused readable 'may be read or written by others (mode 0644)' <<<'journal "Tab\n"; chmod 644 j.keys'
refused directory 'is a directory' <<<'mkdir j.keys'
refused link 'is a symbolic link' <<<'journal "Tab\n"; mv j.keys elsewhere.keys; ln -s elsewhere.keys j.keys'
refused pipe 'is not a plain file' <<<'mkfifo j.keys'
if [ "$(id -u)" -eq 0 ] && getent passwd nobody >/dev/null; then
    # Planted by another user in a directory all may write into.
    refused planted 'belongs to another user' <<<'chmod 1777 .; journal "\"planted\"\n"; chmod 666 j.keys; chown nobody j.keys'
else
    echo "(not root: no planted journal of another user)"
fi

# Two runs started together on a journal to set aside, again and again: the
# journal aside is the old one whole, no second one is made, and the journal
# holds the resumed keys and then whole sessions, one of each run at most.
mkdir pairs && cd pairs
good="$header"$'\n"abc" Tab\n'
for i in $(seq 300); do
    rm -f j.keys*
    journal '"abc" Tab\n"de'
    cp j.keys old
    (printf '"x"' | "$driver" --keys - --journal j.keys >/dev/null 2>ea || true) &
    (printf '"y"' | "$driver" --keys - --journal j.keys >/dev/null 2>eb || true) &
    wait
    kept=$(cat j.keys; echo .)
    case "$kept" in
        "$good"$'"x"\n.' | "$good"$'"y"\n.' | "$good"$'"x"\n"y"\n.' | "$good"$'"y"\n"x"\n.') ;;
        *) fail "pair $i: the journal: $kept; told: $(cat ea eb)" ;;
    esac
    cmp -s j.keys.bad old || fail "pair $i: the journal aside: $(cat j.keys.bad)"
    [ ! -e j.keys.bad.2 ] || fail "pair $i: a second journal aside: $(cat ea eb)"
done
cd ..

# Past a file-size limit, as on a full disk: said at once with the reason,
# and again at the end, when the answers are not kept; the run goes on.
mkdir full && cd full
set +e
(ulimit -f 1 && printf '"%02000d" wait 20' 0 | "$driver" --keys - --journal j.keys >out 2>err)
code=$?
set -e
[ "$code" -eq 124 ] || fail "full: exit $code: $(cat err)"
grep -qxF "velmapp-headless: cannot write the journal j.keys: File too large" err || fail "full: told $(cat err)"
grep -qxF "velmapp-headless: the journal could not keep the answers (File too large): a new start cannot resume them" err ||
    fail "full: the end told $(cat err)"
cd ..

source "$here/../as_user.sh"
if ordinary_user; then
    # What cannot be opened cannot be locked: refused, and left as it is.
    mkdir unreadable
    (cd unreadable && journal "Tab\n" && chmod 000 j.keys)
    chown -R "$user" unreadable
    set +e
    (cd unreadable && printf '"z"' | "${as_user[@]}" "$driver" --keys - --journal j.keys >out 2>err)
    code=$?
    set -e
    [ "$code" -eq 2 ] && grep -qF 'j.keys cannot be read (Permission denied)' unreadable/err ||
        fail "unreadable: exit $code: $(cat unreadable/err)"
    [ "$(stat -c %a unreadable/j.keys)" = 0 ] && [ ! -e unreadable/j.keys.bad ] || fail "unreadable: touched"
else
    echo "(no ordinary user for the unreadable journal)"
fi
echo ok
