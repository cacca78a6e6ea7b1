# --help-log: a line each time the help changes, at the tick of the pass that
# changed it. Form 1 from field to field with a letter refused by the age box
# (its reason stands 55 ticks), the essay typed full, Enter refused there and
# the reason dropped when the focus moves on, then the end; a resume.
set -eu
driver=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

words=$(printf 'aaaaa %.0s' $(seq 40))  # 240 characters: the 239th does not fit
cat >keys.txt <<KEYS
wait 120
to text2 "ab" to text4 "x" wait 60 S-to picture1 Enter
S-to picture2 Enter S-to picture4 Enter
"$words" wait 300 Enter to picture6 Enter
wait 400 Enter
KEYS
"$driver" --keys keys.txt --help-log help.log >out.txt || { echo "exit $?"; exit 1; }

essay='please write a four-line essay on why you wish to join velmire: up to 5 rows of 47 characters.'
# The forms are up at tick 111; from 120 the keys come one a tick, a text's
# characters one a pass. Form 1 is left back over the boxes before the age's,
# which no box a form gains comes between. The essay's characters come from
# 196 on: the 239th is refused at 434, the 240th at 435, so its reason stands
# until 490.
cat >expected.log <<LOG
111 alias: up to 36 characters.
120 initials: up to 3 letters, digits, - or _.
123 real name: up to 36 characters.
124 age: a number from 10 to 40, rounded by Tab.
125 age takes only digits, - or .
180 age: a number from 10 to 40, rounded by Tab.
185 real name: up to 36 characters.
186 initials: up to 3 letters, digits, - or _.
187 alias: up to 36 characters.
188 next button: Enter goes to the next form.
189 do you do ... hirez: not ticked. Enter ticks or unticks it.
190 prev button: Enter goes back to the previous form.
191 next button: Enter goes to the next form.
192 do you run a board? yes: not ticked. Enter ticks or unticks it.
193 prev button: Enter goes back to the previous form.
194 next button: Enter goes to the next form.
195 $essay
434 the essay is full: 5 rows of 47
490 $essay
497 the essay takes no Enter: it is one paragraph
498 quit button: Enter finishes the application.
499 
690 press a key
900 saved $(pwd -P)/velm-ab.app
LOG
diff expected.log help.log || { echo "the help log differs (expected, got)"; exit 1; }

# A resumed application: the help says where it stands once the keys are
# dispatched, not each key again, and nothing after Escape.
echo 'wait 120 to text4 "x"' >part.keys
set +e
"$driver" --keys part.keys --journal journal.keys >/dev/null 2>&1
code=$?
set -e
[ "$code" -eq 124 ] || { echo "first part: exit $code"; exit 1; }
echo 'wait 200 Esc' >rest.keys
"$driver" --keys rest.keys --journal journal.keys --help-log resumed.log >/dev/null 2>&1 ||
  { echo "resume: exit $?"; exit 1; }
printf '111 age: a number from 10 to 40, rounded by Tab.\n200 \n' >expected-resumed.log
diff expected-resumed.log resumed.log || { echo "the resumed help log differs (expected, got)"; exit 1; }
echo ok
