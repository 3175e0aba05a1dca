// Json::parse: a strict reader (RFC 8259) for files the game wrote itself and may find cut off
// or damaged, so every fault is a clear message and never a crash.
#include <charconv>
#include <cstdint>

#include "platform/engine/Json.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/SafeFile.h"

namespace cbx {

namespace {

// Deep enough for anything the game writes; a damaged file cannot exhaust the stack.
constexpr int kMaxDepth = 200;

// A recursive reader with one cursor, `at_`, that moves forward through the text. value() looks at
// the first byte and picks the method for it; array() and object() call value() again for what
// they contain. Each reading method returns false on a fault, and its callers pass that up at
// once. The text is only viewed, so it must outlive the reader.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Returns false so that a fault can be reported and passed on in one statement. Only the first
    // message is kept: it comes from the innermost method, closest to the damage, and later ones
    // cannot cover it.
    bool fail(const char* what) {
        if (error_.empty())
            error_ = std::string(what) + " at byte " + intText(static_cast<long long>(at_));
        return false;
    }
    const std::string& error() const { return error_; }

    void blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    bool atEnd() const { return at_ == text_.size(); }

    // On a mismatch the cursor stays, so the message names the start of the word. In "nullx" the
    // word is accepted, and the "x" then fails in whoever reads on.
    bool word(std::string_view w) {
        if (text_.substr(at_, w.size()) != w)
            return fail("unknown word");
        at_ += w.size();
        return true;
    }

    // `depth` counts the arrays and objects around the value: one inside 200 of them is still
    // read, one inside 201 is refused. After a failure `out` may be partly filled; parse()
    // discards it.
    bool value(Json& out, int depth) {
        if (depth > kMaxDepth)
            return fail("nested too deep");
        blanks();
        if (atEnd())
            return fail("a value is missing");
        const char c = text_[at_];
        switch (c) {
        case 'n':
            out = nullptr;
            return word("null");
        case 't':
            out = true;
            return word("true");
        case 'f':
            out = false;
            return word("false");
        case '"': {
            std::string s;
            if (!string(s))
                return false;
            out = std::move(s);
            return true;
        }
        case '[':
            return array(out, depth);
        case '{':
            return object(out, depth);
        // Any other byte ends up here too, and number() rejects it with "a value expected".
        default:
            return number(out);
        }
    }

  private:
    bool array(Json& out, int depth) {
        ++at_; // [
        // Made an array before any item is read, so that "[]" does not come out as null.
        out = Json::array();
        blanks();
        // A closing bracket without an item is accepted only here. After a comma the loop insists
        // on a value, so "[1,]" fails.
        if (!atEnd() && text_[at_] == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            Json item;
            if (!value(item, depth + 1))
                return false;
            out.push(std::move(item));
            blanks();
            // The end has to be ruled out before the next byte is looked at.
            if (atEnd())
                return fail("an array is not closed");
            if (text_[at_] == ']') {
                ++at_;
                return true;
            }
            if (text_[at_] != ',')
                return fail("',' or ']' expected");
            ++at_;
        }
    }

    bool object(Json& out, int depth) {
        ++at_; // {
        out = Json::object();
        blanks();
        if (!atEnd() && text_[at_] == '}') {
            ++at_;
            return true;
        }
        // Each round needs a quoted key, so a comma right before the closing brace fails, as in
        // {"a":1,}.
        for (;;) {
            blanks();
            std::string key;
            if (atEnd() || text_[at_] != '"')
                return fail("a key in quotes expected");
            if (!string(key))
                return false;
            blanks();
            if (atEnd() || text_[at_] != ':')
                return fail("':' expected");
            ++at_;
            Json item;
            if (!value(item, depth + 1))
                return false;
            // A key written twice would be read as one of its values, silently: damage.
            if (out.contains(key))
                return fail(
                    ("the key \"" + quoteForMessage(key, 40) + "\" is written twice").c_str());
            out[key] = std::move(item);
            blanks();
            if (atEnd())
                return fail("an object is not closed");
            if (text_[at_] == '}') {
                ++at_;
                return true;
            }
            if (text_[at_] != ',')
                return fail("',' or '}' expected");
            ++at_;
        }
    }

    bool hex4(std::uint32_t& code) {
        if (at_ + 4 > text_.size())
            return fail("a \\u escape is cut off");
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[at_++];
            // Each digit moves the earlier ones up four bits: 20AC grows as 2, 20, 20A, 20AC.
            // Or-ing 0x20 below turns A to F into lower case.
            code <<= 4;
            if (h >= '0' && h <= '9')
                code |= static_cast<std::uint32_t>(h - '0');
            else if ((h | 0x20) >= 'a' && (h | 0x20) <= 'f')
                code |= static_cast<std::uint32_t>((h | 0x20) - 'a' + 10);
            else
                return fail("a \\u escape needs four hexadecimal digits");
        }
        return true;
    }

