#!/usr/bin/env bash
# The desktop's media controls against the real program: a session bus of the test's own
# (dbus-daemon --session on a socket in a temporary folder), the program on the null audio output
# with a playlist of two songs made here, and playerctl as the client, as media keys and the
# sound menu use it. Every wait has a timeout.
#
# Usage: tests/desktop/check-media-controls.sh PROGRAM
set -euo pipefail

program="$1"
work="$(mktemp -d)"
daemon=""
jukebox=""
cleanup() {
  # Only what this script started, by its id.
  if [ -n "$jukebox" ] && kill -0 "$jukebox" 2>/dev/null; then kill "$jukebox" 2>/dev/null || true; fi
  if [ -n "$daemon" ] && kill -0 "$daemon" 2>/dev/null; then kill "$daemon" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -f "$work/program.log" ]; then
    echo "--- the program said:" >&2
    cat "$work/program.log" >&2
  fi
  exit 1
}

# wait_for SECONDS DESCRIPTION COMMAND...: runs COMMAND until it succeeds or the time is up.
wait_for() {
  local seconds="$1" what="$2"
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      fail "$what (waited ${seconds}s)"
    fi
    sleep 0.2
  done
}

player() { timeout 10 playerctl --player=zephorn "$@"; }
status_is() { [ "$(player status)" = "$1" ]; }

# Two minutes of silence each, tagged, so that neither ends while the test runs.
make_song() {
  head -c $((44100 * 2 * 120)) /dev/zero |
    timeout 60 lame --silent -r -s 44.1 --bitwidth 16 -m m --tt "$2" --ta "$3" - "$work/$1" 2>/dev/null
}
make_song "sunrise.mp3" "Warehouse Sunrise" "Kick Drum Collective"
make_song "tide.mp3" "Slow Tide" "Low Pass Orchestra"
printf '%s\n' "$work/sunrise.mp3" "$work/tide.mp3" >"$work/party.m3u"

# The program keeps its settings and log beside itself: a copy of its own in the test's folder.
cp "$program" "$work/zephorn"

dbus-daemon --session --nofork --nopidfile --print-address=3 \
  --address="unix:path=$work/bus" 3>"$work/address" 2>"$work/dbus.log" &
daemon=$!
wait_for 10 "the private bus did not start" test -s "$work/address"
DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$work/address")"
export DBUS_SESSION_BUS_ADDRESS

QT_QPA_PLATFORM=offscreen "$work/zephorn" --audio=null "$work/party.m3u" >"$work/program.log" 2>&1 &
jukebox=$!
wait_for 60 "the jukebox did not appear on the bus" sh -c 'playerctl --list-all | grep -qx zephorn'

[ "$(player status)" = "Stopped" ] || fail "status before anything plays: $(player status)"

# play-pause from idle: a song of the playlist starts.
player play-pause
wait_for 20 "play-pause did not start a song" status_is Playing
metadata="$(player metadata --format '{{xesam:title}}|{{xesam:artist}}|{{mpris:length}}|{{xesam:url}}|{{mpris:trackid}}')"
IFS='|' read -r title artist length url track <<<"$metadata"
case "$title|$artist|$url" in
"Warehouse Sunrise|Kick Drum Collective|file://$work/sunrise.mp3" | \
  "Slow Tide|Low Pass Orchestra|file://$work/tide.mp3") ;;
*) fail "metadata of the playing song: $metadata" ;;
esac
# About two minutes, in microseconds.
[ "$length" -gt 119000000 ] && [ "$length" -lt 121000000 ] || fail "length: $length"
wait_for 10 "the position does not move" sh -c "[ \"\$(timeout 10 playerctl --player=zephorn position | cut -d. -f1)\" -ge 1 ]"

# play-pause pauses and resumes.
player play-pause
wait_for 10 "play-pause did not pause" status_is Paused
player play-pause
wait_for 10 "play-pause did not resume" status_is Playing

# next: another start of a song (a random pick, so maybe the same song), still playing.
player next
wait_for 10 "next did not start the next song" \
  sh -c "[ \"\$(timeout 10 playerctl --player=zephorn metadata mpris:trackid)\" != \"$track\" ]"
wait_for 10 "not playing after next" status_is Playing

# The volume, 0 to 1.
player volume 0.35
wait_for 10 "the volume was not set" sh -c '[ "$(timeout 10 playerctl --player=zephorn volume)" = "0.350000" ]'

# stop empties the queue.
player stop
wait_for 10 "stop did not stop" status_is Stopped
# (playerctl writes an object path in quotes)
[ "$(player metadata --format '{{mpris:trackid}}' | tr -d "'")" = "/org/mpris/MediaPlayer2/TrackList/NoTrack" ] ||
  fail "a song is still shown after stop: $(player metadata)"

# Quit is the window's Exit: recent.m3u is written and the program ends well.
timeout 10 dbus-send --session --type=method_call --dest=org.mpris.MediaPlayer2.zephorn \
  /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2.Quit
wait_for 30 "the jukebox did not quit" sh -c "! kill -0 $jukebox"
code=0
wait "$jukebox" || code=$?
jukebox=""
[ "$code" -eq 0 ] || fail "the jukebox ended with $code"
[ -s "$work/recent.m3u" ] || fail "no recent.m3u written at quit"
echo "media controls: play-pause, pause, resume, next, metadata, status, volume, stop and quit work"
