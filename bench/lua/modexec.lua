local n = tonumber(arg[1]) or 1000000 -- the size, 1000000 unless given
local self = {n0 = 0, n1 = 0, n2 = 0, n3 = 0}
local ev = {
  function(s, i) s.n0 = s.n0 + i return 0 end,
  function(s, i) s.n1 = s.n1 + i return 0 end,
  function(s, i) s.n2 = s.n2 + i return 0 end,
  function(s, i) s.n3 = s.n3 + i return 0 end,
}
for i = 0, n - 1 do
  ev[i % 4 + 1](self, i)
end
print(string.format("%d", self.n0 + self.n1 + self.n2 + self.n3))
