-- N bunnies moving and bouncing, one image (16 x 16 unless arguments 3 and 4 say otherwise), drawn every frame with no frame cap.
-- Prints the mean frame time in milliseconds over FRAMES frames after WARMUP frames.
local N, WARMUP, FRAMES = 1000, 30, 200
local bunnies, image, frame, started = {}, nil, 0, 0

function love.load(arg)
  N = tonumber(arg[1]) or N
  FRAMES = tonumber(arg[2]) or FRAMES
  -- SIZE and "ellipse" (arguments 3 and 4): a SIZE x SIZE image whose pixels outside the
  -- ellipse that fills it are see-through; by default 16 x 16, all opaque.
  local size, ellipse = tonumber(arg[3]) or 16, arg[4] == "ellipse"
  local data = love.image.newImageData(size, size)
  local r = size / 2
  data:mapPixel(function(x, y)
    local dx, dy = (x + 0.5 - r) / r, (y + 0.5 - r) / r
    if ellipse and dx * dx + dy * dy > 1 then return 1, 1, 1, 0 end
    return 1, 1, 1, 1
  end)
  image = love.graphics.newImage(data)
  for i = 1, N do
    bunnies[i] = {x = love.math.random(0, 799), y = love.math.random(0, 599),
                  vx = love.math.random() * 10 - 5, vy = love.math.random() * 5}
  end
end

function love.update(dt)
  for i = 1, N do
    local b = bunnies[i]
    b.x = b.x + b.vx
    b.y = b.y + b.vy
    b.vy = b.vy + 0.5
    if b.x < 0 then b.vx = -b.vx elseif b.x > 800 then b.vx = -b.vx end
    if b.y > 600 then b.y = 600; b.vy = b.vy * -0.85 end
  end
  frame = frame + 1
  if frame == WARMUP then started = love.timer.getTime() end
  if frame == WARMUP + FRAMES then
    print(string.format("%.3f", (love.timer.getTime() - started) * 1000 / FRAMES))
    love.event.quit()
  end
end

function love.draw()
  for i = 1, N do
    local b = bunnies[i]
    love.graphics.draw(image, b.x, b.y)
  end
end
