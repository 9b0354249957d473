local n = tonumber(arg[1]) or 1000000 -- the size, 1000000 unless given
local s = string.rep("a", n)
local t = string.rep("b", n)
local i = 1
while i <= #s do
  local c = s:sub(i, i)
  local d = t:sub(i, i)
  i = i + 1
end
print(i)
