#!/usr/bin/env bash
# Builds the stripped release build and its Debian package (build-package/tavrune-blocks_*.deb), then
# checks the package (tests/packaging/check-deb.sh). Installs the packaging tools when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh dpkg-dev fakeroot lintian desktop-file-utils appstream
jobs=$(nproc)

cmake --preset package -G Ninja >/dev/null
cmake --build build-package -j "$jobs"
rm -f build-package/tavrune-blocks_*.deb
(cd build-package && cpack -G DEB >/dev/null)
deb=$(ls build-package/tavrune-blocks_*.deb)
echo "Built $deb"
bash tests/packaging/check-deb.sh "$deb"
