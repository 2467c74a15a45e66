#!/usr/bin/env bash
# Installs the Debian packages that building, testing and previewing need,
# and the npm packages that package-lock.json pins.
# Does nothing when they are all present; runs apt-get update once, and only
# when something is missing. Without root it prints the command and stops.
set -euo pipefail

packages=(
  make cmake clang libclang-rt-14-dev g++-multilib
  googletest libgtest-dev libbenchmark-dev
  libcairo2-dev libpango1.0-dev libfontconfig-dev libdeflate-dev zlib1g-dev libjpeg-dev pkg-config fonts-dejavu-core
  fonts-dejavu-extra fonts-wqy-microhei fonts-lohit-deva python3-fonttools python3-pil
  librsvg2-bin poppler-utils chromium
  libcpp-httplib-dev nlohmann-json3-dev chromium-driver python3-selenium
  libpolyclipping-dev
  binutils file dpkg-dev qemu-user
  locales man-db groff-base
  emscripten binaryen
  libsvgpp-dev libboost-dev inkscape python3-lxml python3-cssselect python3-numpy python3-pil xvfb
)
# node and npm may come from elsewhere than Debian; Debian's are installed
# only where there is none.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
# valgrind runs 32-bit programs only with the symbols of the 32-bit loader,
# which come with the i386 architecture.
[ "${PATHTEST_WANT_VALGRIND:-0}" = 1 ] && packages+=(valgrind libc6-dbg:i386)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done

# The page's JavaScript packages and the tests' compiler and bundlers,
# exactly as the lockfile pins them; again only when they are not there yet.
install_npm_packages() {
  local root
  root=$(cd "$(dirname "$0")/.." && pwd)
  if [ ! -f "$root/node_modules/.package-lock.json" ] ||
     ! cmp -s "$root/package-lock.json" "$root/node_modules/.pathtest-lock"; then
    echo "pathtest: installing the page's npm packages" >&2
    (cd "$root" && npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.pathtest-lock)
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  install_npm_packages
  exit 0
fi

arch=""
case " ${missing[*]} " in
  *:i386*) dpkg --print-foreign-architectures | grep -qx i386 || arch="dpkg --add-architecture i386 && " ;;
esac
cmd="${arch}apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "pathtest: missing Debian packages: ${missing[*]}" >&2
  echo "Run as root:  $cmd" >&2
  exit 1
fi
echo "pathtest: installing ${missing[*]}" >&2
[ -n "$arch" ] && dpkg --add-architecture i386
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
install_npm_packages
