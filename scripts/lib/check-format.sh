#!/usr/bin/env bash
# Fails when a C++ source file differs from what clang-format-14 makes of it with the
# repository's .clang-format (prints the files and how to fix them).
#   scripts/lib/check-format.sh [ROOT]
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$root"
format="$(command -v clang-format-14 || command -v clang-format || true)"
if [ -z "$format" ]; then
  echo "check-format: clang-format-14 is not installed" >&2
  exit 1
fi
# One warning line per difference, "file:line:col: error: code should be clang-formatted".
report="$(git ls-files -z '*.cpp' '*.h' |
  xargs -0 -n 40 -P "$(nproc)" "$format" --dry-run --Werror 2>&1 >/dev/null || true)"
bad="$(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)"
if [ -n "$bad" ]; then
  printf '%s: not formatted\n' $bad >&2
  echo "check-format: run  $format -i <file>...  (the repository's .clang-format)" >&2
  exit 1
fi
if [ -n "$report" ]; then
  printf '%s\n' "$report" >&2
  exit 1
fi
