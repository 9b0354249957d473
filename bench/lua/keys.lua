local m, a = {}, {}
local i = 0
while i < 1000000 do
  m[i] = i
  a[i + 1] = i
  i = i + 1
end
local s = 0
i = 0
while i < 1000000 do
  s = s + m[i] + a[i + 1]
  i = i + 1
end
print(string.format("%d", s))
