#!/bin/sh
# Runs pluginval (its path, then its arguments) on a busy machine: twice the machine's cores of
# spinning processes run beside it, so a plug-in that makes a host wait for work queued behind a
# backlog fails here. The spinners end with this script however it ends: they are killed on its
# exit and on a signal (which also ends pluginval), and each stops by itself once this script is
# gone.
set -u
pluginval=$1
shift
count=$((2 * $(nproc)))
spinners=""
validator=""
stop() {
  for pid in $spinners $validator; do
    kill "$pid" 2>/dev/null
  done
  spinners=""
  validator=""
}
trap stop EXIT
trap 'exit 143' HUP INT TERM
i=0
while [ "$i" -lt "$count" ]; do
  sh -c "while kill -0 $$ 2>/dev/null; do :; done" &
  spinners="$spinners $!"
  i=$((i + 1))
done
echo "pluginval beside $count spinning processes"
# In the background, so that a signal reaches the trap at once, not when pluginval ends.
"$pluginval" "$@" &
validator=$!
wait "$validator"
status=$?
validator=""
exit "$status"
