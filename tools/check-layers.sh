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
  "printout"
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
  "zentaprint: platform printout"
)

# The platform's rooms in layers of their own, lowest first: a room includes
# from its own line and the lines above it. ROOM/* stands for each directory
# in ROOM (the display backends sit above the rooms they show). Files of
# platform/ itself are on the first line.
platform_layers=(
  "files runtime sdl pdf picture"
  "text"
  "console"
  "devices"
  "display"
  "input"
  "screen"
  "display/* reset"
)

# Some rooms only some may enter: ROOM: the directories that may include
# from it (besides the room itself).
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

# The line of platform_layers a directory inside platform/ (a path such as
# display/window or screen, "" for platform/ itself) is on, or "" when the
# table has none for it; a ROOM/* before ROOM, being the narrower.
platform_rank() {
  local dir=$1 i r line pass
  [[ -z $dir ]] && { echo 0; return 0; }
  for pass in wide plain; do
    for i in "${!platform_layers[@]}"; do
      read -ra line <<<"${platform_layers[$i]}"
      for r in "${line[@]}"; do
        if [[ $pass == wide && $r == */\* && $dir == "${r%/\*}"/* ]] ||
          [[ $pass == plain && $r != */\* && ($dir == "$r" || $dir == "$r"/*) ]]; then
          echo "$i"
          return 0
        fi
      done
    done
  done
  return 0
}

# The room of a directory inside platform/, as platform_layers names it.
platform_room() {
  local dir=$1 r line rest
  read -ra line <<<"${platform_layers[*]}"
  for r in "${line[@]}"; do
    if [[ $r == */\* && $dir == "${r%/\*}"/* ]]; then
      rest=${dir#"${r%/\*}"/}
      echo "${r%/\*}/${rest%%/*}"
      return 0
    fi
  done
  echo "${dir%%/*}"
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
    if [[ $module == platform && $to == platform ]]; then
      from=$(dirname "${file#"$src"/platform/}")
      [[ $from == . ]] && from=
      into=$(dirname "${path#platform/}")
      [[ $into == . ]] && into=
      from_rank=$(platform_rank "$from")
      into_rank=$(platform_rank "$into")
      if [[ -z $into_rank ]]; then
        problems+=("$where: $path: platform/$(platform_room "$into") is not in the platform's layers")
      elif [[ -z $from_rank ]]; then
        problems+=("$where: $path: platform/$(platform_room "$from") is not in the platform's layers")
      elif [[ $into_rank -gt $from_rank ]]; then
        problems+=("$where: $path: platform/$(platform_room "$into") is above platform/$(platform_room "$from")")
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
