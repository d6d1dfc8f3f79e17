-- wrk script: every thread plays its own player, read from a file of
-- "UNIQUE_ID USER_ID" lines (thread n takes line n, round again when there
-- are fewer lines), logs in, then asks for the equipment list with the session
-- cookie it got, and logs in again every `relogin` requests.
-- usage: wrk ... -s players.lua URL -- PLAYERS_FILE [RELOGIN]

local base = "/vtx-api-0.0.1-SNAPSHOT"
local threads = 0
local uniqueId, userId, relogin
local cookie = nil
local sent = 0

function setup(thread)
  threads = threads + 1
  thread:set("index", threads)
end

function init(args)
  local lines = {}
  for line in io.lines(args[1]) do
    local u, p = string.match(line, "^(%S+) (%S+)$")
    if u then lines[#lines + 1] = { u, p } end
  end
  local mine = lines[((index or 1) - 1) % #lines + 1]
  uniqueId, userId = mine[1], mine[2]
  relogin = tonumber(args[2] or "1")
end

local function login()
  local body = string.format('{"uniqueId":"%s","userId":"%s"}', uniqueId, userId)
  return wrk.format("POST", base .. "/user/login", { ["Content-Type"] = "application/json" }, body)
end

function request()
  sent = sent + 1
  if cookie == nil or sent % (relogin + 1) == 1 then
    return login()
  end
  return wrk.format("GET", base .. "/equip/list", { ["Cookie"] = cookie }, nil)
end

function response(status, headers, body)
  local set = headers["Set-Cookie"]
  if set ~= nil then
    cookie = string.match(set, "(JSESSIONID=[^;]+)")
  end
end
