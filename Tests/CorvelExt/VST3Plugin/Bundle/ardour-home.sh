# Sourced by the scripts that run Ardour on the bundle. ardour_home_with_bundle WORK BUNDLE
# SCANNER makes a throw-away HOME under WORK whose ~/.vst3 holds a copy of BUNDLE, indexed by
# Ardour's own scanner, and sets `installed` (the copy) and `name` (the class Ardour's cache
# lists). Exits with a FAIL line when the scanner refuses the bundle.
ardour_home_with_bundle() {
  local work="$1" bundle="$2" scanner="$3"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
  export XDG_DATA_HOME="$work/home/.local/share"
  mkdir -p "$HOME/.vst3" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
  # Keeping the build's times: Ardour takes a cache written within the second of the
  # module's own time for stale and scans again, which its session tools do not do.
  cp -a "$bundle" "$HOME/.vst3/"
  installed="$HOME/.vst3/$(basename "$bundle")"

  # A bundle linked a moment ago would give a cache written within that same second: wait
  # until the module is two seconds old, whatever machine and build order brought it here.
  local module age
  module="$(find "$installed" -name '*.so' -print -quit)"
  if [[ -n "$module" ]]; then
    age=$(( $(date +%s) - $(stat -c %Y "$module") ))
    (( age < 2 )) && sleep $(( 2 - age ))
  fi

  # Ardour's session tools only discover new plug-ins; its scanner fills the cache they read.
  LD_LIBRARY_PATH="$(dirname "$scanner")" timeout -s KILL 60 "$scanner" -q "$installed" ||
    { echo "FAIL: the scanner refused the bundle"; exit 1; }

  name="$(python3 - "$XDG_CACHE_HOME" <<'PY'
import glob, sys
import xml.etree.ElementTree as ET
for path in glob.glob(sys.argv[1] + "/ardour*/vst/*.v3i"):
    for info in ET.parse(path).getroot().iter("VST3Info"):
        print(info.get("name"))
PY
)"
  [[ -n "$name" ]] || { echo "FAIL: no class in Ardour's cache"; exit 1; }
}
