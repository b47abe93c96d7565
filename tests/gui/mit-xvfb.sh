#!/usr/bin/env bash
# Runs a command inside its own headless X server and returns its status.
#   mit-xvfb.sh [--dpi N] command [args...]
# The server picks a free display number itself (-displayfd), so any number
# of these can run side by side.
set -euo pipefail

dpi=96
if [ "${1:-}" = "--dpi" ]; then
    dpi="$2"
    shift 2
fi

tmp="$(mktemp -d)"
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        # Now and then Xvfb lets a TERM pass on a loaded machine and goes on
        # waiting for clients; one that is still there after five seconds is
        # killed, so a finished test never hangs on its server.
        for _ in $(seq 1 50); do
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi "$dpi" -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!

# Xvfb writes the display number once it accepts connections.
for _ in $(seq 1 200); do
    if grep -q '^[0-9][0-9]*$' "$tmp/display" 2>/dev/null; then
        break
    fi
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        cat "$tmp/xvfb.log" >&2
        echo "mit-xvfb.sh: Xvfb did not start" >&2
        exit 1
    fi
    sleep 0.05
done
if ! grep -q '^[0-9][0-9]*$' "$tmp/display" 2>/dev/null; then
    echo "mit-xvfb.sh: Xvfb gave no display number within 10 s" >&2
    exit 1
fi

export DISPLAY=":$(cat "$tmp/display")"
unset WAYLAND_DISPLAY XAUTHORITY
# The toolkit keeps recent files and bookmarks under the home directory; a
# test run leaves the real one alone.
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share" XDG_CONFIG_HOME="$tmp/home/.config"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
set +e
"$@"
status=$?
set -e
exit "$status"
