local n = tonumber(arg[1]) or 1000000 -- the size, 1000000 unless given
local s = string.rep("a", n)
local c = 0
local i = 1
while i <= #s do
  if s:sub(i, i) == "a" then
    c = c + 1
  end
  i = i + 1
end
print(c)
