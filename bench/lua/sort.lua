local t = {}
local i = 0
while i < 100000 do
  t[i + 1] = (i * 7919) % 100003
  i = i + 1
end
table.sort(t)
print(string.format("%d", t[100000]))
