-- A session for the editor test (see ardour-editor.py), made by ardour7-lua: the
-- plug-in on a stereo track on the dummy backend, saved. Prints PASS at the end.
--
-- Environment: CORVEL_SESSION_DIR, CORVEL_PLUGIN_NAME (the class name).

io.stdout:setvbuf("no")

local dir = assert(os.getenv("CORVEL_SESSION_DIR"), "CORVEL_SESSION_DIR")
local pluginName = assert(os.getenv("CORVEL_PLUGIN_NAME"), "CORVEL_PLUGIN_NAME")

local function check(condition, message)
  if not condition then
    print("FAIL: " .. message)
    os.exit(1)
  end
end

check(AudioEngine:set_backend("None (Dummy)", "", "") ~= nil, "no dummy backend")
check(create_session(dir, "corvel", 48000) ~= nil, "create_session")
local tracks = Session:new_audio_track(2, 2, nil, 1, "Guitar", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true, false)
check(tracks:size() == 1, "new track")
local proc = ARDOUR.LuaAPI.new_plugin(Session, pluginName, ARDOUR.PluginType.VST3, "")
check(not proc:isnil(), "Ardour does not know the VST3 plug-in " .. pluginName)
check(tracks:front():add_processor_by_index(proc, 0, nil, true) == 0, "insert the plug-in")
Session:save_state("", false, false, false, false, false)
close_session()
print("PASS")
