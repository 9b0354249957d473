local n = tonumber(arg[1]) or 1000000 -- the size, 1000000 unless given
local m, a = {}, {}
local i = 0
while i < n do
  m[i] = i
  a[i + 1] = i
  i = i + 1
end
local s = 0
i = 0
while i < n do
  s = s + m[i] + a[i + 1]
  i = i + 1
end
print(string.format("%d", s))
