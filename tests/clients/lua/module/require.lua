-- A C module through require, found on package.cpath (set by the caller).
local cmod = require("cmod")
print(package.loaded.cmod == cmod, cmod.lua)
print(cmod.format("%.3f", math.pi), cmod.format("[%10.2e]", 1234.5), cmod.format("%g", 1e-5), cmod.format("%a", 0.5),
      cmod.format("%08.2f", -2.5), cmod.format("%.0f", 2.5))
print(table.concat(cmod.sort({3.5, -1, 2, 1e10, 0, -7.25}), " "))
print(cmod.strtod("  6.25e2xyz"))
print(cmod.strtod("0x1.8p1!"))
print(cmod.strtod("-inf"))
print(cmod.strtod("1e-320 denormal"))
print(cmod.gmtime(0), cmod.gmtime(951782400, "%j %a %d %b %Y"))
print(cmod.name(0), cmod.name(3), pcall(cmod.name, 9))
print(require("cmod") == cmod, cmod.stats())
