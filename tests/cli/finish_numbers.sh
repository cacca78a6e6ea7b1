# The file holds every number as Tab would leave it, also when the focus left
# its box by Shift+Tab; and after Tab shortened a number the caret stands at
# its end, so typing there adds digits, not blanks.
set -eu
driver=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

# Form 1: 999 in front of the age's 17, left by Shift+Tab. Form 2: 1.5 in the
# pieces of art box, Tab (it becomes 2), back by Shift+Tab, a 0 typed, left by
# Shift+Tab again. Then quit.
cat >keys.txt <<'KEYS'
to text4 "999" S-to picture1 Enter
to text7 "1.5" to text8 S-to text7 "0" S-to picture2 Enter
S-to picture4 Enter
to picture6 Enter
wait 400 Enter
KEYS
"$driver" --keys keys.txt >out.txt || { echo "exit $?"; exit 1; }
grep -qx $'Age: 40\r' velm-.app || { echo "age:"; grep '^Age' velm-.app | cat -A; exit 1; }
grep -qx $'Pieces of art/month: 20\r' velm-.app || { echo "pieces:"; grep '^Pieces' velm-.app | cat -A; exit 1; }
echo ok
