#!/usr/bin/env bash
# The bot plays headless for FRAMES frames; the engine's counters of live
# objects and heap bytes, sampled every EVERY frames, must stay flat once
# the first sample (start-up, first loads) is past.
#   scripts/soak.sh OCTAROLL [FRAMES=200000] [EVERY=10000]
set -euo pipefail

bin=${1:?the octaroll executable}
frames=${2:-200000}
every=${3:-10000}

# The bot's command line, the one place to change it: it misses on purpose
# at every multiple of 16, so runs end, revive, bank, show full-screen
# advertisements and start again all through the soak.
SOAK_ARGS=(--headless --autoplay --autoplay-miss-every 16 --seed 7 --quiet)

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out=$(SDL_AUDIODRIVER=dummy "$bin" "${SOAK_ARGS[@]}" --frames "$frames" --counters "$every" --data-dir "$data")

# Growth allowed between the first half of the run and the second: a few
# planks more or less on the track, and the allocator's own slack.
echo "$out" | awk -F'[:,}]' '
  /"liveObjects"/ {
    n++; frame[n] = $2; live[n] = $4; heap[n] = $10
  }
  END {
    if (n < 4) { print "soak: too few samples (" n ")"; exit 1 }
    half = int((n + 1) / 2)
    for (i = 2; i <= n; i++) {
      if (i <= half) { if (live[i] > liveA) liveA = live[i]; if (heap[i] > heapA) heapA = heap[i] }
      else           { if (live[i] > liveB) liveB = live[i]; if (heap[i] > heapB) heapB = heap[i] }
    }
    printf "soak: %d frames; live objects %d then %d; heap bytes %d then %d\n", frame[n], liveA, liveB, heapA, heapB
    bad = 0
    if (liveB > liveA + 16) { print "soak: live objects grow"; bad = 1 }
    if (heapB > heapA * 1.02 + 65536) { print "soak: heap bytes grow"; bad = 1 }
    exit bad
  }'
