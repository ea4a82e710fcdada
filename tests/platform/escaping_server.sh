#!/bin/sh
# Plays a server for the tree tests: starts processes that get away from it each in its own way
# and names each with its id ("<name> <pid>" lines), then says "ready" and sleeps.
setsid sleep 1000 &
echo "session $!"
perl -e 'setpgrp(0, 0); exec "sleep", "1000"' &
echo "group $!"
sh -c 'sleep 1000 & echo "orphan $!"'
sh -c 'setsid sleep 1000 & echo "session-orphan $!"'
tree=$(setsid sh -c 'echo "session-leader $$"; sleep 1000 >/dev/null & echo "session-member $!"; exec sleep 1000 >/dev/null' &)
echo "$tree"
echo ready
exec sleep 1000
