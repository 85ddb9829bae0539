#!/usr/bin/env bash
# Fails, listing file:line:text, when a name or message text borrowed from another engine
# shows up again in the code, the content or the docs. Our platform keeps its own
# vocabulary; a borrowed name tends to come back through copy-and-paste, so every file is
# scanned, not only the ones a change touched.
#
# Usage: vocabulary_check.sh SOURCE_ROOT
#        vocabulary_check.sh --self-test   (checks the checker on a planted tree)
set -euo pipefail

# A throw-away tree with one planted hit per kind of entry, a near miss per kind, a binary
# file and a copy of this script: the check must list exactly the planted lines, both as a
# plain folder and as a git checkout (where ignored files are left out and files not yet
# added are still scanned).
self_tmp=""
self_test() {
  self_tmp="$(mktemp -d)"
  trap 'rm -rf "$self_tmp"' EXIT
  local t="$self_tmp"
  mkdir -p "$t"/{src,app,tests,bench,content/scenes,docs,elsewhere}
  cp "${BASH_SOURCE[0]}" "$t/tests/vocabulary_check.sh"
  # The planted names are pieced together so that this file itself reads clean.
  local lu="late""Update" fu="fixed""Update" mc="Main""Camera" nr="has no ""receiver!" si="Stand-in"" for the motor"
  printf 'void tick();\nvoid %s();\nint updates;  // void updated()\n' "$lu" >"$t/src/a.cpp"
  printf '{"tag": "%s"}\n{"tag": "%ss"}\n' "$mc" "$mc" >"$t/content/scenes/s.json"
  printf 'obj.sendMessage("X") %s\nRigidbodyish\n' "$nr" >"$t/bench/b.cpp"
  printf '%s\nstanding in for the motor\n' "$si" >"$t/docs/d.md"
  printf 'void update() {}\n' >"$t/elsewhere/e.cpp"  # outside the scanned areas
  printf 'README\n' >"$t/README.md"
  printf '\0\1%s\n' "$lu" >"$t/app/blob.bin"
  local expected
  expected="$(printf '%s\n' "src/a.cpp:2:void $lu();" "content/scenes/s.json:1:{\"tag\": \"$mc\"}" \
    "bench/b.cpp:1:obj.sendMessage(\"X\") $nr" "docs/d.md:1:$si" | sort)"
  expect_planted() {
    local out status=0
    out="$(bash "${BASH_SOURCE[0]}" "$t")" || status=$?
    if [[ $status -ne 1 || "$(grep -v '^Borrowed' <<<"$out" | sort)" != "$expected" ]]; then
      printf 'self-test (%s): planted tree gave status %s and\n%s\n' "$1" "$status" "$out" >&2
      exit 1
    fi
  }
  expect_planted "plain folder"
  if command -v git >/dev/null 2>&1; then
    git -C "$t" init -q
    printf '/src/gen.cpp\n' >"$t/.gitignore"
    printf 'void %s();\n' "$fu" >"$t/src/gen.cpp"
    git -C "$t" add content bench docs README.md
    expect_planted "git checkout"
  fi
  rm "$t/src/a.cpp" "$t/content/scenes/s.json" "$t/bench/b.cpp" "$t/docs/d.md"
  local out status=0
  out="$(bash "${BASH_SOURCE[0]}" "$t")" || status=$?
  if [[ $status -ne 0 ]]; then
    printf 'self-test: clean tree gave status %s and\n%s\n' "$status" "$out" >&2
    exit 1
  fi
  echo "self-test passed"
}

if [[ "${1:-}" == "--self-test" ]]; then
  self_test
  exit 0
fi

root="${1:?usage: vocabulary_check.sh SOURCE_ROOT}"
cd "$root"

# This file holds the pattern, so it is the one file never scanned.
self="tests/vocabulary_check.sh"
areas=(src app tests bench content docs README.md)

# The names are split across adjacent quotes so that this file itself reads clean.
pattern='\b(late''Update|fixed''Update|on''Trigger(Enter|Stay|Exit)|on''Collision(Enter|Stay|Exit)|on''Application(Pause|Focus|Quit)|on''Became(Visible|Invisible)|on''WillRender|on''RenderImage|onGui|NavMesh''Agent|Rigid''body|RenderingPath|renderQueue)\b'
pattern+='|"(GameObject|Untagged|MainCamera|TransparentFX|Ignore Raycast|Water|UI|Default-Diffuse|Font Material|VertexLit|Unlit/Texture|Particles/Additive|Particles/Alpha Blended|GUI/Text Shader|Transparent/Cutout/Diffuse|Diffuse)"'
pattern+='|has no ''receiver!|couldn.t be started ''because|can only be in ''one layer|Trying to ''Invoke|[Ss]tand-ins? ''for the'
pattern+='|\bvoid update\(\)'

# Files the repository knows about, new ones not yet added included; build output is
# ignored. Outside a git checkout (an unpacked source archive) every file is taken.
list_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard -- "${areas[@]}"
  else
    local present=()
    for a in "${areas[@]}"; do [[ -e "$a" ]] && present+=("$a"); done
    find "${present[@]}" -type f -print0
  fi
}

files=()
while IFS= read -r -d '' f; do
  [[ "$f" == "$self" || ! -f "$f" ]] && continue
  files+=("$f")
done < <(list_files)

if [[ ${#files[@]} -eq 0 ]]; then
  echo "vocabulary check: no files found under $root" >&2
  exit 2
fi

# -I skips binary files (images, sounds); grep exits 1 when nothing matched.
status=0
hits="$(grep -I -n -H -E -e "$pattern" -- "${files[@]}")" || status=$?
if [[ $status -gt 1 ]]; then
  echo "vocabulary check: grep failed (status $status)" >&2
  exit 2
fi
if [[ -n "$hits" ]]; then
  echo "Borrowed engine names or texts found ($(printf '%s\n' "$hits" | wc -l) lines):"
  printf '%s\n' "$hits"
  exit 1
fi
echo "vocabulary check: ${#files[@]} files clean"
