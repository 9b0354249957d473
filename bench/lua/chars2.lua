local s = string.rep("a", 1000000)
local t = string.rep("b", 1000000)
local i = 1
while i <= #s do
  local c = s:sub(i, i)
  local d = t:sub(i, i)
  i = i + 1
end
print(i)
