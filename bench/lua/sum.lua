local n = tonumber(arg[1]) or 10000000 -- the size, 10000000 unless given
local s = 0
for i = 1, n do
  s = s + i
end
print(string.format("%d", s))
