/*
 * Builds, looks up, compares and writes JSON values. Object members lie in a vector sorted by key;
 * insertion and lookup share one binary search, so both depend on that order, and output and
 * comparison simply follow it. Const lookups that find nothing return one shared null instead of
 * failing, which lets calls be chained through absent members. Writing goes from dump() to a
 * recursive walk that appends to a single string, with keys and text passing through the same
 * escaping.
 */
#include "platform/engine/Json.h"

#include <algorithm>
#include <charconv>

#include "platform/engine/NumberText.h"

namespace cbx {

namespace {

// Lookups return references, so the null they hand out for a miss has to outlive the call.
const Json& nullValue() {
    static const Json value{};
    return value;
}

const std::string& emptyString() {
    static const std::string value;
    return value;
}

// Gives the first member whose key is not less than `key`: the match, or the place to insert it.
// With keys "a" and "c", looking for "b" gives "c", so callers still have to compare the key. A
// template, so that const and mutable objects each get their own iterator.
template <class Members> auto lowerBound(Members& members, std::string_view key) {
    return std::lower_bound(
        members.begin(), members.end(), key,
        [](const Json::Member& m, std::string_view k) { return std::string_view(m.first) < k; });
}

} // namespace

Json Json::array(std::initializer_list<Json> items) {
    Json out;
    out.kind_ = Kind::Array;
    out.array_.assign(items.begin(), items.end());
    return out;
}

// Members may be listed in any order, as operator[] sorts them in; of a key listed twice the last
// value stays. The kind is set first so that an empty list gives {} and not null.
Json Json::object(std::initializer_list<Member> members) {
    Json out;
    out.kind_ = Kind::Object;
    for (const Member& m : members)
        out[m.first] = m.second;
    return out;
}

std::int64_t Json::asInt() const {
    switch (kind_) {
    case Kind::Int:
        return int_;
    case Kind::Unsigned:
        return static_cast<std::int64_t>(unsigned_);
    case Kind::Real:
        // Cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<std::int64_t>(real_);
    default:
        return 0;
    }
}

// Integers beyond 2^53 may be rounded, since a double cannot hold them all.
double Json::asReal() const {
    switch (kind_) {
    case Kind::Int:
        return static_cast<double>(int_);
    case Kind::Unsigned:
        return static_cast<double>(unsigned_);
    case Kind::Real:
        return real_;
    default:
        return 0.0;
    }
}

const std::string& Json::asString() const {
    return kind_ == Kind::String ? string_ : emptyString();
}

std::size_t Json::size() const {
    return kind_ == Kind::Array ? array_.size() : kind_ == Kind::Object ? object_.size() : 0;
}

void Json::push(Json value) {
    if (kind_ == Kind::Null)
        kind_ = Kind::Array;
    array_.push_back(std::move(value));
}

// Adding a key shifts or reallocates the members, so a reference obtained earlier from this object
// must not be used after a new key is added.
Json& Json::operator[](std::string_view key) {
    if (kind_ == Kind::Null)
        kind_ = Kind::Object;
    auto at = lowerBound(object_, key);
    if (at == object_.end() || at->first != key)
        at = object_.insert(at, Member(std::string(key), Json()));
    return at->second;
}

const Json& Json::operator[](std::string_view key) const {
    const Json* found = find(key);
    return found ? *found : nullValue();
}

// A negative index through the int overload turns into a huge one and so gives null as well.
const Json& Json::operator[](std::size_t index) const {
    return kind_ == Kind::Array && index < array_.size() ? array_[index] : nullValue();
}

// The pointer leads into the object and holds only until its members change.
const Json* Json::find(std::string_view key) const {
    if (kind_ != Kind::Object)
        return nullptr;
    const auto at = lowerBound(object_, key);
    return at != object_.end() && at->first == key ? &at->second : nullptr;
}

bool Json::contains(std::string_view key) const { return find(key) != nullptr; }

// `fallback` must not be null: a std::string is built from it when the member is missing or is no
// string.
std::string Json::value(std::string_view key, const char* fallback) const {
    const Json* found = find(key);
    return found && found->isString() ? found->string_ : std::string(fallback);
}

bool operator==(const Json& a, const Json& b) {
    if (a.isNumber() && b.isNumber()) {
        // With a real on either side both are compared as doubles, so a large integer can equal a
        // real that is merely its nearest double.
        if (a.kind_ == Json::Kind::Real || b.kind_ == Json::Kind::Real)
            return a.asReal() == b.asReal();
        if (a.kind_ == b.kind_)
            return a.kind_ == Json::Kind::Int ? a.int_ == b.int_ : a.unsigned_ == b.unsigned_;
        // The same number can have two kinds: Json(5) is Int, while parsing "5" gives Unsigned.
        // The sign is tested before the cast, as -1 would otherwise equal 18446744073709551615.
        const Json& s = a.kind_ == Json::Kind::Int ? a : b;
        const Json& u = a.kind_ == Json::Kind::Int ? b : a;
        return s.int_ >= 0 && static_cast<std::uint64_t>(s.int_) == u.unsigned_;
    }
    if (a.kind_ != b.kind_)
        return false;
    switch (a.kind_) {
    case Json::Kind::Bool:
        return a.bool_ == b.bool_;
    case Json::Kind::String:
        return a.string_ == b.string_;
    case Json::Kind::Array:
        return a.array_ == b.array_;
    case Json::Kind::Object:
        // Comparing pair by pair is enough because both sides are sorted; the order of insertion
        // plays no part.
        return a.object_ == b.object_;
    default:
        // Only two nulls get here, as numbers were settled above.
        return true;
    }
}

namespace {

// The length of the well-formed UTF-8 sequence at `i` (no overlong form, no surrogate, nothing
// above U+10FFFF), or 0.
std::size_t utf8Length(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = at(0);
    // Leads 0x80 to 0xbf are continuation bytes, and 0xc0 and 0xc1 could only begin overlong
    // forms, so all of these give 0.
    std::size_t n = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
    if (n == 0 || lead > 0xf4 || i + n > text.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((at(k) & 0xc0) != 0x80)
            return 0;
    // Some leads narrow the range of the second byte. E0 9F BF would be U+07FF, which fits two
    // bytes; ED A0 80 would be the surrogate U+D800; F4 90 80 80 would be U+110000.
    if ((lead == 0xe0 && at(1) < 0xa0) || (lead == 0xed && at(1) > 0x9f) ||
        (lead == 0xf0 && at(1) < 0x90) || (lead == 0xf4 && at(1) > 0x8f))
        return 0;
    return n;
}

} // namespace

void appendJsonString(std::string& out, std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters below.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            // Text from a file may be any bytes; the line stays valid JSON with U+FFFD instead.
            const std::size_t n = utf8Length(text, i);
            // Replaces one byte and tries again at the next, so a three-byte sequence cut off
            // after two bytes gives two replacements.
            if (n == 0) {
                out += "\\ufffd";
                continue;
            }
            out.append(text.substr(i, n));
            // The loop's own increment steps over the last byte of the sequence.
            i += n - 1;
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// `depth` is the level of this value: its items are indented one level deeper, its closing bracket
// at `depth` itself.
void Json::dumpTo(std::string& out, int indent, int depth) const {
    // The longest integers, -9223372036854775808 and 18446744073709551615, take 20 characters, so
    // to_chars always has room.
    char digits[24];
    // Before an item or member: nothing compact, else a new line and its indentation.
    auto line = [&](int level) {
        if (indent < 0)
            return;
        out += '\n';
        out.append(static_cast<std::size_t>(indent * level), ' ');
    };
    switch (kind_) {
    case Kind::Null:
        out += "null";
        break;
    case Kind::Bool:
        out += bool_ ? "true" : "false";
        break;
    case Kind::Int:
        out.append(digits, std::to_chars(digits, digits + sizeof digits, int_).ptr);
        break;
    case Kind::Unsigned:
        out.append(digits, std::to_chars(digits, digits + sizeof digits, unsigned_).ptr);
        break;
    case Kind::Real:
        appendJsonNumber(out, real_);
        break;
    case Kind::String:
        appendJsonString(out, string_);
        break;
    case Kind::Array:
        out += '[';
        for (std::size_t i = 0; i < array_.size(); ++i) {
            if (i)
                out += ',';
            line(depth + 1);
            array_[i].dumpTo(out, indent, depth + 1);
        }
        // An empty array stays "[]" even in the indented form; the same goes for "{}" below.
        if (!array_.empty())
            line(depth);
        out += ']';
        break;
    case Kind::Object:
        out += '{';
        for (std::size_t i = 0; i < object_.size(); ++i) {
            if (i)
                out += ',';
            line(depth + 1);
            appendJsonString(out, object_[i].first);
            out += indent < 0 ? ":" : ": ";
            object_[i].second.dumpTo(out, indent, depth + 1);
        }
        if (!object_.empty())
            line(depth);
        out += '}';
        break;
    }
}

std::string Json::dump(int indent) const {
    std::string out;
    dumpTo(out, indent);
    return out;
}

} // namespace cbx
