#!/usr/bin/env bash
# Checks that the tree's own C and C++ sources are formatted as .clang-format says, with Debian's
# clang-format (scripts/install-deps.sh installs it). Lists the files that are not and exits 1;
# `scripts/check-format.sh --fix` formats them in place instead.
#
# Not checked: what the project does not write by hand. The SOAP service definition is the code
# generator's input language, not C++; the R reference fixtures are written by their R scripts; other
# generated code lives in the build folders and third-party sources outside the tree, so neither
# is among the tracked files.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null; then
  echo "check-format: $clang_format is not installed (Debian package clang-format)" >&2
  exit 2
fi
excluded='^(contract/orva_service\.h|tests/core/fixtures/[^/]*\.h)$'
mapfile -t files < <(git ls-files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' | grep -Ev "$excluded")
if [ "${1:-}" = "--fix" ]; then
  "$clang_format" -i --style=file "${files[@]}"
  exit 0
fi
# One run over every file: clang-format names each place that differs ("FILE:LINE:COL: error").
mapfile -t unformatted < <("$clang_format" --style=file --dry-run --Werror "${files[@]}" 2>&1 |
                           sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "check-format: ${#unformatted[@]} of ${#files[@]} files differ from .clang-format" \
       "(scripts/check-format.sh --fix formats them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted as .clang-format says"
