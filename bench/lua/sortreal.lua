math.randomseed(1)
local t = {}
for i = 1, 100000 do
  t[i] = math.random()
end
table.sort(t)
print(t[100000])
