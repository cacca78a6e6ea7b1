# Form 2 from raw captures: the check box blink in ticks, Enter's toggle at the
# next plain phase, the Tab order over the check boxes, and the prev and next
# buttons bringing the focus back to the button that left.
set -eu
driver=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

# The loop's first pass is at tick 111, after the intro. A key typed at tick T
# is handled in the pass of tick T and shows in the capture of tick T + 2.
python3 - >keys.txt <<'EOF'
keys = {150: "Enter", 180: "Tab", 190: "Tab", 200: "Tab", 210: "Tab", 220: "Tab", 230: "Tab",
        240: "S-Tab", 250: "S-Tab", 251: "S-Tab", 252: "S-Tab", 253: "S-Tab", 254: "S-Tab",
        255: "S-Tab", 290: "Enter", 310: "Enter"}
# Next on form 1: the ticks below count from it as if it took 7 (six Tabs and
# Enter), so a box that form 1 gains moves the run and the timeline together.
print("to picture1 Enter")
print("wait 108 shot s115 wait 2")       # form 1 with the focus on text box 1
for t in range(118, 330):
    print(keys.get(t, f"shot s{t}"))
print("Esc")
EOF
"$driver" --keys keys.txt >out.txt
[ "$(sed -n 18p out.txt)" = "velmire.appgen: aborted." ] || { echo "no abort line"; exit 1; }

python3 - <<'EOF'
import sys

def shot(t):
    with open(f"s{t}.raw", "rb") as f:
        return f.read()

def form_colours(t, x0, y0, x1, y1):
    """The form layer (high nibbles) in a rectangle, corners included, 0 left out."""
    s = shot(t)
    return {s[y * 320 + x] >> 4 for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)} - {0}

def form_layer(t, x0, y0, x1, y1):
    s = shot(t)
    return [s[y * 320 + x] >> 4 for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)]

checks = [(104, 20, 5), (140, 20, 4), (170, 20, 5), (104, 35, 5), (140, 35, 4), (170, 35, 5)]

def check_colour(t, n):
    x, y, length = checks[n - 1]
    found = form_colours(t, x, y, x + 6 * length - 1, y + 6)
    if len(found) != 1:
        fail(f"tick {t}: check box {n} shows {sorted(found)}")
    return found.pop()

errors = []
def fail(message):
    errors.append(message)
    return 0

def expect(t, n, colour, why):
    got = check_colour(t, n)
    if got != colour:
        fail(f"tick {t}: check box {n} in colour {got}, wanted {colour} ({why})")

# Form 1 until the Enter of tick 6 is handled in the pass of tick 117: the
# right edge of text box 1's frame is there at tick 118 and gone at 119.
if form_colours(118, 304, 25, 304, 25) != {11} or form_colours(119, 304, 25, 304, 25):
    fail("form 2 should replace form 1 in the capture of tick 119")

# Check box 1 has the focus from the pass of tick 118: light blue (9) for 8
# ticks, then its state colour for 8: light cyan (11) until Enter at tick 150
# ticks it; the next plain phase (from the pass of tick 158) shows white (15).
for t in range(119, 180):
    if t == 150:
        continue
    phase_on = (t - 119) // 8 % 2 == 0
    expect(t, 1, 9 if phase_on else (15 if t >= 159 else 11), "blink of check box 1")
    for n in range(2, 7):
        expect(t, n, 11, "unfocused, not ticked")

# Tab moves the focus over check boxes 2..6; each shows 9 at once, for 8 ticks,
# while the one that lost the focus is back in its state colour.
for k, t in enumerate(range(180, 230, 10), start=2):
    for s in range(t + 2, t + 10):
        for n in range(1, 7):
            want = 9 if n == k else (15 if n == 1 else 11)
            expect(s, n, want, f"focus on check box {k}")
# The Tab of tick 230 goes on to text box 7: every check box in its state colour.
for s in range(232, 240):
    for n in range(1, 7):
        expect(s, n, 15 if n == 1 else 11, "focus on text box 7")
# Shift+Tab (tick 240) comes back to check box 6.
for s in range(242, 250):
    expect(s, 6, 9, "Shift+Tab back to check box 6")

# Shift+Tab six times more: 28, 27, 26, 25, 24, then 19, the prev button at
# (20, 160), which now shows its focused image for 12 ticks, then its plain one.
prev_button = (20, 160, 69, 184)
plain_prev = form_layer(119, *prev_button)
for s in range(257, 269):
    if form_layer(s, *prev_button) == plain_prev:
        fail(f"tick {s}: the prev button does not show the focus")
for s in range(269, 281):
    if form_layer(s, *prev_button) != plain_prev:
        fail(f"tick {s}: the prev button should show its plain image")
for n in range(1, 7):
    expect(280, n, 15 if n == 1 else 11, "focus on the prev button")

# Enter (tick 290) on prev: form 1, the focus on its next button at (250, 110),
# the button that left form 1.
next_button = (250, 110, 299, 134)
plain_next = form_layer(115, *next_button)
if form_colours(292, 104, 20, 133, 26) & {9, 15}:
    fail("tick 292: form 2's check boxes still on screen")
if form_layer(292, *next_button) == plain_next:
    fail("tick 292: the next button of form 1 does not show the focus")
if form_layer(304, *next_button) != plain_next:
    fail("tick 304: the next button of form 1 should show its plain image")
# Enter (tick 310) on next: form 2 again, the focus back on its prev button,
# and check box 1 still ticked.
if form_layer(312, *prev_button) == plain_prev:
    fail("tick 312: the prev button of form 2 does not show the focus")
expect(312, 1, 15, "ticked before the form change")

if errors:
    print("\n".join(errors[:20]))
    sys.exit(1)
EOF
echo ok
