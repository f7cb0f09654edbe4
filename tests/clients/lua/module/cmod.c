/* A Lua C module loaded through require: what a module takes from the C library when it is
   loaded at run time (its own data and thread-local storage relocated, calls back into the
   interpreter that loaded it, and the library's formatting, sorting, scanning and time). */
#include <lua.h>
#include <lauxlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int loads;                         /* relocated data of the module */
static __thread int calls;                /* the module's own thread-local storage */
static const char *const names[] = {"zero", "one", "two", "three"};

static int cmod_format(lua_State *L) {
  char buf[128];
  int n = snprintf(buf, sizeof buf, luaL_checkstring(L, 1), luaL_checknumber(L, 2));
  luaL_argcheck(L, n >= 0 && n < (int)sizeof buf, 1, "result too long");
  lua_pushlstring(L, buf, n);
  calls++;
  return 1;
}

static int compare(const void *a, const void *b) {
  double x = *(const double *)a, y = *(const double *)b;
  return (x > y) - (x < y);
}

static int cmod_sort(lua_State *L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_Integer n = luaL_len(L, 1);
  double *v = lua_newuserdatauv(L, (n ? n : 1) * sizeof *v, 0);
  for (lua_Integer i = 0; i < n; i++) {
    lua_geti(L, 1, i + 1);
    v[i] = luaL_checknumber(L, -1);
    lua_pop(L, 1);
  }
  qsort(v, n, sizeof *v, compare);
  lua_createtable(L, n, 0);
  for (lua_Integer i = 0; i < n; i++) {
    lua_pushnumber(L, v[i]);
    lua_seti(L, -2, i + 1);
  }
  calls++;
  return 1;
}

static int cmod_strtod(lua_State *L) {
  const char *s = luaL_checkstring(L, 1);
  char *end;
  double d = strtod(s, &end);
  lua_pushnumber(L, d);
  lua_pushstring(L, end);
  calls++;
  return 2;
}

static int cmod_gmtime(lua_State *L) {
  time_t t = (time_t)luaL_checkinteger(L, 1);
  struct tm tm;
  char buf[64];
  if (!gmtime_r(&t, &tm)) return luaL_error(L, "gmtime_r failed");
  size_t n = strftime(buf, sizeof buf, luaL_optstring(L, 2, "%Y-%m-%d %H:%M:%S %A"), &tm);
  lua_pushlstring(L, buf, n);
  calls++;
  return 1;
}

static int cmod_name(lua_State *L) {
  lua_Integer i = luaL_checkinteger(L, 1);
  luaL_argcheck(L, i >= 0 && i < 4, 1, "out of range");
  lua_pushstring(L, names[i]);
  calls++;
  return 1;
}

static int cmod_stats(lua_State *L) {
  lua_pushinteger(L, loads);
  lua_pushinteger(L, calls);
  return 2;
}

static const luaL_Reg functions[] = {
  {"format", cmod_format}, {"sort", cmod_sort}, {"strtod", cmod_strtod},
  {"gmtime", cmod_gmtime}, {"name", cmod_name}, {"stats", cmod_stats}, {NULL, NULL},
};

int luaopen_cmod(lua_State *L) {
  loads++;
  luaL_newlib(L, functions);
  lua_pushstring(L, strchr(LUA_RELEASE, ' ') + 1);
  lua_setfield(L, -2, "lua");
  return 1;
}
