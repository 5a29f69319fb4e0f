#!/usr/bin/env bash
# Builds the packages with Debian's hardening flags into build-package/packages/:
# quenrow_<version>_<arch>.deb and the portable quenrow-<version>-linux-<cpu>.tar.gz,
# and checks the .deb with lintian.
# Usage: scripts/package.sh [--test] [extra cmake options...]
#   --test  also install the .deb into a clean Debian 12 root made with
#           debootstrap (needs root and the network) and try the tarball
set -euo pipefail
cd "$(dirname "$0")/.."
test=false
if [ "${1:-}" = "--test" ]; then
    test=true
    shift
fi
./scripts/install-deps.sh --package
build=build-package
# Only read at the first configure of the build folder.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DQUENROW_PACKAGE_TESTS=ON "$@"
cmake --build "$build" -j"$(nproc)"
if [ "$test" = true ]; then
    ctest --test-dir "$build" --output-on-failure --no-tests=error
else
    ctest --test-dir "$build" --output-on-failure --no-tests=error -R 'package_(build|lintian)'
fi
deb=$(ls "$build"/packages/*.deb)
echo "Packages:"
ls -l "$build"/packages/*.deb "$build"/packages/*.tar.gz
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "Installed-Size: $(dpkg-deb -f "$deb" Installed-Size) KiB"
