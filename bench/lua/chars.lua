local s = string.rep("a", 1000000)
local i = 1
while i <= #s do
  local c = s:sub(i, i)
  i = i + 1
end
print(i)
