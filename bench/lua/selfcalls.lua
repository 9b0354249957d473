local n = tonumber(arg[1]) or 1000000 -- the size, 1000000 unless given
local self = {n = 0}
local function bump(s)
  s.n = s.n + 1
  return 0
end
for _ = 1, n do
  bump(self)
end
print(self.n)
