# Shell functions of the desktop stack tests, which source this file. Each test sets `deadline`,
# in seconds, before it waits.

# Polls a command until it succeeds or the deadline passes.
waitFor() {
  local end=$((SECONDS + deadline))
  until "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.2
  done
}

# True once the process has ended, a zombie included.
ended() { ! ps -o stat= -p "$1" | grep -qv Z; }

# Each thread of a process that does not end, with its state and where in the kernel it waits:
# a thread stopped for LeakSanitizer shows "t", one that waits for a lock "futex_wait".
threadStates() {
  local task
  for task in /proc/"$1"/task/*; do
    echo "  $(cat "$task/comm") $(cut -d ' ' -f 3 "$task/stat") $(cat "$task/wchan")"
  done 2>/dev/null
}

# Ends the processes with SIGTERM, and with SIGKILL those still there 10 s later; then reaps
# every child.
endProcesses() {
  local pid end=$((SECONDS + 10))
  for pid in "$@"; do kill "$pid" 2>/dev/null; done
  for pid in "$@"; do
    until ended "$pid" || [ $SECONDS -ge $end ]; do sleep 0.2; done
    ended "$pid" || kill -KILL "$pid" 2>/dev/null
  done
  wait 2>/dev/null
}
