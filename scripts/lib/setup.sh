# Shared set-up of scripts/test and scripts/play: installs the Debian packages the
# build needs (only those that are missing) and configures a CMake preset.
# Sourced, not run.

HEX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

HEX_PACKAGES=(
  g++ clang clang-format-14 cmake ninja-build pkg-config make
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  zlib1g-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libcpp-httplib-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libglm-dev
  fontconfig libfontconfig-dev fonts-wqy-microhei libgettextpo-dev gettext
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libclang-rt-14-dev
  libpqxx-dev postgresql
)

# scripts/package: the checks of the desktop entry and the metadata, and dpkg-shlibdeps.
HEX_PACKAGING_PACKAGES=(desktop-file-utils appstream dpkg-dev file)

hex_install_packages() {
  local missing=()
  local pkg
  for pkg in "${HEX_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "==> installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}


hex_build_dir() {
  case "$1" in
    release) echo "$HEX_ROOT/build" ;;
    *) echo "$HEX_ROOT/build-$1" ;;
  esac
}
