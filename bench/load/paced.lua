-- wrk script for a plain GET at a fixed rate: every connection waits so that
-- all of them together send RATE requests per second (wrk's delay(), whole
-- milliseconds; latency counts from each request's send).
-- usage: wrk -cC ... -s paced.lua URL -- RATE C
local pause = 0

function init(args)
  local rate, connections = tonumber(args[1] or "0"), tonumber(args[2] or "1")
  if rate > 0 then pause = connections * 1000 / rate end
end

function delay()
  return pause
end
