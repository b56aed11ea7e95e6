-- Most of the language in one file: tables, closures, varargs, metatables, string and math
-- functions, a protected call that fails and a loop that ends.
local t = {1, 2, 3, name = "tank", nested = {x = 1.5, y = -2}}
local function sum(...)
  local total = 0
  for _, v in ipairs({...}) do total = total + v end
  return total
end
local counter = (function() local n = 0 return function() n = n + 1 return n end end)()
setmetatable(t, {__index = function(_, k) return k .. "?" end})
local s = string.format("%s %d %5.2f", t.name, #t, t.nested.x) .. string.rep("ab", 3)
local ok, problem = pcall(error, "refused")
local i = 0
while i < 10 do i = i + counter() end
repeat i = i - 1 until i <= 0
Result = {sum(1, 2, 3), s:upper(), math.floor(2.7), ok, problem, t.missing, select("#", 1, nil, 3)}
