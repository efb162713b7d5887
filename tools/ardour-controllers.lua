-- ardour7-lua ardour-controllers.lua SCRIPTS SESSION_DIR NAME LABEL=VALUE ...
-- Loads a saved session, sets the input parameters of the instrument on the track "Synth" whose
-- label is exactly LABEL to VALUE (normalised 0..1, mapped onto the parameter's range as Ardour
-- gives it), reads them back and saves the session. SCRIPTS is the folder of the shared host
-- scripts (common.lua).
local here, dir, name = arg[1], arg[2], arg[3]
dofile (here .. "/common.lua")

local s = load_session (dir, name)
assert (s, "load_session failed")
local proc = instrument (synth_route ())
local params = input_params (proc)

local wanted = {}
for i = 4, #arg do
	local label, value = string.match (arg[i], "^(.-)=([^=]+)$")
	assert (label and value, "not LABEL=VALUE: " .. arg[i])
	local found = nil
	for _, p in ipairs (params) do
		if p.label == label then found = p break end
	end
	if found == nil then
		print ("MISSING " .. label)
	else
		local plain = found.lower + tonumber (value) * (found.upper - found.lower)
		ARDOUR.LuaAPI.set_processor_param (proc, found.n, plain)
		wanted[#wanted + 1] = { p = found, plain = plain }
	end
end
sleep (0.5)
for _, w in ipairs (wanted) do
	print (string.format ("SET '%s' n=%d to %.6g [%g..%g] reads %.6g", w.p.label, w.p.n, w.plain, w.p.lower,
	                      w.p.upper, ARDOUR.LuaAPI.get_processor_param (proc, w.p.n)))
end
Session:save_state ("", false, false, false, false, false)
print ("SAVED")
close_session ()
