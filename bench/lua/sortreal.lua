local n = tonumber(arg[1]) or 100000 -- the size, 100000 unless given
math.randomseed(1)
local t = {}
for i = 1, n do
  t[i] = math.random()
end
table.sort(t)
print(t[n])
