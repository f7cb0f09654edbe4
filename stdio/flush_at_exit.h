#pragma once

namespace kest {

// Flushes and settles every stream: the open-file list, then stdin, stdout and stderr.
// Leaves the open-file list and every stream locked, so no stream can be used afterwards.
void stdio_exit_flush();

}  // namespace kest
