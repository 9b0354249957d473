local n = tonumber(arg[1]) or 100000 -- the size, 100000 unless given
local t = {}
local i = 0
while i < n do
  t[i + 1] = (i * 7919) % 100003
  i = i + 1
end
table.sort(t)
print(string.format("%d", t[n]))
