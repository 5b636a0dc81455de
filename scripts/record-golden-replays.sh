#!/usr/bin/env bash
# Records the golden replays in tests/app/golden/ again. Run it only when a
# change of the game's rules is meant to change what these runs do, and say
# why in the commit: the tests play them back and must find the same runs.
#   scripts/record-golden-replays.sh [build/app/octaroll [NAME...]]
# With names, only those are recorded.
set -euo pipefail
game=${1:-build/app/octaroll}
shift || true
only=("$@")
out=$(dirname "$0")/../tests/app/golden
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

record() {  # name, then the run's options
    local name=$1
    shift
    if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $name "* ]]; then return; fi
    rm -rf "$work/data"
    mkdir -p "$work/data"
    if [ -n "${GEMS:-}" ]; then "$game" --data-dir "$work/data" prefs set gems "$GEMS" >/dev/null; fi
    "$game" --headless --quiet --data-dir "$work/data" --record "$out/$name.replay" "$@" >/dev/null
    echo "$name: $(wc -c <"$out/$name.replay") bytes"
}

# Fifty seconds of a good player.
record perfect-run --autoplay --frames 6000 --seed 3
# Misses at 16, watches the rewarded advertisement, goes on from the oldest plank.
record revive --autoplay --autoplay-miss-every 16 --frames 4000 --seed 7
# The shop with 100 gems: one tap on the second cell buys its skin.
GEMS=100 record shop-purchase --scene Shop --frames 240 --seed 11 --tap-at 60@0.5,0.257
# The sound switch on the waiting screen, then a run.
record sound-off --autoplay --frames 1200 --seed 5 --tap-at 200@0.894,0.059
# The keys alone, from any keyboard or pad: the focus ring to SHOP, the
# second cell bought, back, a run started, paused with back and resumed.
GEMS=100 record keys-shop-and-pause --scene Game --frames 1500 --seed 11 \
    --key-at 60:next,70:next,80:next,90:press,170:next,180:next,190:next,200:right,210:press,260:back \
    --key-at 420:press,470:back,560:press
