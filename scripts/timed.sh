#!/usr/bin/env bash
# Runs one step of make test and says, when it ends, how long it took and at what minute of the
# whole run (counted from KAVO_RUN_START, seconds since the epoch) it ended, so that a run's log
# shows where its time went.
#
#   timed.sh NAME COMMAND [ARGUMENT ...]
set -uo pipefail
name=${1:?step name}
shift
start=$(date +%s)
"$@"
status=$?
end=$(date +%s)
printf '== step %s: %s in %d min %02d s, ended at minute %s of the run\n' "$name" \
  "$([ $status -eq 0 ] && echo done || echo "FAILED ($status)")" $(((end - start) / 60)) \
  $(((end - start) % 60)) "$(((end - ${KAVO_RUN_START:-$start}) / 60))"
exit $status
