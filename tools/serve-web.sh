#!/usr/bin/env bash
# serve-web.sh [DIR [PORT]]: serves the page built in DIR (default build-web)
# on 127.0.0.1 only, and prints its address. Ctrl-C stops it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build-web}
port=${2:-8613}
site=$dir/site
[[ -f $site/index.html ]] || bash "$top/tools/build-web.sh" "$dir" >/dev/null
echo "http://127.0.0.1:$port/"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
