#!/usr/bin/env bash
# The layer check passes on the tree and fails on an include of a higher layer and on an SDL
# header outside the platform folder.
set -uo pipefail
root="$1"
check="$root/scripts/lib/check-layers.sh"
"$check" "$root" || { echo "the tree itself fails the layer check"; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
for layer in board level engine services runtime gameplay screens app tools server; do
  mkdir -p "$tmp/$layer"
done
echo '#include "board/HeapData.h"' > "$tmp/level/Ok.cpp"
mkdir -p "$tmp/engine/platform/sdl" && echo '#include <SDL.h>' > "$tmp/engine/platform/sdl/Ok.cpp"
"$check" "$tmp" || { echo "a clean tree fails the layer check"; exit 1; }

expect_failure() {
  local file="$1" text="$2"
  echo "$text" > "$tmp/$file"
  if out="$("$check" "$tmp")"; then
    echo "not caught: $text in $file"; exit 1
  fi
  case "$out" in *"$file"*) ;; *) echo "wrong report for $file: $out"; exit 1 ;; esac
  rm "$tmp/$file"
}
expect_failure board/Bad.h '#include "level/LevelData.h"'
expect_failure level/Bad.cpp '  #  include "runtime/HexLevel.h"'
expect_failure engine/Bad.cpp '#include "services/app/App.h"'
expect_failure runtime/Bad.cpp '#include <SDL2/SDL_mixer.h>'
expect_failure services/Bad.cpp '#include "screens/FitScrn.h"'
expect_failure tools/Bad.cpp '#include "gameplay/HexGame.h"'
expect_failure server/Bad.cpp '#include "engine/http/HttpClient.h"'
echo ok
