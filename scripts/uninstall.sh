#!/usr/bin/env bash
# Removes an installed game by the manifest `cmake --install` wrote, and then every folder the
# removal left empty (the art, sound and font folders, an icon size folder nothing else uses),
# so nothing of the game stays behind. The saves are never touched: they live elsewhere.
#   bash scripts/uninstall.sh [build/release/install_manifest.txt]
set -euo pipefail
manifest="${1:-build/release/install_manifest.txt}"
[ -f "$manifest" ] || { echo "uninstall: no manifest at '$manifest' (run cmake --install first)" >&2; exit 1; }
sudo=()
# A system-wide install needs root to remove, as it needed root to install.
while IFS= read -r f || [ -n "$f" ]; do
  [ -e "$f" ] || [ -L "$f" ] || continue
  if [ ! -w "$(dirname "$f")" ] && [ "$(id -u)" != 0 ]; then sudo=(sudo); break; fi
done <"$manifest"
while IFS= read -r f || [ -n "$f" ]; do
  [ -n "$f" ] || continue
  "${sudo[@]}" rm -f -- "$f"
done <"$manifest"
# Deepest folders first; a folder that still holds anything (another program's icons) stays,
# and so does the install prefix (the folder all the files share) and everything above it.
prefix=$(awk -F/ 'NF { n = NF - 1; for (i = 1; i <= n; i++) p[i] = $i; if (!seen++) { m = n; for (i = 1; i <= m; i++) c[i] = p[i] }
                       else { for (i = 1; i <= m && i <= n && c[i] == p[i]; i++); m = i - 1 } }
                 END { out = ""; for (i = 2; i <= m; i++) out = out "/" c[i]; print (out == "" ? "/" : out) }' "$manifest")
while IFS= read -r f || [ -n "$f" ]; do
  [ -n "$f" ] && dirname -- "$f"
done <"$manifest" | sort -u -r | while IFS= read -r dir; do
  while [ "$dir" != "$prefix" ] && [ "${dir#"$prefix"/}" != "$dir" ] && [ -d "$dir" ] && [ -z "$(ls -A -- "$dir")" ]; do
    "${sudo[@]}" rmdir -- "$dir" || break
    dir=$(dirname -- "$dir")
  done
done
echo "removed the $(grep -c . "$manifest") files of $manifest"
