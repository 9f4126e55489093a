#!/usr/bin/env bash
# The product's cost per process cycle where a host feels it: Ardour 7's headless session
# tool (ardour7-lua) on its dummy backend, one track holding the built VST3 bundle and
# ZamEQ2 (zam-plugins' LV2), only one of the two active at a time. The script alternates
# them in windows (ours, ZamEQ2, then ZamEQ2, ours, ...), reads Ardour's own timing of
# each plug-in insert over a window (the mean µs of its run per cycle), and prints, per
# cycle length, the medians over the windows and their ratio.
#
#   bench-ardour-cycle.sh [--bundle DIR.vst3] [--cores LIST] [--blocks "64 1024"]
#                         [--repeats N] [--seconds S] [--channels 1|2]
#
# --cores: taskset's CPU list for the whole Ardour process (default 2,3); --repeats:
# windows per plug-in and cycle length (default 7); --seconds: each window's length
# (default 3); --channels: the track's inputs (default 1, a guitar's mono track).
# Exit 77 without Ardour or ZamEQ2.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bundle="$root/build/release/vst3/StrumfoldVST3.vst3"
cores="2,3"
blocks="64 1024"
repeats=7
seconds=3
channels=1
while (($#)); do
  case "$1" in
    --bundle) bundle="$2"; shift 2 ;;
    --cores) cores="$2"; shift 2 ;;
    --blocks) blocks="$2"; shift 2 ;;
    --repeats) repeats="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --channels) channels="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
# Numbers reach the Lua script as text: only plain integers pass.
for value in "$repeats" "$seconds" "$channels" $blocks; do
  [[ "$value" =~ ^[0-9]+$ && "$value" -gt 0 ]] || { echo "not a positive whole number: $value" >&2; exit 2; }
done
[[ -d "$bundle" ]] || { echo "no bundle at $bundle (build target StrumfoldVST3 in build/release)" >&2; exit 2; }

lua="$(command -v ardour7-lua || true)"
scanner="$(ls /usr/lib/ardour7/ardour-vst3-scanner 2>/dev/null || true)"
if [[ -z "$lua" || -z "$scanner" ]]; then
  echo "SKIP: Ardour 7 (ardour7-lua, ardour-vst3-scanner) is not installed"
  exit 77
fi
if [[ ! -d /usr/lib/lv2/ZamEQ2.lv2 ]]; then
  echo "SKIP: ZamEQ2 (Debian's zam-plugins) is not installed"
  exit 77
fi

# A throw-away HOME whose ~/.vst3 holds the bundle, indexed by Ardour's own scanner, as
# the session test does (Tests/CorvelExt/VST3Plugin/Bundle/ardour-session.sh).
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../Tests/CorvelExt/VST3Plugin/Bundle/ardour-home.sh"
ardour_home_with_bundle "$work" "$bundle" "$scanner"

cat >"$work/cycle.lua" <<'LUA'
io.stdout:setvbuf("no")
local block = tonumber(os.getenv("CYCLE_BLOCK"))
local repeats = tonumber(os.getenv("CYCLE_REPEATS"))
local seconds = tonumber(os.getenv("CYCLE_SECONDS"))
local channels = tonumber(os.getenv("CYCLE_CHANNELS"))

local function fail(message) print("FAIL: " .. message) os.exit(1) end

local backend = AudioEngine:set_backend("None (Dummy)", "", "")
if backend == nil then fail("no dummy backend") end
backend:set_device_name("Sine Wave 1K, 1/3 Oct")
backend:set_buffer_size(block)
if create_session(os.getenv("CYCLE_SESSION_DIR"), "cycle", 48000) == nil then fail("create_session") end
if Session:get_block_size() ~= block then fail("the engine runs " .. Session:get_block_size() .. " samples a cycle") end
local tracks = Session:new_audio_track(channels, 2, nil, 1, "Guitar", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true, false)
if tracks:size() ~= 1 then fail("new track") end
local track = tracks:front()
track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)

local sides = {
  { label = "ours", proc = ARDOUR.LuaAPI.new_plugin(Session, os.getenv("CYCLE_PLUGIN_NAME"), ARDOUR.PluginType.VST3, "") },
  { label = "ZamEQ2", proc = ARDOUR.LuaAPI.new_plugin(Session, "ZamEQ2", ARDOUR.PluginType.LV2, "") },
}
for i, side in ipairs(sides) do
  if side.proc:isnil() then fail("Ardour does not know " .. side.label) end
  if track:add_processor_by_index(side.proc, i - 1, nil, true) ~= 0 then fail("insert " .. side.label) end
  side.proc:deactivate()
  side.means, side.mins = {}, {}
end

-- One window: the side alone active, a second to settle, then Ardour's statistics of its
-- insert over the window: the mean and the least µs of a cycle's run.
local function window(side)
  side.proc:activate()
  sleep(1)
  local insert = side.proc:to_insert()
  insert:clear_stats()
  sleep(seconds)
  local ok, stats = insert:get_stats(0, 0, 0, 0)
  side.proc:deactivate()
  if not ok then fail("no statistics for " .. side.label) end
  table.insert(side.means, stats[3])
  table.insert(side.mins, stats[1])
  print(string.format("window %d %s: mean %.2f us, least %d us, most %d us", #side.means, side.label, stats[3],
                      stats[1], stats[2]))
end

for r = 1, repeats do
  if r % 2 == 1 then window(sides[1]) window(sides[2]) else window(sides[2]) window(sides[1]) end
end

local function median(values)
  local sorted = {}
  for i, v in ipairs(values) do sorted[i] = v end
  table.sort(sorted)
  local n = #sorted
  if n % 2 == 1 then return sorted[(n + 1) / 2] end
  return (sorted[n / 2] + sorted[n / 2 + 1]) / 2
end

local ours, theirs = median(sides[1].means), median(sides[2].means)
print(string.format("ROW %d %.2f %.2f %.2f %.2f %.3f", block, ours, theirs, median(sides[1].mins),
                    median(sides[2].mins), theirs > 0 and ours / theirs or 0))
close_session()
LUA

echo "plug-in: $name ($bundle); ZamEQ2; $channels-channel track; cores $cores; $repeats windows of $seconds s per side"
rows=()
for block in $blocks; do
  log="$work/cycle-$block.log"
  CYCLE_SESSION_DIR="$work/session-$block" CYCLE_PLUGIN_NAME="$name" CYCLE_BLOCK="$block" \
    CYCLE_REPEATS="$repeats" CYCLE_SECONDS="$seconds" CYCLE_CHANNELS="$channels" \
    timeout -s KILL $(( 60 + repeats * 2 * (seconds + 2) )) taskset -c "$cores" "$lua" "$work/cycle.lua" >"$log" 2>&1
  grep -E "^(window|FAIL)" "$log" | sed "s/^/$block samples: /"
  row="$(grep "^ROW " "$log")" || { echo "FAIL: no result at $block samples"; tail -n 20 "$log"; exit 1; }
  rows+=("$row")
done

echo
printf "%-8s %14s %14s %14s %14s %8s\n" "samples" "ours_us" "zameq2_us" "ours_least_us" "zam_least_us" "x_zameq2"
for row in "${rows[@]}"; do
  read -r _ block ours theirs oursLeast theirsLeast ratio <<<"$row"
  printf "%-8s %14s %14s %14s %14s %8s\n" "$block" "$ours" "$theirs" "$oursLeast" "$theirsLeast" "$ratio"
done
