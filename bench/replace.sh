#!/usr/bin/env bash
# Search and replace against sqlite3 on the same generated collection:
#   bench/replace.sh [N]         (N records, default 100000)
# Prints: replace ours=<seconds> sqlite=<seconds> ratio=<ours/sqlite> changed=<records>
#   ours    reelvane-cli replace VIDEOS.DBF Category drama Dramatic, as a user runs it: the
#           exclusive open, the walk over every record, the changes, NewIndex (Title) rebuilt,
#           the flush and the shared reopen
#   sqlite  UPDATE .. SET category = 'Dramatic' WHERE upper(category) = 'DRAMA' and REINDEX of
#           an index on upper(title), each statement's time from .timer added up
# Each side runs three times (drama -> Dramatic and back) and reports its best run.
set -euo pipefail
n=${1:-100000}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${REELVANE_BENCH_BUILD:-$root/build-bench}
command -v sqlite3 >/dev/null || { echo "replace.sh: sqlite3 is not installed (apt-get install sqlite3)" >&2; exit 1; }
. "$root/bench/common.sh"
bench_build replace off reelvane-gen reelvane-engine-bench reelvane-cli
cli=$build/src/cli/reelvane-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program" "$work/config"
export REELVANE_PROGRAM_DIR=$work/program REELVANE_CONFIG_DIR=$work/config
"$build/bench/reelvane-gen" "$n" -o "$work/videos.csv"
db=$work/program/VIDEOS.DBF
"$build/bench/reelvane-engine-bench" create "$work/videos.csv" "$db" >/dev/null
printf '[Sort Order]\r\nPrimary Sort=1\r\n' >"$work/program/VIDEOS.INI"
"$cli" reindex "$db" >/dev/null

sq=$work/videos.sqlite
sqlite_videos "$work/videos.csv" "$sq" typed
sqlite3 "$sq" "CREATE INDEX ti ON v(upper(title));"

ours_best=
changed=0
for run in 1 2 3; do
  if [ $((run % 2)) -eq 1 ]; then from=drama to=Dramatic; else from=dramatic to=Drama; fi
  start=$(now)
  out=$("$cli" replace "$db" Category "$from" "$to")
  end=$(now)
  t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')
  changed=$(printf '%s\n' "$out" | awk '/^Changed/ { print $2 }')
  ours_best=$(printf '%s\n%s\n' "$ours_best" "$t" | grep . | sort -g | head -1)
done

sqlite_best=
for run in 1 2 3; do
  if [ $((run % 2)) -eq 1 ]; then from=DRAMA to=Dramatic; else from=DRAMATIC to=Drama; fi
  t=$(printf ".timer on\nUPDATE v SET category = '%s' WHERE upper(category) = '%s';\nREINDEX ti;\n" "$to" "$from" |
      sqlite3 "$sq" | awk '/^Run Time:/ { s += $4 } END { printf "%.4f", s }')
  sqlite_best=$(printf '%s\n%s\n' "$sqlite_best" "$t" | grep . | sort -g | head -1)
done

awk -v o="$ours_best" -v s="$sqlite_best" -v c="$changed" \
  'BEGIN { printf "replace ours=%.4f sqlite=%.4f ratio=%.2f changed=%d\n", o, s, (s > 0 ? o / s : 0), c }'
