local function inc(x) return x + 1 end
local s = 0
for _ = 1, 1000000 do
  s = inc(s)
end
print(s)
