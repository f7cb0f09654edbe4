# Job control, run on a terminal of its own: set -m, jobs, fg, bg, kill and wait with job
# numbers, a job that stops and is continued in the foreground, process groups and the
# terminal's foreground group.
set -m
case $- in *m*) echo "job control on" ;; esac
[ -t 0 ] && [ -t 1 ] && echo "on a terminal"
# A job leads a process group of its own; the foreground job owns the terminal.
sh -c 'read -r pid comm state ppid pgrp session tty tpgid rest < /proc/self/stat
       [ "$pgrp" = "$pid" ] && echo "job leads its group"; [ "$tpgid" = "$pgrp" ] && echo "and owns the terminal"'
sh -c 'read -r pid comm state ppid pgrp session tty tpgid rest < /proc/self/stat
       [ "$pgrp" = "$pid" ] && echo "background job leads its group"; [ "$tpgid" != "$pgrp" ] && echo "but not the terminal"' &
wait %1; echo "wait %1: $?"
sleep 30 &
jobs
kill %1
wait %1; echo "killed: $?"
sh -c 'exit 5' &
fg %1; echo "fg: $?"
sleep 30 &
kill -STOP %1
bg %1
kill %1; wait %1; echo "stopped, continued, killed: $?"
sh -c 'kill -STOP $$; echo continued in the foreground'
echo "stopped: $?"
jobs
fg %1; echo "fg after stop: $?"
sleep 2 & sleep 2 &
jobs
wait; echo "wait for all: $?"
jobs
echo "no jobs left"
