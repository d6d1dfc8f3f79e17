-- wrk script: many players, each logging in again between reads. The players
-- come from a file of "name device-id user-id" lines (bench/load/populate.py);
-- each wrk thread takes every n-th of them. Requests go round the thread's
-- players: a player logs in, then asks for its equipment list `relogin` times
-- with the session cookie it got, then logs in again. A player has at most one
-- login on the way once it has a session (before that, with more connections
-- than players, up to 4), so the session it uses is always among its 5 newest
-- (the server's cap on sessions per player stays in force).
-- With RATE > 0 every connection waits so that all of them together send RATE
-- requests per second (wrk's delay(); latency counts from each request's send).
-- usage: wrk -tT -cC ... -s login_equip.lua URL -- PLAYERS_FILE RELOGIN T [RATE C]

local base = "/vtx-api-0.0.1-SNAPSHOT"
local threads = {}
local counter = 0

function setup(thread)
  thread:set("id", counter)
  counter = counter + 1
  table.insert(threads, thread)
end

local players = {}   -- { name, device, user, cookie, reads, inflight (logins on the way) }
local byName = {}
local nextPlayer = 0
local relogin = 1
local pause = 0
logins, reads, failures = 0, 0, 0

function init(args)
  local file = assert(io.open(args[1]), "cannot open " .. args[1])
  local index, mine = 0, wrk.thread:get("id")
  local count = tonumber(args[3] or "1")
  for line in file:lines() do
    local name, device, user = line:match("^(%S+) (%S+) (%S+)$")
    if name and index % count == mine then
      local p = { name = name, device = device, user = user, cookie = nil, reads = 0, inflight = 0 }
      table.insert(players, p)
      byName[name] = p
    end
    index = index + 1
  end
  file:close()
  assert(#players > 0, "no players for thread " .. mine)
  relogin = tonumber(args[2] or "1")
  -- wrk gives each thread connections/threads of them.
  local rate, connections = tonumber(args[4] or "0"), tonumber(args[5] or "1")
  if rate > 0 then pause = connections * 1000 / rate end
end

local kFirstLogins = 4  -- logins of one player on the way before it has a session

-- Whether every player is logging in and none has a session yet (only at the start).
local function nothingToSend()
  for _, p in ipairs(players) do
    if p.cookie ~= nil or p.inflight < kFirstLogins then return false end
  end
  return true
end

function delay()
  if pause == 0 and nothingToSend() then return 10 end
  return pause
end

local function login(p)
  p.inflight = p.inflight + 1
  p.reads = 0
  local body = string.format('{"uniqueId":"%s","userId":"%s"}', p.device, p.user)
  return wrk.format("POST", base .. "/user/login", { ["Content-Type"] = "application/json" }, body)
end

function request()
  for _ = 1, #players do
    nextPlayer = nextPlayer % #players + 1
    local p = players[nextPlayer]
    if p.inflight == 0 then
      if p.cookie == nil or p.reads >= relogin then return login(p) end
      p.reads = p.reads + 1
      return wrk.format("GET", base .. "/equip/list", { ["Cookie"] = p.cookie }, nil)
    end
    if p.cookie ~= nil then
      -- Its new session is on the way; the current one is still valid meanwhile.
      return wrk.format("GET", base .. "/equip/list", { ["Cookie"] = p.cookie }, nil)
    end
  end
  -- More connections than players at the very start: someone logs in again
  -- (at most kFirstLogins at once, unless the wait in delay() did not suffice).
  local best = players[1]
  for _, p in ipairs(players) do
    if p.inflight < best.inflight then best = p end
  end
  return login(best)
end

function response(status, headers, body)
  if status ~= 200 then failures = failures + 1 end
  local set = headers["Set-Cookie"]
  if set ~= nil then
    logins = logins + 1
    local name = string.match(body, '"userName":"([^"]*)"')
    local p = name and byName[name]
    if p then
      p.cookie = string.match(set, "(JSESSIONID=[^;]+)")
      p.inflight = math.max(0, p.inflight - 1)
    end
  else
    reads = reads + 1
  end
end

function done(summary, latency, requests)
  local l, r, f = 0, 0, 0
  for _, t in ipairs(threads) do
    l = l + t:get("logins")
    r = r + t:get("reads")
    f = f + t:get("failures")
  end
  io.write(string.format("mix: %d logins, %d equipment lists, %d failed answers\n", l, r, f))
end
