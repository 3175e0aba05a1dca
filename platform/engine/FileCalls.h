#pragma once
// The system calls through which the game reads and writes its data folder, in one place so
// that a test can make any one of them fail (a full disk, an I/O error) and see what is left.
#include <sys/types.h>

#include <cstddef>

#include "platform/engine/Callback.h"

namespace cbx {

enum class FileCall { Open, Read, Write, Sync, Close, Rename, Remove, MakeFolder, Lock };

// "open", "write", "fsync", ...: for messages and test reports.
const char* fileCallName(FileCall call);

// Test hook: asked before each call with the file's name (a path, or a name in a folder); a
// non-zero answer is the errno the call then fails with, without being made (a close is made
// and then reported failed, as the kernel does). Empty by default.
using FileFaultHook = Callback<int(FileCall call, const char* file)>;
void setFileFaultHookForTests(FileFaultHook hook);

namespace files {

// openat(2); `folder` is a folder's descriptor or AT_FDCWD.
int open(int folder, const char* name, int flags, mode_t mode = 0);
// read(2), retried on EINTR.
ssize_t read(int fd, void* buffer, std::size_t size, const char* name);
// Writes all of `size` bytes (retrying short writes and EINTR); false with errno set.
bool writeAll(int fd, const char* data, std::size_t size, const char* name);
int fsync(int fd, const char* name);
int close(int fd, const char* name);
// A new file's whole contents: written, flushed to the disk and closed (closed whatever
// failed); false with errno set by the first call that failed.
bool writeFlushClose(int fd, const char* data, std::size_t size, const char* name);
int rename(int fromFolder, const char* from, int toFolder, const char* to);
int unlink(int folder, const char* name, int flags = 0);
int makeFolder(int folder, const char* name, mode_t mode);
int flock(int fd, int operation, const char* name);

} // namespace files
} // namespace cbx
