-- Strings and patterns: what the interpreter takes from the C library's character classes,
-- conversions and memory functions.
local s = "The quick brown fox jumps over the lazy dog"
print(#s, s:upper(), s:lower())
print(s:find("brown"), s:find("o", 20, true), s:match("(%a+) (%a+)$"))
print((s:gsub("%w+", function(w) return w:sub(1, 1):upper() .. w:sub(2) end)))
for k, v in string.gmatch("a=1, b=22, c=333", "(%w+)=(%w+)") do io.write(k, ":", v, " ") end
print()
print(("x"):rep(5, "-"), s:reverse():sub(1, 10), s:byte(1, 5))
print(string.char(72, 105), ("%5s|%-5s|"):format("ab", "cd"), ("%q"):format('a "quoted"\n\0 string'))
local t = {}
for w in s:gmatch("%S+") do t[#t + 1] = w end
table.sort(t, function(a, b) return a:lower() < b:lower() end)
print(table.concat(t, ","))
print(("  trim me  "):match("^%s*(.-)%s*$"), ("%d items"):format(42), tostring(nil), tostring(true))
print(utf8.char(228, 8364, 128512), utf8.len("häß€"), #"häß€")
for p, c in utf8.codes("aé€") do io.write(p, "=", c, " ") end
print()
