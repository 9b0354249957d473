local self = {n = 0}
local function bump(s)
  s.n = s.n + 1
  return 0
end
for _ = 1, 1000000 do
  bump(self)
end
print(self.n)
