#!/usr/bin/env bash
# The format check passes on a formatted tree and fails, naming the file, on one that differs
# from what .clang-format asks.
set -uo pipefail
root="$1"
check="$root/scripts/lib/check-format.sh"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cp "$root/.clang-format" "$tmp/"
mkdir -p "$tmp/board"
printf 'namespace hex {\n\nint Twice(int x) {\n    return 2 * x;\n}\n\n}  // namespace hex\n' > "$tmp/board/Ok.cpp"
git -C "$tmp" init -q && git -C "$tmp" add -A
"$check" "$tmp" || { echo "a formatted tree fails the format check"; exit 1; }

printf 'namespace hex {\nint  Twice( int x ){return 2*x;}\n}\n' > "$tmp/board/Bad.h"
git -C "$tmp" add -A
if out="$("$check" "$tmp" 2>&1)"; then
  echo "not caught: a misformatted header"; exit 1
fi
case "$out" in *"board/Bad.h: not formatted"*) ;; *) echo "wrong report: $out"; exit 1 ;; esac
case "$out" in *"Ok.cpp"*) echo "a formatted file reported: $out"; exit 1 ;; esac
echo ok
