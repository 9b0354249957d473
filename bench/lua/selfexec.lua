local self = {n = 0}
local scripts = {function(s)
  s.n = s.n + 1
  return 0
end}
for _ = 1, 1000000 do
  scripts[1](self)
end
print(self.n)
