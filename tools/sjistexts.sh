#!/usr/bin/env bash
# sjistexts.sh TABLE NAMESPACE HEADER: turns a table of texts in UTF-8 into a
# header of the same texts in Shift-JIS (code page 932), in NAMESPACE.
#
# A table line is NAME "text" (a char array) or NAME[] "text" (the next line
# of an array of texts); # starts a comment line. In the text, \r, \n, \"
# and \\ are as in C. A character code page 932 cannot hold fails the build.
set -euo pipefail
export LC_ALL=C  # bytes, whatever the locale
table=$1
namespace=$2
header=$3

fail() {
  echo "$table:$1: $2" >&2
  exit 1
}

# The literal of Shift-JIS bytes: ASCII as it is (its C escapes stay C
# escapes), every byte of a double-byte character and every other byte as an
# octal escape, which no following character can lengthen.
literal() {
  local out='"' trail=0 c ch
  for h in $(od -An -v -tx1); do
    c=$((16#$h))
    if [[ $trail == 0 && $c -ge 32 && $c -lt 127 ]]; then
      printf -v ch "\\x$h"
    else
      printf -v ch '\\%03o' "$c"
      if [[ $trail == 1 ]]; then
        trail=0
      elif [[ ($c -ge 0x81 && $c -le 0x9F) || ($c -ge 0xE0 && $c -le 0xFC) ]]; then
        trail=1
      fi
    fi
    out+=$ch
  done
  printf '%s"' "$out"
}

body=""
array=""  # the array being written, if any
declare -A seen
number=0
while IFS= read -r line || [[ -n $line ]]; do
  number=$((number + 1))
  [[ $line =~ ^[[:space:]]*(#|$) ]] && continue
  [[ $line =~ ^([A-Za-z_][A-Za-z0-9_]*)(\[\])?[[:space:]]+\"(.*)\"[[:space:]]*$ ]] ||
    fail "$number" "not NAME \"text\" nor NAME[] \"text\": $line"
  name=${BASH_REMATCH[1]}
  brackets=${BASH_REMATCH[2]}
  text=${BASH_REMATCH[3]}
  # Every quote inside is escaped, every backslash starts one of the escapes.
  stripped=${text//\\\\/}
  stripped=${stripped//\\[rn\"]/}
  [[ $stripped == *\\* ]] && fail "$number" "an escape other than \\r, \\n, \\\" and \\\\: $line"
  [[ $stripped == *\"* ]] && fail "$number" "a quote not written \\\": $line"
  bytes=$(printf '%s' "$text" | iconv -f UTF-8 -t CP932 2>/dev/null | literal) ||
    fail "$number" "a character code page 932 cannot hold (or not UTF-8): $line"
  if [[ -n $array && ($name != "$array" || -z $brackets) ]]; then
    body+=$'};\n'
    array=""
  fi
  if [[ -z $array && -n ${seen[$name]:-} ]]; then
    fail "$number" "$name is defined before"
  fi
  seen[$name]=1
  if [[ -n $brackets ]]; then
    [[ -z $array ]] && body+="inline constexpr const char* $name[] = {"$'\n'
    array=$name
    body+="    $bytes,"$'\n'
  else
    body+="inline constexpr char $name[] = $bytes;"$'\n'
  fi
done <"$table"
[[ -n $array ]] && body+=$'};\n'

mkdir -p "$(dirname "$header")"
{
  echo "// Generated from $(basename "$(dirname "$table")")/$(basename "$table") by tools/sjistexts.sh."
  echo "#pragma once"
  echo
  echo "namespace $namespace {"
  echo
  printf '%s' "$body"
  echo
  echo "}  // namespace $namespace"
} >"$header.tmp"
mv "$header.tmp" "$header"
