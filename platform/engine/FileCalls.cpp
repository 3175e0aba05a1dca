/*
 * Wraps the POSIX file calls so that each first asks one shared hook whether to fail. An injected
 * error is put in errno and returned as the real call would return it, so callers handle both
 * alike. Reads and writes also go on after an interrupting signal, and writeFlushClose() chains
 * the wrappers to store a whole file.
 */
#include "platform/engine/FileCalls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace cbx {

namespace {

// Built on first use, so it can be set even while other static objects are being initialised.
FileFaultHook& faultHook() {
    static FileFaultHook hook;
    return hook;
}

// The errno the test hook asks `call` to fail with, or 0 to make it.
int injected(FileCall call, const char* file) {
    if (!faultHook())
        return 0;
    return faultHook()(call, file ? file : "");
}

} // namespace

const char* fileCallName(FileCall call) {
    switch (call) {
    case FileCall::Open:
        return "open";
    case FileCall::Read:
        return "read";
    case FileCall::Write:
        return "write";
    case FileCall::Sync:
        return "fsync";
    case FileCall::Close:
        return "close";
    case FileCall::Rename:
        return "rename";
    case FileCall::Remove:
        return "unlink";
    case FileCall::MakeFolder:
        return "mkdir";
    case FileCall::Lock:
        return "flock";
    }
    // Reached only by a value outside the enum.
    return "?";
}

void setFileFaultHookForTests(FileFaultHook hook) { faultHook() = std::move(hook); }

namespace files {

int open(int folder, const char* name, int flags, mode_t mode) {
    if (const int error = injected(FileCall::Open, name)) {
        errno = error;
        return -1;
    }
    return ::openat(folder, name, flags, mode);
}

ssize_t read(int fd, void* buffer, std::size_t size, const char* name) {
    if (const int error = injected(FileCall::Read, name)) {
        errno = error;
        return -1;
    }
    // Only an interrupted read is repeated; a short one goes back to the caller as it is.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

bool writeAll(int fd, const char* data, std::size_t size, const char* name) {
    // Asked once for the whole buffer, so an injected failure leaves nothing written.
    if (const int error = injected(FileCall::Write, name)) {
        errno = error;
        return false;
    }
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // After a short write the rest follows: if 4 of 10 bytes went out, the next turn offers 6.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool writeFlushClose(int fd, const char* data, std::size_t size, const char* name) {
    bool ok = writeAll(fd, data, size, name) && fsync(fd, name) == 0;
    // Saved because close() may overwrite it: when the write fails with ENOSPC and the close with
    // EIO, the caller sees ENOSPC.
    int error = errno;
    if (close(fd, name) != 0 && ok) {
        ok = false;
        error = errno;
    }
    errno = error;
    return ok;
}

int fsync(int fd, const char* name) {
    if (const int error = injected(FileCall::Sync, name)) {
        errno = error;
        return -1;
    }
    return ::fsync(fd);
}

int close(int fd, const char* name) {
    const int error = injected(FileCall::Close, name);
    // Closed even when a failure is injected, so no descriptor leaks. A failed close is not
    // retried: on Linux the number is already free and may belong to another file.
    const int result = ::close(fd);
    if (error) {
        errno = error;
        return -1;
    }
    return result;
}

int rename(int fromFolder, const char* from, int toFolder, const char* to) {
    // The hook is given the destination's name, not the source's.
    if (const int error = injected(FileCall::Rename, to)) {
        errno = error;
        return -1;
    }
    return ::renameat(fromFolder, from, toFolder, to);
}

int unlink(int folder, const char* name, int flags) {
    if (const int error = injected(FileCall::Remove, name)) {
        errno = error;
        return -1;
    }
    return ::unlinkat(folder, name, flags);
}

int makeFolder(int folder, const char* name, mode_t mode) {
    if (const int error = injected(FileCall::MakeFolder, name)) {
        errno = error;
        return -1;
    }
    return ::mkdirat(folder, name, mode);
}

int flock(int fd, int operation, const char* name) {
    if (const int error = injected(FileCall::Lock, name)) {
        errno = error;
        return -1;
    }
    return ::flock(fd, operation);
}

} // namespace files
} // namespace cbx
