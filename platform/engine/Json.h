#pragma once
// A small JSON value for what the game writes and reads: the state dump, analytics events, the
// purchase ledger. Objects keep their keys sorted, and dump() writes the compact form with
// reals as "1.0" / "0.25" / "1e+16", so every host writes the same bytes.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace cbx {

class Json {
  public:
    enum class Kind : std::uint8_t { Null, Bool, Int, Unsigned, Real, String, Array, Object };
    using Member = std::pair<std::string, Json>;

    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool value) : kind_(Kind::Bool), bool_(value) {}
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
        Json(T value) {
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Int;
            int_ = value;
        } else {
            kind_ = Kind::Unsigned;
            unsigned_ = value;
        }
    }
    Json(double value) : kind_(Kind::Real), real_(value) {}
    Json(float value) : kind_(Kind::Real), real_(static_cast<double>(value)) {}
    Json(const char* text) : kind_(Kind::String), string_(text) {}
    Json(std::string text) : kind_(Kind::String), string_(std::move(text)) {}
    Json(std::string_view text) : kind_(Kind::String), string_(text) {}

    static Json array(std::initializer_list<Json> items = {});
    static Json object(std::initializer_list<Member> members = {});
    template <class Range> static Json arrayOf(const Range& range) {
        Json out = array();
        for (const auto& item : range)
            out.push(Json(item));
        return out;
    }

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isNumber() const {
        return kind_ == Kind::Int || kind_ == Kind::Unsigned || kind_ == Kind::Real;
    }
    bool isString() const { return kind_ == Kind::String; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isObject() const { return kind_ == Kind::Object; }

    // The value as that type; a value of another kind reads as false / 0 / "".
    std::int64_t asInt() const;
    double asReal() const;
    const std::string& asString() const;

    // Arrays: the items in order. Objects: the members sorted by key.
    const std::vector<Json>& items() const { return array_; }
    const std::vector<Member>& members() const { return object_; }
    std::vector<Json>::const_iterator begin() const { return array_.begin(); }
    std::vector<Json>::const_iterator end() const { return array_.end(); }
    // Items of an array, members of an object, 0 otherwise.
    std::size_t size() const;
    bool empty() const { return size() == 0; }

    // Appends to an array (a null becomes an empty array first).
    void push(Json value);
    // The member under `key`, made (as null) when missing; a null becomes an empty object first.
    Json& operator[](std::string_view key);
    // The member under `key`; a null when there is none or this is no object.
    const Json& operator[](std::string_view key) const;
    const Json& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    Json& operator[](const char* key) { return (*this)[std::string_view(key)]; }
    // The item at `index`; a null past the end or when this is no array.
    const Json& operator[](std::size_t index) const;
    const Json& operator[](int index) const { return (*this)[static_cast<std::size_t>(index)]; }
    bool contains(std::string_view key) const;
    const Json* find(std::string_view key) const;
    // The member's value when it has the kind of `fallback`, else `fallback`.
    std::string value(std::string_view key, const char* fallback) const;

    // Compact, or with `indent` spaces a level and one member or item a line.
    std::string dump(int indent = -1) const;
    void dumpTo(std::string& out, int indent = -1, int depth = 0) const;

    // Parses one JSON value (blanks around it allowed). On failure returns null and, when
    // `error` is given, says where and what.
    static Json parse(std::string_view text, bool& ok, std::string* error = nullptr);

    // Numbers compare by value whatever their kind (3 == 3.0); objects member by member.
    friend bool operator==(const Json& a, const Json& b);

  private:
    Kind kind_ = Kind::Null;
    // The scalar of the kind: one at a time, so one word (fewer fields to set and copy for
    // every value made).
    union {
        bool bool_;
        std::int64_t int_ = 0;
        std::uint64_t unsigned_;
        double real_;
    };
    std::string string_;
    std::vector<Json> array_;
    std::vector<Member> object_;
};

// Appends `text` as a JSON string literal: quotes, \" \\ \b \f \n \r \t, other control
// characters as \u00xx, everything else (UTF-8 included) as it is.
void appendJsonString(std::string& out, std::string_view text);

} // namespace cbx
