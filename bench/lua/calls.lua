local function inc(x) return x + 1 end
local s, i = 0, 0
while i < 1000000 do
  s = inc(s)
  i = i + 1
end
print(s)
