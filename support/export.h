// Marking of exported symbols.
//
// The library is compiled with hidden visibility; a definition becomes part of the public ABI only
// through these macros, and the export list of libc.so is generated from the marked symbols.
#pragma once

// Put before an extern "C" definition: `KEST_EXPORT int atexit(void (*f)()) { ... }`.
#define KEST_EXPORT __attribute__((visibility("default")))

// A public weak definition (a program may define its own).
#define KEST_EXPORT_WEAK __attribute__((visibility("default"), weak))

// Public second name for an exported function or object defined in the same file:
// `KEST_ALIAS(strerror_l, __strerror_l);`
#define KEST_ALIAS(target, name) \
  extern "C" __typeof__(target) name __attribute__((alias(#target), visibility("default")))

#define KEST_WEAK_ALIAS(target, name) \
  extern "C" __typeof__(target) name __attribute__((alias(#target), visibility("default"), weak))

// Library-internal second name, for callers that must reach this definition and not an interposed one.
#define KEST_HIDDEN_ALIAS(target, name) \
  extern "C" __typeof__(target) name __attribute__((alias(#target), visibility("hidden")))
