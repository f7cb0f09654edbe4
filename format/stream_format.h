// The byte engine on a stream whose lock the caller already holds (the wide engine's numbers and
// padding go through it).
#pragma once

#include <stdarg.h>
#include <stdio.h>

namespace kest {

// vfprintf on a stream the caller has locked; errno is set as vfprintf sets it.
int locked_vfprintf(FILE *f, const char *format, va_list ap);
int locked_fprintf(FILE *f, const char *format, ...);

}  // namespace kest
