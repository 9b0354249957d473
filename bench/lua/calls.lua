local n = tonumber(arg[1]) or 1000000 -- the size, 1000000 unless given
local function inc(x) return x + 1 end
local s = 0
for _ = 1, n do
  s = inc(s)
end
print(s)
