-- The naive recursive fib(30).
local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end
local start = os.clock()
local value = fib(30)
print(string.format("%.6f %d", os.clock() - start, value))
