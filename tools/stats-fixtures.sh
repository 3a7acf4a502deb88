#!/usr/bin/env bash
# stats-fixtures.sh [--check]: makes the reference figures of the normality
# statistics with R (tests/stats/data/*.txt and tests/stats/fixtures.tsv);
# --check makes them afresh and compares them with the stored ones. Without
# Rscript or R's nortest package the check is skipped (status 77).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mode=write
[ "${1:-}" = --check ] && mode=check
if ! command -v Rscript >/dev/null 2>&1; then
  echo "stats-fixtures: Rscript not found (Debian: r-base-core); not checked against R"
  [ $mode = check ] && exit 77
  exit 1
fi
if ! Rscript -e 'quit(status = !requireNamespace("nortest", quietly = TRUE))' >/dev/null 2>&1; then
  echo "stats-fixtures: R's nortest package not found (Debian: r-cran-nortest); not checked against R"
  [ $mode = check ] && exit 77
  exit 1
fi
exec Rscript "$top/tools/stats-fixtures.R" "$top" $mode
