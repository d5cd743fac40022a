#!/usr/bin/env bash
# Fails when a source file includes a header of a layer it may not use, and
# names each such line. The layers, each using only those below it and
# itself (docs/ARCHITECTURE.md):
#   vemora/       the framework headers: nothing of ours outside vemora/
#   core/         vemora/
#   metric/       vemora/ only: plug-ins reach the host through the framework
#   graphio/      vemora/, core/: graph files know no plug-in and no analysis
#   analysis/     vemora/, core/, graphio/
#   cli/, python/ the faces: graphio/ and analysis/, never vemora/ or core/
#   distributed/  vemora/, core/, metric/, graphio/, analysis/
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [vemora]="vemora"
  [core]="vemora core"
  [metric]="vemora metric"
  [graphio]="vemora core graphio"
  [analysis]="vemora core graphio analysis"
  [cli]="graphio analysis cli"
  [python]="graphio analysis python"
  [distributed]="vemora core metric graphio analysis distributed"
)
ours="vemora|core|metric|graphio|analysis|cli|python|distributed|tests|bench|fuzz"

faults=0
for layer in "${!allowed[@]}"; do
  [ -d "$layer" ] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    target=$(sed -nE "s@^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($ours)/.*@\1@p" <<<"${rest#*:}")
    [ -n "$target" ] || continue
    if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      echo "$file:$line: $layer/ may not include $target/: ${rest#*:}"
      faults=$((faults + 1))
    fi
  done < <(git ls-files "$layer" | grep -E '\.(h|cpp|cxx)$' | xargs -r grep -nHE '^[[:space:]]*#[[:space:]]*include')
done
if [ "$faults" -gt 0 ]; then
  echo "layers: $faults includes against the layers"
  exit 1
fi
echo "layers: every include keeps to its layer"
