-- Numbers: conversions in both directions, string.format of floats and integers, math.
print(1 / 3, 2 ^ 53, 2 ^ 63, -0.0, 1e308 * 10, -(1e308 * 10), 0 / 0 ~= 0 / 0)
print(string.format("%.17g %.3f %e %a %g %g", math.pi, math.pi, 6.02214076e23, 1.0, 1e-300, 123456789))
print(string.format("%5.1f|%-8.3e|%+d|%x|%X|%o|%c", 3.14159, 0.000123, 42, 255, 255, 8, 65))
print(tonumber("0x1p4"), tonumber("  12  "), tonumber("1e5"), tonumber("z", 36), tonumber("10", 2), tonumber("abc"))
print(math.floor(-3.5), math.ceil(-3.5), math.fmod(7, 3), math.fmod(-7, 3), 7 // 2, -7 // 2, 7 % -3)
print(math.sqrt(2), math.sin(1), math.cos(1), math.tan(1), math.exp(1), math.log(10), math.log(8, 2))
print(math.maxinteger, math.mininteger, math.maxinteger + 1 == math.mininteger, math.tointeger(3.0))
print(math.abs(-7), math.max(3, 9, 1), math.min(3, 9, 1), math.ult(1, -1), 3 | 5, 3 & 5, 3 ~ 5, ~0, 1 << 62)
math.randomseed(42)
local a, b = math.random(1, 100), math.random()
print(type(a), a >= 1 and a <= 100, b >= 0 and b < 1)
local sum = 0
for i = 1, 100000 do sum = sum + i * 0.5 end
print(sum, string.format("%.0f", 2 ^ 70), 12345678901234567890)
