-- An idle game at 60 frames a second: draws nothing, sleeps out each frame. With the
-- argument "startup" it quits right after its first frame is drawn (start-up time).
local mode, seconds, started = "idle", 5, 0
function love.load(arg)
  mode = arg[1] or mode
  seconds = tonumber(arg[2]) or seconds
  started = love.timer.getTime()
end
function love.update(dt)
  if love.timer.getTime() - started > seconds then love.event.quit() end
  local rest = 1 / 60 - dt
  if rest > 0 then love.timer.sleep(rest) end
end
function love.draw()
  if mode == "startup" then love.event.quit() end
end
