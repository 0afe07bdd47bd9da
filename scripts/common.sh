# Shared by the scripts in this folder: configure and build one CMake preset.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

build_preset() {
  local preset="$1"
  shift
  cmake --preset "$preset" -S "$root" -DBOLTFALL_WERROR=ON "$@" >/dev/null
  cmake --build "$root/build/$preset" --parallel "$(nproc)"
}
