#!/bin/sh
# A private MariaDB server for the tests: its own data directory and socket
# below DIR, no network. "start" leaves it running (reusing one that already
# answers on DIR's socket), "stop" ends the server it started.
#   mariadb_test_server.sh start|stop DIR
set -eu

cmd=${1:?start or stop}
dir=${2:?directory}
sock="$dir/mysqld.sock"
pidfile="$dir/mysqld.pid"
data="$dir/data"
me=$(id -un)

# Says what failed, the command and the end of its logs, and stops; the logs
# stay in DIR, the data directory (100 MB) goes.
#   fail WHAT [COMMAND [LOG...]]
fail() {
  {
    echo "MariaDB test server did not start: $1"
    shift
    if [ $# -gt 0 ]; then
      echo "command: $1"
      shift
    fi
    for log in "$@"; do
      if [ -s "$log" ]; then
        echo "--- last lines of $log:"
        tail -n 80 "$log"
      fi
    done
  } >&2
  rm -rf "$data"
  exit 1
}

alive() {
  mariadb-admin --no-defaults --socket="$sock" --user=root --connect-timeout=2 ping >/dev/null 2>&1
}

case "$cmd" in
start)
  mkdir -p "$dir"
  if alive; then
    echo "MariaDB test server already running on $sock"
    exit 0
  fi
  rm -rf "$data" "$sock" "$pidfile"
  for tool in mariadb-install-db mariadbd mariadb-admin; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (not found in PATH)"
  done
  # --force: install-db otherwise stops when neither the host name nor
  # localhost resolves (a fresh machine without a hosts entry); the server
  # only listens on its socket, so no grant needs a host name.
  set -- mariadb-install-db --no-defaults --force --skip-name-resolve --datadir="$data" \
    --auth-root-authentication-method=normal --user="$me" --skip-test-db
  if ! "$@" >"$dir/install.log" 2>&1; then
    fail "creating the data directory failed" "$*" "$dir/install.log"
  fi
  # Its own temporary folder: the server's internal temporary tables live
  # there, out of reach of anything that tidies the machine's /tmp meanwhile.
  mkdir -p "$dir/tmp"
  set -- mariadbd --no-defaults --datadir="$data" --socket="$sock" --pid-file="$pidfile" \
    --tmpdir="$dir/tmp" --skip-networking --skip-name-resolve --user="$me" --log-error="$dir/error.log" \
    --innodb-buffer-pool-size=128M --innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0 \
    --innodb-flush-method=nosync --skip-log-bin --max-connections=500 --innodb-print-all-deadlocks=ON
  # Every deadlock is written to error.log, a retry having hidden it or not.
  # Detached from the caller's terminal and pipes, so ctest does not wait for it.
  setsid -w "$@" </dev/null >"$dir/mysqld.out" 2>&1 &
  server=$!
  i=0
  while [ $i -lt 150 ]; do
    if alive; then
      echo "MariaDB test server ready on $sock"
      exit 0
    fi
    if ! kill -0 "$server" 2>/dev/null; then
      wait "$server" && rc=0 || rc=$?
      fail "the server exited (status $rc) before answering on $sock" "$*" "$dir/error.log" "$dir/mysqld.out"
    fi
    i=$((i + 1))
    sleep 0.2
  done
  kill "$server" 2>/dev/null || true
  fail "the server did not answer on $sock within 30 s" "$*" "$dir/error.log" "$dir/mysqld.out"
  ;;
stop)
  if [ -f "$pidfile" ]; then
    pid=$(cat "$pidfile")
    kill "$pid" 2>/dev/null || true
    i=0
    while kill -0 "$pid" 2>/dev/null && [ $i -lt 150 ]; do
      i=$((i + 1))
      sleep 0.2
    done
  fi
  rm -rf "$data" "$sock" "$pidfile"
  echo "MariaDB test server stopped"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
