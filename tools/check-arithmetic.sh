#!/usr/bin/env bash
# The modules that compute do so in the xreal model only: no double or float
# of their own, no library mathematics, no floating-point environment.
#   tools/check-arithmetic.sh ROOT        the modules' sources under ROOT/src
#   tools/check-arithmetic.sh -f FILE...  the given files
set -u

if [ "${1:-}" = "-f" ]; then
  shift
  files=("$@")
else
  root=${1:-.}
  files=()
  for module in floating mygrapha graphxy probpaper hardcpts realconv printout; do
    for f in "$root"/src/$module/*.h "$root"/src/$module/*.cc; do
      [ -e "$f" ] && files+=("$f")
    done
  done
  files+=("$root"/src/zentavio/loader.h "$root"/src/zentavio/loader.cc "$root"/src/zentavio/dataset.h)
fi

# Only to hand a stored real's exact value to std::to_chars.
allowed_to_double='realconv/consolenum\.cc$'

forbidden='\b(double|float)\b|#include <(cmath|math\.h|cfenv|fenv\.h)>'
forbidden+='|\bstd::(log10|log2|log|exp|sqrt|pow|fabs|trunc|floor|ceil|round|lround|fmod|nextafter|strtod|stod|atof)\b'
forbidden+='|\b(strtod|atof|fesetround|feenableexcept|fesetenv|DefaultFpEnv|InDefaultFpEnv)\b'

status=0
for f in "${files[@]}"; do
  # Comments and string literals say what they like.
  found=$(sed -E 's://.*$::; s/"([^"\\]|\\.)*"/""/g' "$f" | grep -nE "$forbidden")
  if ! [[ $f =~ $allowed_to_double ]]; then
    found+=$(sed -E 's://.*$::' "$f" | grep -nE '\bToDouble\(' | sed 's/^/ToDouble: /')
  fi
  if [ -n "$found" ]; then
    echo "$f: arithmetic outside the model:"
    echo "$found" | sed 's/^/  /'
    status=1
  fi
done
exit $status
