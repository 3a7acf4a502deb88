#!/usr/bin/env bash
# sjistexts_test.sh CXX: the texts tool on small tables. The header it writes
# compiles to the Shift-JIS bytes (pinned here in hex), and a table it cannot
# turn into Shift-JIS fails with the line named and no header left.
set -uo pipefail
cxx=$1
tool=$(cd "$(dirname "$0")/../.." && pwd)/tools/sjistexts.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

report() {  # report OK WHAT [DETAIL]
  if [[ $1 == 1 ]]; then
    echo "ok $2"
  else
    echo "FAIL $2"
    [[ -n ${3:-} ]] && echo "$3"
    failed=1
  fi
}

# Trail bytes 5Ch (a backslash) and digits after a double-byte character
# must stay what they are inside the literal.
cat >"$work/texts.txt" <<'EOF'
# a comment, then a blank line

kTable "表ソ"
kDigits "例1 2"
kPunctuation "、～－ｶﾅ"
kEscapes "\"q\" \\ \r\n"
kEmpty ""
kLines[] "  データ"
kLines[] ""
kLines[] "x"
EOF
cat >"$work/print.cc" <<'EOF'
#include <cstdio>
#include <cstring>
#include "demo/texts.h"
void Put(const char* name, const char* text, std::size_t size) {
  std::printf("%s", name);
  for (std::size_t i = 0; i < size; ++i) std::printf(" %02X", static_cast<unsigned char>(text[i]));
  std::printf("\n");
}
#define PUT(name) Put(#name, demo::name, sizeof demo::name - 1)
int main() {
  PUT(kTable);
  PUT(kDigits);
  PUT(kPunctuation);
  PUT(kEscapes);
  PUT(kEmpty);
  for (const char* line : demo::kLines) Put("kLines", line, std::strlen(line));
}
EOF
expected='kTable 95 5C 83 5C
kDigits 97 E1 31 20 32
kPunctuation 81 41 81 60 81 7C B6 C5
kEscapes 22 71 22 20 5C 20 0D 0A
kEmpty
kLines 20 20 83 66 81 5B 83 5E
kLines
kLines 78'
if bash "$tool" "$work/texts.txt" demo "$work/include/demo/texts.h" &&
  "$cxx" -std=c++20 -Wall -Wextra -Werror -I"$work/include" "$work/print.cc" -o "$work/print"; then
  got=$("$work/print")
  report "$([[ $got == "$expected" ]] && echo 1)" "texts become their Shift-JIS bytes" \
    "$(diff <(echo "$expected") <(echo "$got"))"
else
  report 0 "texts become their Shift-JIS bytes" "the tool or the compiler failed"
fi

# bad TABLE-LINE MESSAGE: the tool fails on line 2 with MESSAGE, no header.
bad() {
  printf 'kGood "良い"\n%s\n' "$1" >"$work/bad.txt"
  rm -f "$work/bad.h"
  local err status
  err=$(bash "$tool" "$work/bad.txt" demo "$work/bad.h" 2>&1)
  status=$?
  local ok=0
  [[ $status -ne 0 && $err == *"bad.txt:2: $2"* && ! -e $work/bad.h ]] && ok=1
  report $ok "fails on: $1" "status $status: $err"
}
bad 'kEuro "€1"' "a character code page 932 cannot hold"
bad $'kLatin "caf\xe9"' "a character code page 932 cannot hold"
bad 'kTab "a\tb"' "an escape other than"
bad 'kQuote "a"b"' "a quote not written"
bad 'kGood "again"' "kGood is defined before"
bad 'no quotes' 'not NAME "text"'

exit $failed
