local self = {n = 0}
local scripts = {function(s)
  s.n = s.n + 1
  return 0
end}
local i = 0
while i < 1000000 do
  scripts[1](self)
  i = i + 1
end
print(self.n)
