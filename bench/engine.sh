#!/usr/bin/env bash
# The table engine against sqlite3 on the same generated collection, in the same run:
#   bench/engine.sh [N]          (N records, default 100000)
# Prints one line per operation: <operation> ours=<seconds> sqlite=<seconds> ratio=<ours/sqlite>
#   create+append  a new video table with every record appended  | .import into a 40-column table
#   index          NewIndex on Upper(Left(Title,40))+STR(Year,12,0) | CREATE INDEX on (upper(substr(title,1,40)), year)
#   walk           every field of every record in index order      | SELECT * in index order
#   delete+pack    every tenth record deleted, then packed          | DELETE + VACUUM
set -euo pipefail
n=${1:-100000}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${REELVANE_BENCH_BUILD:-$root/build-bench}
command -v sqlite3 >/dev/null || { echo "engine.sh: sqlite3 is not installed (apt-get install sqlite3)" >&2; exit 1; }
. "$root/bench/common.sh"
bench_build engine off reelvane-gen reelvane-engine-bench
ours=$build/bench/reelvane-engine-bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/reelvane-gen" "$n" -o "$work/videos.csv"

order="upper(substr(title,1,40)), year"

report() {
  awk -v op="$1" -v o="$2" -v s="$3" 'BEGIN { printf "%s ours=%s sqlite=%s ratio=%.2f\n", op, o, s, (s > 0 ? o / s : 0) }'
}

db=$work/VIDEOS.DBF
sq=$work/videos.sqlite
sqlite_import() { sqlite_videos "$work/videos.csv" "$sq"; }

report create+append "$(seconds "$ours" create "$work/videos.csv" "$db")" "$(seconds sqlite_import)"
report index "$(seconds "$ours" index "$db")" "$(seconds sqlite3 "$sq" "CREATE INDEX ix ON v($order);")"
report walk "$(seconds "$ours" walk "$db")" "$(seconds sqlite3 "$sq" "SELECT * FROM v ORDER BY $order;")"
report delete+pack "$(seconds "$ours" pack "$db")" \
  "$(seconds sqlite3 "$sq" "DELETE FROM v WHERE rowid % 10 = 0; VACUUM;")"
