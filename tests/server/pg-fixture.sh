#!/usr/bin/env bash
# The test run's throwaway PostgreSQL cluster (a ctest fixture around the server suites).
#   pg-fixture.sh start|stop DIR
# With HEX_TEST_POSTGRES_URL set (CI starts one cluster for every build) nothing is started.
# A cluster that cannot start is not a failure here: the suites skip, saying why.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
case "$1" in
  start)
    if [ -n "${HEX_TEST_POSTGRES_URL:-}" ]; then exit 0; fi
    "$root/scripts/lib/pg-throwaway.sh" start "$2" >/dev/null || true
    ;;
  stop)
    if [ -n "${HEX_TEST_POSTGRES_URL:-}" ]; then exit 0; fi
    "$root/scripts/lib/pg-throwaway.sh" stop "$2"
    ;;
esac
exit 0
