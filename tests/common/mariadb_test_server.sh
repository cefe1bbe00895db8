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
  mariadb-install-db --no-defaults --datadir="$data" --auth-root-authentication-method=normal \
    --user="$me" --skip-test-db >"$dir/install.log" 2>&1 || { cat "$dir/install.log"; exit 1; }
  # Detached from the caller's terminal and pipes, so ctest does not wait for it.
  setsid mariadbd --no-defaults --datadir="$data" --socket="$sock" --pid-file="$pidfile" \
    --skip-networking --user="$me" --log-error="$dir/error.log" \
    --innodb-buffer-pool-size=128M --innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0 \
    --innodb-flush-method=nosync --skip-log-bin --max-connections=500 \
    </dev/null >"$dir/mysqld.out" 2>&1 &
  i=0
  while [ $i -lt 150 ]; do
    if alive; then
      echo "MariaDB test server ready on $sock"
      exit 0
    fi
    i=$((i + 1))
    sleep 0.2
  done
  echo "MariaDB test server did not start:" >&2
  tail -n 20 "$dir/error.log" >&2 || true
  exit 1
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
