local m = {}
local n = 0
local i = 0
while i < 1000000 do
  m["k" .. i] = i
  n = n + 1
  i = i + 1
end
print(n)
