#include "platform/engine/Prefs.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "platform/engine/Log.h"
#include "platform/engine/NumberText.h"

namespace cbx {

namespace {

// A real stored under an integer read: truncated toward zero, saturated at the int32 range,
// NaN reads 0 (a stored value never makes a read misbehave).
std::int32_t toInt(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// A real read as a float, rounded to nearest as a float parse of its text would be: from half a
// step past the largest float on it is infinite (a plain cast would be undefined there).
float toFloat(double value) {
    constexpr double kOverflow = 0x1.ffffffp127; // the largest float plus half its step
    constexpr float kMax = std::numeric_limits<float>::max();
    if (std::abs(value) >= kOverflow)
        return value > 0 ? std::numeric_limits<float>::infinity()
                         : -std::numeric_limits<float>::infinity();
    if (std::abs(value) > static_cast<double>(kMax))
        return value > 0 ? kMax : -kMax;
    return static_cast<float>(value);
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
    return toInt(std::get<double>(it->second));
}

float MemoryPrefStore::getFloat(const std::string& key) const { return toFloat(getDouble(key)); }

double MemoryPrefStore::getDouble(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return 0.0;
    if (const auto* d = std::get_if<double>(&it->second))
        return *d;
    return static_cast<double>(std::get<std::int32_t>(it->second));
}

bool MemoryPrefStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void MemoryPrefStore::setInt(const std::string& key, std::int32_t value) {
    values_[key] = value;
    written();
}

void MemoryPrefStore::setFloat(const std::string& key, float value) {
    setDouble(key, static_cast<double>(value));
}

void MemoryPrefStore::setDouble(const std::string& key, double value) {
    values_[key] = value;
    written();
}

void MemoryPrefStore::written() {
    if (batchDepth_ > 0)
        batchWrote_ = true;
    else
        changed();
}

void MemoryPrefStore::endBatch() {
    if (batchDepth_ > 0 && --batchDepth_ == 0 && batchWrote_) {
        batchWrote_ = false;
        changed();
    }
}

// ---------------------------------------------------------------------------------------------
// File format: one key a line, "i <key> <integer>" or "f <key> <real>", each line ended by '\n'
// (read also when ended by "\r\n").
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

bool parseRealValue(std::string_view text, double& value) {
    // readReal takes "nan"/"inf" (a value the game stores is kept as it is, the game checks its
    // own ranges), no '+' or blank first, and never depends on the locale.
    const char* end = text.data() + text.size();
    bool outOfRange = false;
    return readReal(text.data(), end, value, outOfRange) == end && !outOfRange;
}

} // namespace

namespace {

enum class Line { Read, Malformed };

// One line without its '\n'.
Line parseLine(std::string_view line, std::string& key, MemoryPrefStore::Value& value) {
    if (line.size() < 2 || line[1] != ' ')
        return Line::Malformed;
    char type = line[0];
    std::string_view fields = line.substr(2);
    std::size_t space = fields.find(' ');
    if (space == std::string_view::npos)
        return Line::Malformed;
    std::string_view keyText = fields.substr(0, space);
    std::string_view valueText = fields.substr(space + 1);
    if (!unescapeKey(keyText, key))
        return Line::Malformed;
    if (type == 'i') {
        std::int32_t whole = 0;
        if (!parseWhole(valueText, whole))
            return Line::Malformed;
        value = whole;
        return Line::Read;
    }
    if (type == 'f') {
        double real = 0.0;
        if (!parseRealValue(valueText, real))
            return Line::Malformed;
        value = real;
        return Line::Read;
    }
    return Line::Malformed;
}

} // namespace

namespace {

// Takes the next line off `rest`, without its '\n' (and the '\r' before it: a file saved on
// Windows reads the same). False when what is left is a cut-off last line, or nothing.
bool nextLine(std::string_view& rest, std::string_view& line) {
    const std::size_t newline = rest.find('\n');
    if (newline == std::string_view::npos)
        return false;
    line = rest.substr(0, newline);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    rest.remove_prefix(newline + 1);
    return true;
}

} // namespace

bool FilePrefStore::parse(const std::string& text, std::map<std::string, Value>& out) {
    std::map<std::string, Value> result;
    std::string_view rest(text);
    std::string_view line;
    std::string key;
    Value value;
    while (!rest.empty()) {
        if (!nextLine(rest, line))
            return false; // a cut-off last line
        if (parseLine(line, key, value) != Line::Read || result.count(key))
            return false;
        result.emplace(key, value);
    }
    out = std::move(result);
    return true;
}

std::size_t FilePrefStore::salvage(const std::string& text, std::map<std::string, Value>& out) {
    std::map<std::string, Value> result;
    std::map<std::string, int> seen;
    std::size_t dropped = 0;
    std::string_view rest(text);
    std::string_view line;
    std::string key;
    Value value;
    while (!rest.empty()) {
        if (!nextLine(rest, line)) {
            ++dropped; // a cut-off last line may hold a cut-off number: 50 of 5000
            break;
        }
        if (parseLine(line, key, value) != Line::Read) {
            ++dropped;
            continue;
        }
        if (++seen[key] == 1) {
            result.emplace(key, value);
        } else {
            dropped += seen[key] == 2 ? 2 : 1;
            result.erase(key);
        }
    }
    out = std::move(result);
    return dropped;
}

std::string FilePrefStore::describeSalvage(const std::map<std::string, Value>& values,
                                           std::size_t dropped) {
    if (values.empty())
        return "started with empty preferences";
    std::string carried = "carried over " + std::to_string(values.size()) + " value" +
                          (values.size() == 1 ? "" : "s") + " that still read";
    std::string sep = " (";
    for (const auto& [key, value] : values) {
        carried += sep + quoteForMessage(key, 40);
        sep = ", ";
        if (carried.size() > 200) {
            carried += ", ...";
            break;
        }
    }
    carried += ")";
    if (dropped > 0)
        carried +=
            " and dropped " + std::to_string(dropped) + " damaged line" + (dropped == 1 ? "" : "s");
    return carried;
}

std::string FilePrefStore::serialize(const std::map<std::string, Value>& values) {
    std::string out;
    char buffer[64];
    for (const auto& [key, value] : values) {
        // Reals as the shortest text that reads back as the same double, locale-independent.
        // Never a float's text: 1075000064 is a float, but its "1.075e+09" reads 1075000000.
        char* const last = buffer + sizeof buffer;
        char* end = std::visit(
            [&buffer, last](auto v) -> char* {
                if constexpr (std::is_same_v<decltype(v), std::int32_t>)
                    return std::to_chars(buffer, last, v).ptr;
                else
                    return writeShortest(buffer, last, v);
            },
            value);
        out += std::holds_alternative<std::int32_t>(value) ? "i " : "f ";
        out += escapeKey(key);
        out += ' ';
        out.append(buffer, end);
        out += '\n';
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// FilePrefStore

FilePrefStore::FilePrefStore(std::filesystem::path file, Callback<void(const std::string&)> warn)
    : file_(std::move(file)), warn_(std::move(warn)) {
    if (!warn_) {
        warn_ = [](const std::string& message) { printWarning("warning: " + message); };
    }
    removeStaleTemps(file_);
    FileRead read = readRegularFile(file_, kMaxFileBytes);
    if (read.status == ReadStatus::Missing)
        return;
    if (read.status == ReadStatus::Read && parse(read.text, values_))
        return;

    if (read.status == ReadStatus::Failed) {
        // The disk failed to read it: it is not damaged, and saving over it would lose it.
        saveDisabled_ = true;
        warn_("preferences file " + file_.string() + " could not be read (" + read.why() +
              "); started with empty preferences, and nothing is saved so that it stays as it "
              "is; restart the game to read it again");
        return;
    }
    salvaged_ = true;
    const std::string why = read.status == ReadStatus::Read ? "malformed contents" : read.why();
    // Whatever still reads is the player's progress; a link, FIFO or device is not read at all.
    const bool readable = read.status == ReadStatus::Read || read.status == ReadStatus::TooLarge;
    const std::size_t dropped = readable ? salvage(read.text, values_) : 0;
    const std::string carried = describeSalvage(values_, dropped);
    // Keep the file for the player (or a developer) to recover, and never write over it.
    if (auto aside = keepAside(file_)) {
        warn_("preferences file " + file_.string() + " could not be read (" + why +
              "); kept it as " + aside->string() + " and " + carried);
        if (!values_.empty())
            save(); // the next start reads them from a sound file again
        return;
    }
    int renameError = errno;
    saveDisabled_ = true;
    warn_("preferences file " + file_.string() + " could not be read (" + why +
          ") and could not be moved aside (" + describeError(renameError) + "); " + carried +
          ", and changes will not be saved so the file stays as it is; move it away by hand "
          "to save again");
}

void FilePrefStore::save() {
    if (saveDisabled_)
        return;
    if (writeFileAtomically(file_, serialize(values_))) {
        if (unsaved_)
            warn_("preferences saved to " + file_.string() + " again");
        unsaved_ = false;
        return;
    }
    const int error = errno;
    if (!unsaved_)
        warn_("could not save preferences to " + file_.string() + ": " + describeError(error) +
              "; the values are kept and saved again with the next change");
    unsaved_ = true;
}

} // namespace cbx
