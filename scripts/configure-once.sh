# Sourced by test.sh and scripts/wine-tests.sh: `configure_once DIR CMAKE-OPTIONS...` configures
# build folder DIR with those options, unless it was configured with exactly these before (the
# build itself reruns CMake when a CMakeLists changes), so a second run rebuilds only what changed.
# A function whose failing steps return their status themselves: it runs inside `stage`.

configure_once() {
  local dir=$1
  shift
  local options="$*"
  if [ -f "$dir/build.ninja" ] && [ "$(cat "$dir/.configured-with" 2>/dev/null)" = "$options" ]; then
    return
  fi
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null || return
  echo "$options" >"$dir/.configured-with"
}
