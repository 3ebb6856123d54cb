#!/usr/bin/env bash
# Fails when a source file includes a layer above its own, or an SDL header outside the
# platform folder. The layers and what each may include:
#   board     board
#   level     board level
#   engine    engine                      (SDL only in engine/platform/sdl/)
#   services  board level engine services
#   runtime   board level engine services runtime
#   gameplay  ... runtime gameplay
#   screens   ... gameplay screens
#   app       every layer
#   tools     board level engine tools    (engine only where a tool renders)
#   server    board level server          (no engine, no scene code)
# Tests, benchmarks and fuzz targets may include every layer.
#   scripts/lib/check-layers.sh [ROOT]    prints one line per offending include, exits 1 if any
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$root"

declare -A allowed=(
  [board]="board"
  [level]="board level"
  [engine]="engine"
  [services]="board level engine services"
  [runtime]="board level engine services runtime"
  [gameplay]="board level engine services runtime gameplay"
  [screens]="board level engine services runtime gameplay screens"
  [app]="board level engine services runtime gameplay screens app"
  [tools]="board level engine tools"
  [server]="board level server"
)
layers="board level engine services runtime gameplay screens app tools server"

status=0
for layer in $layers; do
  [ -d "$layer" ] || { echo "check-layers: layer folder $layer/ is missing" >&2; status=1; continue; }
  while IFS= read -r hit; do
    file="${hit%%:*}"
    rest="${hit#*:}"
    line="${rest%%:*}"
    text="${rest#*:}"
    if [[ "$text" =~ \#[[:space:]]*include[[:space:]]*[\"\<]([A-Za-z0-9_]+)/ ]]; then
      top="${BASH_REMATCH[1]}"
      # Only our own layers are checked here; system and library headers are not layers.
      case " $layers " in *" $top "*) ;; *) top="" ;; esac
      if [ -n "$top" ] && [[ " ${allowed[$layer]} " != *" $top "* ]]; then
        echo "$file:$line: $layer/ includes the higher or unrelated layer $top/: ${text#"${text%%[![:space:]]*}"}"
        status=1
      fi
    fi
    if [[ "$text" =~ \#[[:space:]]*include[[:space:]]*[\"\<](SDL2/)?SDL[A-Za-z0-9_]*\.h ]] &&
       [[ "$file" != engine/platform/sdl/* ]]; then
      echo "$file:$line: SDL header outside engine/platform/sdl/: ${text#"${text%%[![:space:]]*}"}"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' "$layer" --include='*.h' --include='*.hpp' \
             --include='*.cpp' --include='*.cc' --include='*.inl' || true)
done
exit "$status"
