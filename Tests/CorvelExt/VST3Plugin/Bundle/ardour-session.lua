-- Headless Ardour session with the plug-in, run twice by ardour7-lua (see
-- ardour-session.sh). Phase "create": a session on the dummy backend, the plug-in on a
-- stereo track, a sine through it (Volume must change its level), parameters set, saved.
-- Phase "reopen": the saved session loaded again, the values and the level checked.
-- Two processes, because Ardour 7's session tool crashes when it loads a session after
-- closing one (its engine restart touches the closed session's process graph).
-- Prints PASS at the end; exits non-zero on the first failed check.
--
-- Environment: CORVEL_SESSION_DIR, CORVEL_PLUGIN_NAME (the class name),
-- CORVEL_SESSION_PHASE ("create" or "reopen").

io.stdout:setvbuf("no")

local dir = assert(os.getenv("CORVEL_SESSION_DIR"), "CORVEL_SESSION_DIR")
local pluginName = assert(os.getenv("CORVEL_PLUGIN_NAME"), "CORVEL_PLUGIN_NAME")
local phase = assert(os.getenv("CORVEL_SESSION_PHASE"), "CORVEL_SESSION_PHASE")
local sessionName = "corvel"
local trackName = "Guitar"

local function fail(message)
  print("FAIL: " .. message)
  os.exit(1)
end

local function check(condition, message)
  if not condition then fail(message) end
end

-- Parameter index by label; Ardour numbers the plug-in's parameters from 0.
local function parameterIndex(proc, label)
  local plugin = proc:to_insert():plugin(0)
  for i = 0, plugin:parameter_count() - 1 do
    if plugin:parameter_label(i) == label then return i end
  end
  fail("no parameter " .. label)
end

local function getParam(proc, label)
  return ARDOUR.LuaAPI.get_processor_param(proc, parameterIndex(proc, label))
end

local function setParam(proc, label, value)
  check(ARDOUR.LuaAPI.set_processor_param(proc, parameterIndex(proc, label), value), "set " .. label)
end

-- The level of the track's first audio channel in dBFS, from the peak meter after the
-- plug-in, once the engine ran. The plug-in's MIDI ports put MIDI streams first.
local function level(track)
  sleep(1)
  local meter = track:peak_meter()
  meter:reset_max()
  sleep(1)
  return meter:meter_level(meter:input_streams():n_midi(), ARDOUR.MeterType.MeterPeak)
end

local backend = AudioEngine:set_backend("None (Dummy)", "", "")
check(backend ~= nil, "no dummy backend")
-- A 1 kHz sine on the dummy backend's capture ports.
backend:set_device_name("Sine Wave 1K, 1/3 Oct")

local settings = { Volume = 5, Brightness = 40, Gain = -6, Tone = 3 }
-- The level at Volume 5 with the settings above, kept for the reopened session.
local levelFile = dir .. "/corvel-level.txt"

if phase == "create" then
  check(create_session(dir, sessionName, 48000) ~= nil, "create_session")
  local tracks = Session:new_audio_track(2, 2, nil, 1, trackName, ARDOUR.PresentationInfo.max_order,
                                         ARDOUR.TrackMode.Normal, true, false)
  check(tracks:size() == 1, "new track")
  local track = tracks:front()
  track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)

  local proc = ARDOUR.LuaAPI.new_plugin(Session, pluginName, ARDOUR.PluginType.VST3, "")
  check(not proc:isnil(), "Ardour does not know the VST3 plug-in " .. pluginName)
  check(track:add_processor_by_index(proc, 0, nil, true) == 0, "insert the plug-in")
  print("plug-in parameters seen by Ardour: " .. proc:to_insert():plugin(0):parameter_count())

  -- Audio runs through it: halving Volume takes about 12 dB off the output.
  setParam(proc, "Volume", 10)
  local loud = level(track)
  setParam(proc, "Volume", 5)
  local soft = level(track)
  print(string.format("level at Volume 10: %.2f dBFS, at Volume 5: %.2f dBFS", loud, soft))
  check(loud > -60, "no signal came through the plug-in")
  check(soft - loud < -11 and soft - loud > -14, "Volume 5 does not lower the level by about 12 dB")

  for label, value in pairs(settings) do setParam(proc, label, value) end
  for label, value in pairs(settings) do
    local now = getParam(proc, label)
    check(math.abs(now - value) < 1e-3, label .. " reads " .. now .. " before saving")
  end
  local kept = level(track)
  check(Session:save_state("", false, false, false, false, false) == 0, "save")
  local file = assert(io.open(levelFile, "w"))
  file:write(string.format("%.6f\n", kept))
  file:close()
  print(string.format("saved with level %.2f dBFS", kept))
  close_session()
elseif phase == "reopen" then
  check(load_session(dir, sessionName) ~= nil, "load_session")
  local track = Session:route_by_name(trackName)
  check(not track:isnil(), "track lost")
  local proc = track:nth_plugin(0)
  check(not proc:isnil(), "plug-in lost")
  for label, value in pairs(settings) do
    local now = getParam(proc, label)
    print(string.format("after reopening: %s = %.4f (saved %.4f)", label, now, value))
    check(math.abs(now - value) < 1e-3, label .. " not kept")
  end
  local file = assert(io.open(levelFile, "r"))
  local saved = tonumber(file:read("l"))
  file:close()
  local now = level(track)
  print(string.format("level after reopening: %.2f dBFS (saved %.2f)", now, saved))
  check(math.abs(now - saved) < 0.5, "the reopened plug-in does not sound as saved")
  close_session()
else
  fail("unknown phase " .. phase)
end
print("PASS")
