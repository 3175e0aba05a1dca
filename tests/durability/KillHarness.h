#pragma once
// Kills a writing child process at random points and hands the parent what the child had
// reported as durably written before it died. The child runs `writer`, which writes in a loop
// and calls `report(value)` after each write has returned; the parent waits for a random number
// of reports, sleeps a random few hundred microseconds (so the kill lands anywhere in a write:
// before the temporary file, inside it, between its sync and the rename, after), then SIGKILLs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace durability {

using Report = std::function<void(std::int64_t)>;

struct KillOutcome {
    std::vector<std::int64_t> reported; // in the order the child sent them
};

class KillHarness {
  public:
    explicit KillHarness(std::uint32_t seed) : rng_(seed) {}

    // Runs one child to its death. `writer` never returns in the child.
    KillOutcome killOnce(const std::function<void(const Report&)>& writer) {
        int fds[2];
        if (::pipe(fds) != 0) {
            ADD_FAILURE() << "pipe() failed: " << std::strerror(errno);
            return {};
        }
        pid_t child = ::fork();
        if (child < 0) {
            ADD_FAILURE() << "fork() failed: " << std::strerror(errno);
            return {};
        }
        if (child == 0) {
            ::close(fds[0]);
            const int out = fds[1];
            writer([out](std::int64_t value) {
                // One record per write() call: well under PIPE_BUF, so it arrives whole.
                if (::write(out, &value, sizeof value) != sizeof value)
                    ::_exit(3);
            });
            ::_exit(0);
        }
        ::close(fds[1]);
        KillOutcome outcome;
        const int before = std::uniform_int_distribution<int>(0, 3)(rng_);
        for (int i = 0; i < before; ++i) {
            std::int64_t value = 0;
            if (!readRecord(fds[0], value))
                break;
            outcome.reported.push_back(value);
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 1500)(rng_)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended on its own (status " << status << ") before it was killed";
        std::int64_t value = 0;
        while (readRecord(fds[0], value))
            outcome.reported.push_back(value);
        ::close(fds[0]);
        return outcome;
    }

  private:
    static bool readRecord(int fd, std::int64_t& value) {
        char* at = reinterpret_cast<char*>(&value);
        std::size_t got = 0;
        while (got < sizeof value) {
            ssize_t n = ::read(fd, at + got, sizeof value - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            got += static_cast<std::size_t>(n);
        }
        return true;
    }
    std::mt19937 rng_;
};

// Whether a killed write of `dir`/`name` left its temporary file behind ("<name>.tmp-..."); the
// ones found are removed, so that each kill is counted on its own.
inline bool takeLeftTemps(const std::filesystem::path& dir, const std::string& name) {
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind(name + ".tmp", 0) == 0) {
            found = true;
            std::filesystem::remove(entry.path());
        }
    }
    return found;
}

} // namespace durability
