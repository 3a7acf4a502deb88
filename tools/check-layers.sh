#!/usr/bin/env bash
# check-layers.sh [SRC]: lists what each directory of SRC (default: the
# repository's src/) includes, module by module, and fails on an include
# that runs against the layers below.
set -euo pipefail

# The layers, lowest first. A module includes from its own line and the
# lines above it, never from a line below.
layers=(
  "platform"
  "xreal"
  "floating realconv"
  "stderr ibmscree"
  "mygrapha"
  "graphxy"
  "probpaper hardcpts"
  "stats"
  "zentavio"
)

# Programs of their own: PROGRAM: the only modules it includes.
programs=(
  "zentagen: platform"
  "zentaprep: platform"
)

# The platform's rooms use each other freely (the run-time system flushes
# the console, the console registers its end with the run-time system), but
# some rooms only some may enter: ROOM: the directories that may include
# from it (besides the room itself). ROOM/* stands for each directory in ROOM.
rooms=(
  # A display backend is reached only through platform/display/backends.def.
  "platform/display/*:"
  # SDL stays behind the window and the speaker.
  "platform/sdl: platform/display/window platform/devices"
)

src=${1:-"$(cd "$(dirname "$0")/.." && pwd)/src"}
src=${src%/}

declare -A rank allowed
for i in "${!layers[@]}"; do
  for m in ${layers[$i]}; do rank[$m]=$i; done
done
for p in "${programs[@]}"; do
  rank[${p%%:*}]=program
  read -ra modules <<<"${p#*:}"
  allowed[${p%%:*}]=" ${modules[*]} "
done

include='#[[:space:]]*include[[:space:]]*["<]([^">]+)[">]'

failures=0
fail() {
  echo "  $1"
  failures=$((failures + 1))
}

# The room of an included path, or "" when it is in none.
room_of() {
  local path=$1 rule pattern base rest
  for rule in "${rooms[@]}"; do
    pattern=${rule%%:*}
    if [[ $pattern == */\* ]]; then
      base=${pattern%/\*}
      rest=${path#"$base"/}
      if [[ $rest != "$path" && $rest == */* ]]; then
        echo "$base/${rest%%/*}"
        return
      fi
    elif [[ $path == "$pattern"/* ]]; then
      echo "$pattern"
      return
    fi
  done
}

# The directories besides itself that may enter a room.
room_guests() {
  local room=$1 rule pattern
  for rule in "${rooms[@]}"; do
    pattern=${rule%%:*}
    if [[ $pattern == "$room" || ($pattern == */\* && ${room%/*} == "${pattern%/\*}") ]]; then
      echo "${rule#*:}"
      return
    fi
  done
}

within() {  # DIR is ROOM or inside it
  [[ $1 == "$2" || $1 == "$2"/* ]]
}

# May `from` (a module) include from `to` (a module)?
may_include() {
  local from=$1 to=$2
  [[ $from == "$to" ]] && return 0
  if [[ ${rank[$from]} == program ]]; then
    [[ ${allowed[$from]} == *" $to "* ]]
    return
  fi
  [[ ${rank[$to]} != program && ${rank[$to]} -le ${rank[$from]} ]]
}

for dir in "$src"/*/; do
  module=$(basename "$dir")
  if [[ -z ${rank[$module]:-} ]]; then
    echo "$module: not in the layer table of tools/check-layers.sh"
    failures=$((failures + 1))
    continue
  fi
  uses=()
  problems=()
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    text=${rest#*:}
    [[ $text =~ $include ]] || continue
    path=${BASH_REMATCH[1]}
    [[ $path == */* ]] || continue
    to=${path%%/*}
    [[ -n ${rank[$to]:-} || -d $src/$to ]] || continue  # a system header
    where="${file#"$src"/}:$line"
    [[ " ${uses[*]} " == *" $to "* ]] || uses+=("$to")
    if [[ -z ${rank[$to]:-} ]]; then
      problems+=("$where: $path: $to is not in the layer table")
    elif ! may_include "$module" "$to"; then
      if [[ ${rank[$module]} == program ]]; then
        problems+=("$where: $path: the program $module includes only from$(printf ' %s' ${allowed[$module]})")
      elif [[ ${rank[$to]} == program ]]; then
        problems+=("$where: $path: $to is a program of its own")
      else
        problems+=("$where: $path: $to is above $module")
      fi
    fi
    room=$(room_of "$path")
    if [[ -n $room ]]; then
      from=$(dirname "${file#"$src"/}")
      ok=0
      within "$from" "$room" && ok=1
      for guest in $(room_guests "$room"); do
        within "$from" "$guest" && ok=1
      done
      [[ $ok == 1 ]] || problems+=("$where: $path: $room is not open to $from")
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$dir" || true)
  sorted=$(printf '%s\n' "${uses[@]}" | grep -vx "$module" | sort | paste -sd' ' || true)
  echo "$module: ${sorted:-(nothing)}"
  for p in "${problems[@]}"; do fail "$p"; done
done

if [[ $failures -gt 0 ]]; then
  echo "check-layers: $failures include(s) against the layers"
  exit 1
fi
