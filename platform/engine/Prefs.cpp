#include "platform/engine/Prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>

namespace cbx {

namespace {

// A real stored under an integer read: truncated toward zero, saturated at the int32 range,
// NaN reads 0 (a stored value never makes a read misbehave).
std::int32_t toInt(float value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// MemoryPrefStore

std::int32_t MemoryPrefStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return 0;
    if (const auto* i = std::get_if<std::int32_t>(&it->second))
        return *i;
    return toInt(std::get<float>(it->second));
}

float MemoryPrefStore::getFloat(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return 0.0f;
    if (const auto* f = std::get_if<float>(&it->second))
        return *f;
    return static_cast<float>(std::get<std::int32_t>(it->second));
}

bool MemoryPrefStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void MemoryPrefStore::setInt(const std::string& key, std::int32_t value) {
    values_[key] = value;
    changed();
}

void MemoryPrefStore::setFloat(const std::string& key, float value) {
    values_[key] = value;
    changed();
}

// ---------------------------------------------------------------------------------------------
// File format: one key a line, "i <key> <integer>" or "f <key> <real>", each line ended by '\n'.
// Keys are percent-escaped (whitespace, control bytes and '%'); the empty key is a lone "%".

namespace {

bool needsEscape(unsigned char c) { return c <= 0x20 || c == 0x7f || c == '%'; }

std::string escapeKey(const std::string& key) {
    if (key.empty())
        return "%";
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : key) {
        if (needsEscape(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool unescapeKey(std::string_view text, std::string& out) {
    out.clear();
    if (text == "%")
        return true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '%') {
            if (needsEscape(static_cast<unsigned char>(c)))
                return false;
            out += c;
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        int hi = hexDigit(text[i + 1]);
        int lo = hexDigit(text[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return !text.empty();
}

template <class T> bool parseWhole(std::string_view text, T& value) {
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool parseFloatValue(std::string_view text, float& value) {
    // from_chars reads "nan"/"inf" (a value the game stores is kept as it is, the game checks
    // its own ranges) and never depends on the locale.
    if (!text.empty() && text[0] == '+')
        return false;
    return parseWhole(text, value);
}

} // namespace

bool FilePrefStore::parse(const std::string& text, std::map<std::string, Value>& out) {
    std::map<std::string, Value> result;
    std::string_view rest(text);
    std::string key;
    while (!rest.empty()) {
        std::size_t newline = rest.find('\n');
        if (newline == std::string_view::npos)
            return false; // a cut-off last line
        std::string_view line = rest.substr(0, newline);
        rest.remove_prefix(newline + 1);

        if (line.size() < 2 || line[1] != ' ')
            return false;
        char type = line[0];
        std::string_view fields = line.substr(2);
        std::size_t space = fields.find(' ');
        if (space == std::string_view::npos)
            return false;
        std::string_view keyText = fields.substr(0, space);
        std::string_view valueText = fields.substr(space + 1);
        if (!unescapeKey(keyText, key))
            return false;
        if (result.count(key))
            return false;

        if (type == 'i') {
            std::int32_t value = 0;
            if (!parseWhole(valueText, value))
                return false;
            result.emplace(key, value);
        } else if (type == 'f') {
            float value = 0.0f;
            if (!parseFloatValue(valueText, value))
                return false;
            result.emplace(key, value);
        } else {
            return false;
        }
    }
    out = std::move(result);
    return true;
}

std::string FilePrefStore::serialize(const std::map<std::string, Value>& values) {
    std::string out;
    char buffer[64];
    for (const auto& [key, value] : values) {
        // Reals as the shortest text that reads back as the same float, locale-independent.
        auto result = std::visit(
            [&buffer](auto v) { return std::to_chars(buffer, buffer + sizeof buffer, v); }, value);
        out += std::holds_alternative<std::int32_t>(value) ? "i " : "f ";
        out += escapeKey(key);
        out += ' ';
        out.append(buffer, result.ptr);
        out += '\n';
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// FilePrefStore

namespace {

enum class ReadResult { Missing, Read, Failed };

ReadResult readWholeFile(const std::filesystem::path& file, std::string& out, int& error) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    }
    out.clear();
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::Read;
}

} // namespace

std::filesystem::path firstFreeAsideName(const std::filesystem::path& file) {
    for (int n = 1;; ++n) {
        std::filesystem::path candidate = file;
        candidate += ".unreadable-" + std::to_string(n);
        // lstat, not std::filesystem: its error texts would bring printf into the web build.
        struct stat seen;
        if (::lstat(candidate.c_str(), &seen) != 0)
            return candidate;
    }
}

FilePrefStore::FilePrefStore(std::filesystem::path file,
                             std::function<void(const std::string&)> warn)
    : file_(std::move(file)), warn_(std::move(warn)) {
    if (!warn_) {
        warn_ = [](const std::string& message) {
            std::fputs(("warning: " + message + "\n").c_str(), stderr);
        };
    }
    std::string text;
    int error = 0;
    ReadResult read = readWholeFile(file_, text, error);
    if (read == ReadResult::Missing)
        return;
    if (read == ReadResult::Read && parse(text, values_))
        return;

    std::string why = read == ReadResult::Failed ? std::strerror(error) : "malformed contents";
    // Keep the file for the player (or a developer) to recover, and never write over it.
    std::filesystem::path aside = firstFreeAsideName(file_);
    if (::rename(file_.c_str(), aside.c_str()) == 0) {
        warn_("preferences file " + file_.string() + " could not be read (" + why +
              "); kept it as " + aside.string() + " and started with empty preferences");
        return;
    }
    int renameError = errno;
    saveDisabled_ = true;
    warn_("preferences file " + file_.string() + " could not be read (" + why +
          ") and could not be moved aside (" + std::strerror(renameError) +
          "); started with empty preferences, and changes will not be saved so the file "
          "stays as it is; move it away by hand to save again");
}

void FilePrefStore::save() {
    if (saveDisabled_)
        return;
    if (!writeFileAtomically(file_, serialize(values_))) {
        int error = errno;
        warn_("could not save preferences to " + file_.string() + ": " + std::strerror(error) +
              "; the change is kept for this run only");
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

bool writeAll(int fd, const std::string& contents) {
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Some file systems cannot sync a folder; the rename is then as durable as they make it.
bool syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int result = ::fsync(fd);
    int error = errno;
    ::close(fd);
    if (result != 0 && error != EINVAL && error != EROFS) {
        errno = error;
        return false;
    }
    return true;
}

} // namespace

bool writeFileAtomically(const std::filesystem::path& file, const std::string& contents) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty())
        folder = ".";
    std::filesystem::path temp = file;
    temp += ".tmp";

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, contents) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = error;
        return false;
    }
    return syncFolder(folder);
}

} // namespace cbx