    // Appends the shortest UTF-8 form: U+20AC needs three bytes and becomes E2 82 AC. Surrogates
    // must not come in; string() joins or refuses them first.
    static void utf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Expects the cursor on the opening quote and appends to `out`, so callers pass an empty
    // string.
    bool string(std::string& out) {
        ++at_; // opening quote
        for (;;) {
            if (atEnd())
                return fail("a string is not closed");
            // The cursor moves on before the byte is judged, so a message about a bad byte names
            // the position after it.
            const char c = text_[at_++];
            if (c == '"')
                return true;
            // The cast keeps bytes of UTF-8 text, negative where char is signed, from counting as
            // control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return fail("a control character inside a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (atEnd())
                return fail("a string is not closed");
            const char e = text_[at_++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                std::uint32_t code = 0;
                if (!hex4(code))
                    return false;
                if (code >= 0xD800 && code < 0xDC00) {
                    std::uint32_t low = 0;
                    if (text_.substr(at_, 2) != "\\u")
                        return fail("a lone surrogate in a \\u escape");
                    at_ += 2;
                    // If hex4() itself failed, its own message stays, as fail() keeps the first.
                    if (!hex4(low) || low < 0xDC00 || low >= 0xE000)
                        return fail("a lone surrogate in a \\u escape");
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xDC00 && code < 0xE000) {
                    // A low surrogate is valid only directly after a high one, where the branch
                    // above has consumed it.
                    return fail("a lone surrogate in a \\u escape");
                }
                utf8(out, code);
                break;
            }
            default:
                return fail("an unknown escape in a string");
            }
        }
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // Scans with `p` while `at_` stays put, so messages about the form of a number name its first
    // byte. Only then is the scanned range converted.
    bool number(Json& out) {
        const std::size_t start = at_;
        std::size_t p = at_;
        if (p < text_.size() && text_[p] == '-')
            ++p;
        if (p >= text_.size() || !digit(text_[p]))
            return fail("a value expected");
        // Nothing may follow a leading zero in the integer part: "012" is read as 0, and the "12"
        // left over fails in the caller.
        if (text_[p] == '0')
            ++p;
        else
            while (p < text_.size() && digit(text_[p]))
                ++p;
        // A point or an exponent makes the number a real even if its value is whole: 1e2 becomes
        // 100.0.
        bool integer = true;
        if (p < text_.size() && text_[p] == '.') {
            integer = false;
            if (++p >= text_.size() || !digit(text_[p]))
                return fail("digits expected after '.'");
            while (p < text_.size() && digit(text_[p]))
                ++p;
        }
        if (p < text_.size() && (text_[p] == 'e' || text_[p] == 'E')) {
            integer = false;
            ++p;
            if (p < text_.size() && (text_[p] == '+' || text_[p] == '-'))
                ++p;
            if (p >= text_.size() || !digit(text_[p]))
                return fail("digits expected in an exponent");
            while (p < text_.size() && digit(text_[p]))
                ++p;
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + p;
        at_ = p;
        if (integer) {
            // The sign decides the kind: "-5" becomes Int and "5" Unsigned. Comparison goes by
            // value, so this does not show there.
            if (*first == '-') {
                std::int64_t v = 0;
                if (std::from_chars(first, last, v).ec == std::errc()) {
                    out = v;
                    return true;
                }
            } else {
                std::uint64_t v = 0;
                if (std::from_chars(first, last, v).ec == std::errc()) {
                    out = v;
                    return true;
                }
            }
        }
        // Integers that do not fit 64 bits come here as well and become reals, such as
        // 18446744073709551616. The conversion must end exactly where the scan did.
        double v = 0.0;
        bool outOfRange = false;
        if (readReal(first, last, v, outOfRange) != last || outOfRange)
            return fail("a number out of range");
        out = v;
        return true;
    }

    std::string_view text_;
    // Never goes past the end of the text, which substr() relies on: it throws for a start beyond
    // the end.
    std::size_t at_ = 0;
    std::string error_;
};

} // namespace

Json Json::parse(std::string_view text, bool& ok, std::string* error) {
    Reader reader(text);
    Json out;
    ok = reader.value(out, 0);
    if (ok) {
        // Exactly one value is allowed, so "1 2" fails although its first value is fine.
        reader.blanks();
        if (!reader.atEnd())
            ok = reader.fail("text after the value");
    }
    if (!ok) {
        if (error)
            *error = reader.error();
        // Drops whatever was read before the fault. Since the text "null" gives the same result,
        // only `ok` tells the two apart.
        return Json();
    }
    return out;
}

} // namespace cbx
