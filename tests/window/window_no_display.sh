# Without a display the program says so in one line and exits 1.
set -u
velmapp=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
export ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0
env -u WAYLAND_DISPLAY DISPLAY=:9999 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$velmapp" >"$dir/out" 2>"$dir/err"
code=$?
[ "$code" -eq 1 ] || { echo "exit code $code"; exit 1; }
[ "$(wc -l <"$dir/err")" -eq 1 ] || { echo "stderr:"; cat "$dir/err"; exit 1; }
grep -q "^velmapp: no display available" "$dir/err" || { echo "stderr: $(cat "$dir/err")"; exit 1; }
[ ! -s "$dir/out" ] || { echo "stdout: $(cat "$dir/out")"; exit 1; }
echo ok
