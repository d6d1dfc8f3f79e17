-- wrk script: each thread logs in, then asks for the equipment list with the
-- session cookie it got, and logs in again every `relogin` requests, so the
-- mix is one login (a write: a new session) to several equipment lists (reads).
-- usage: wrk ... -s login_equip.lua URL -- UNIQUE_ID USER_ID [RELOGIN]

local base = "/vtx-api-0.0.1-SNAPSHOT"
local uniqueId, userId, relogin
local cookie = nil
local sent = 0

function init(args)
  uniqueId = args[1]
  userId = args[2]
  relogin = tonumber(args[3] or "1")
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
