#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks the installed tree as a program author
# would use it (check_tree.sh).
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2

prefix=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/vardle-install-XXXXXX")")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
bash "$source/tests/install/check_tree.sh" "$prefix"
