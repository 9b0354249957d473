local self = {n = 0}
local function bump(s)
  s.n = s.n + 1
  return 0
end
local i = 0
while i < 1000000 do
  bump(self)
  i = i + 1
end
print(self.n)
