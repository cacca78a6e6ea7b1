# Every change the window draws reaches the screen: the parts sent each
# tick (many, clipped into one put) cover all the rain changed, in a window
# and full screen.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
begin_window_test_in_cwd "$1"
export SDL_AUDIODRIVER=dummy
# No window manager: the window lies where it asked, and full screen is the screen.
python3 "$here/shared_picture.py" "$SCREEN_FILE" "$velmapp" --window 640x480 || { echo "window: changes missing"; exit 1; }
python3 "$here/shared_picture.py" "$SCREEN_FILE" "$velmapp" --fullscreen --window 1280x1024 ||
    { echo "full screen: changes missing"; exit 1; }
echo ok
