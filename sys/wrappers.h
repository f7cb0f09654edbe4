// Private declarations of the system-call wrappers, shared between their files and the white-box
// tests.
#pragma once

// Starts a child on `stack` that calls entry(argument) and ends with its result
// (arch/aarch64/lib/raw_clone.S); returns its id or a negative error number.
extern "C" long kest_raw_clone(int (*entry)(void *), void *stack, unsigned long flags, void *argument,
                               void *parent_tid, void *tls, void *child_tid) __attribute__((visibility("hidden")));

namespace kest {

// access() as the effective ids see it, for kernels without the flag-taking call: a helper
// process that takes the effective ids as its real ones runs the plain check. Returns 0 or a
// negative error number (-EBUSY when the helper could not report).
long access_as_effective_ids(int dirfd, const char *path, int amode);

// The private expedited memory barrier without the kernel's help: every other thread takes the
// library's all-threads signal and reports back. Returns 0.
long emulate_private_expedited();

}  // namespace kest
