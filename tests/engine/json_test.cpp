// The game's own JSON value and number text: the same bytes as the nlohmann/json the desktop
// used to write, numbers read and written without printf, and damaged input refused cleanly.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/Json.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/Random.h"
#include "tests/support/JsonPrint.h"

using cbx::Json;

namespace {

// Starts from an empty string, so what comes back is the text of this one number and nothing that
// was there before it.
std::string dumped(double value) {
    std::string out;
    cbx::appendJsonNumber(out, value);
    return out;
}

// Rows come in pairs around the change of notation: 1e14 is still written out with a closing ".0"
// while 1e15 turns to an exponent, and 0.0001 stays plain while 0.00001 becomes 1e-05. The widened
// 0.1f keeps the digits of the double it became, not "0.1". Infinity and NaN have no JSON text and
// become null.
TEST(JsonNumber, RealsAreWrittenAsTheStateDumpAlwaysWroteThem) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.0, "1.0"},
        {-0.0, "-0.0"},
        {0.0, "0.0"},
        {0.25, "0.25"},
        {static_cast<double>(0.1f), "0.10000000149011612"},
        {120.5, "120.5"},
        {1e14, "100000000000000.0"},
        {1e15, "1e+15"},
        {123456789012345.6, "123456789012345.6"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {1.5e-7, "1.5e-07"},
        {-2.5e300, "-2.5e+300"},
        {std::numeric_limits<double>::infinity(), "null"},
        {std::nan(""), "null"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dumped(c.value), c.text) << c.value;
}

// The fixed seed makes each run try the same numbers, so a failure can be repeated.
TEST(JsonNumber, RandomRealsMatchNlohmannAndStdToChars) {
    cbx::Random random;
    random.setSeed(7);
    int differences = 0;
    for (int i = 0; i < 20000; ++i) {
        // Every bit pattern of a finite double, and floats widened as the game's fields are.
        std::uint64_t bits = static_cast<std::uint64_t>(random.next()) << 32 | random.next();
        // memcpy turns the 64 random bits into a double without converting them, so tiny, huge and
        // denormal values come up as well. Infinities and NaNs are skipped, as they have no digits
        // to compare.
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            continue;
        // Odd rounds replace the bit pattern with a float between -5000 and 5000, as random
        // patterns alone would seldom land in that range.
        if (i % 2)
            value = static_cast<double>(static_cast<float>(random.range(-5000.0f, 5000.0f)));
        // nlohmann's Grisu2 may pick a longer text in rare cases; then both read back the same.
        if (dumped(value) != nlohmann::json(value).dump()) {
            // A different text is tolerated only if it reads back to the very same double, and the
            // count is held under 20 at the end.
            ++differences;
            EXPECT_EQ(std::stod(dumped(value)), value);
        }
        // Past 2^64, std::to_chars writes a whole number's every exact digit; ours writes
        // zeros after the shortest digits, which read back the same.
        char ours[400], theirs[400];
        char* end = cbx::writeShortest(ours, ours + sizeof ours, value);
        // Stops the test on null, because the strings below are built from the range between ours
        // and end.
        ASSERT_NE(end, nullptr);
        const auto std = std::to_chars(theirs, theirs + sizeof theirs, value);
        // 2^64 is about 1.845e19, so 1.8e19 stays just below the point where the two writers part.
        // Above it only the value read back is compared.
        if (std::fabs(value) < 1.8e19)
            EXPECT_EQ(std::string(ours, end), std::string(theirs, std.ptr));
        else
            EXPECT_EQ(std::stod(std::string(ours, end)), value);
        // The float overload is tried on its own because the shortest digits depend on the type:
        // 0.1f needs only "0.1" as a float but seventeen digits once widened. Doubles beyond the
        // range of a float are left out by the isfinite test.
        const float f = static_cast<float>(value);
        if (std::isfinite(f) && std::fabs(f) < 1.8e19f) {
            end = cbx::writeShortest(ours, ours + sizeof ours, f);
            const auto stdf = std::to_chars(theirs, theirs + sizeof theirs, f);
            EXPECT_EQ(std::string(ours, end), std::string(theirs, stdf.ptr));
        }
    }
    EXPECT_LT(differences, 20);
}

TEST(JsonNumber, FixedTextIsWhatToStringWrites) {
    // std::to_string keeps six digits after the point. The values at half a millionth, such as
    // 0.0000005 and 0.0000015, test which way the last digit rounds. 18446744073709.551615 is 2^64
    // - 1 millionths, the edge of a 64-bit word.
    const double cases[] = {
        0.0, -0.0, 120.5, 0.0000005, 0.0000015, 0.0000025, 1e-300, 2.5e-7, 1e20, -7.125, 123456.789,
        0.1, 1e31, static_cast<double>(3.1e9f), INFINITY, -INFINITY,
        // millionths across 32-, 64- and 96-bit words
        4294967295.9999995, 18446744073709.551615, 1152921504606846976.0, 1.2345678901234568e26};
    for (double value : cases)
        EXPECT_EQ(cbx::fixedText(value), std::to_string(value)) << value;
    cbx::Random random;
    random.setSeed(3);
    for (int i = 0; i < 2000; ++i) {
        // Dividing by 1 to 97 in turn spreads the values over many magnitudes and fractions.
        const float f = random.range(-100000.0f, 100000.0f) / static_cast<float>(1 + i % 97);
        EXPECT_EQ(cbx::fixedText(f), std::to_string(f)) << f;
    }
}

// The used column counts the characters taken. "1e" takes 1, since an exponent without digits is
// left unread, while "1e400" takes all 5 and is reported as out of range. A leading plus sign or
// space is refused.
TEST(JsonNumber, ReadRealTakesWhatFromCharsTakes) {
    const struct {
        const char* text;
        int used; // -1: not a number
        double value;
        bool outOfRange;
    } cases[] = {
        {"1.5", 3, 1.5, false},        {"-0", 2, -0.0, false},
        {"12abc", 2, 12, false},       {"1e", 1, 1, false},
        {"2.5E-3x", 6, 0.0025, false}, {".5", 2, 0.5, false},
        {"inf", 3, INFINITY, false},   {"-Infinity", 9, -INFINITY, false},
        {"1e400", 5, 0, true},         {"+1", -1, 0, false},
        {" 1", -1, 0, false},          {"abc", -1, 0, false},
        {"-", -1, 0, false},           {"", -1, 0, false},
    };
    for (const auto& c : cases) {
        double value = 0;
        bool outOfRange = false;
        const char* first = c.text;
        const char* end = cbx::readReal(first, first + std::strlen(first), value, outOfRange);
        if (c.used < 0) {
            // Null is the answer for text that does not begin with a number, so there is no length
            // or value left to check.
            EXPECT_EQ(end, nullptr) << c.text;
            continue;
        }
        ASSERT_NE(end, nullptr) << c.text;
        EXPECT_EQ(end - first, c.used) << c.text;
        EXPECT_EQ(outOfRange, c.outOfRange) << c.text;
        if (!c.outOfRange) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // Read straight into a float, "0.1" must give the float nearest to it. The end is text + 3,
    // which leaves out the closing zero byte.
    float f = 0;
    bool outOfRange = false;
    const char text[] = "0.1";
    ASSERT_NE(cbx::readReal(text, text + 3, f, outOfRange), nullptr);
    EXPECT_EQ(f, 0.1f);
}

TEST(Json, ObjectsAreWrittenCompactWithSortedKeysLikeNlohmann) {
    Json state;
    state["time"] = 1.5;
    state["frame"] = std::uint64_t{90};
    state["level"] = -3;
    state["name"] = "L3 \"cell\" 5\n\t\\\x01 \xc3\xa7";
    state["won"] = false;
    state["none"] = Json();
    // 2.0f stays a real in the array and is written as 2.0, while the 1 beside it stays a whole
    // number.
    Json slots = Json::array({1, Json(), 2.0f});
    slots.push(Json::object());
    state["slots"] = slots;
    state["log"] = Json::arrayOf(std::vector<std::string>{"a", "b"});
    const std::string expected =
        nlohmann::json::parse(
            R"({"time":1.5,"frame":90,"level":-3,"name":"L3 \"cell\" 5\n\t\\\u0001 ç",
                                  "won":false,"none":null,"slots":[1,null,2.0,{}],"log":["a","b"]})")
            .dump();
    // The expected text went through nlohmann's parse and dump, which drops the line break of the
    // literal and sorts the keys, so the order of the assignments above must not show.
    EXPECT_EQ(state.dump(), expected);
    // The purchase ledger's layout: one space a level, as the file has always been written.
    EXPECT_EQ(state.dump(1), nlohmann::json::parse(expected).dump(1));

    bool ok = false;
    const Json back = Json::parse(state.dump(), ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(back, state);
    EXPECT_EQ(back["level"], -3);
    // The element was written as 2.0 and still compares equal to the integer 2.
    EXPECT_EQ(back["slots"][2], 2);
    EXPECT_TRUE(back["slots"][1].isNull());
    // A missing key gives null, and null can be indexed again, so a chain of lookups needs no
    // check at each step.
    EXPECT_TRUE(back["missing"]["deeper"].isNull());
    EXPECT_EQ(back.value("name", "?"), state["name"].asString());
    // "won" is there but holds a bool, so the text fallback is returned instead of a conversion.
    EXPECT_EQ(back.value("won", "?"), "?");
}

TEST(Json, EveryControlByteIsWrittenEscaped) {
    // 0x00-0x1F may not stand raw in a JSON string; 0x20 and 0x7F may. Each as the usual writer
    // escapes it: the short forms (\b \f \n \r \t), else \u00XX.
    for (int byte = 0; byte <= 0x7f; ++byte) {
        if (byte > 0x20 && byte < 0x7f)
            continue;
        // Built by count and character so that byte 0 gets in too; a plain literal would end
        // there.
        const std::string text = "a" + std::string(1, static_cast<char>(byte)) + "b";
        const std::string written = Json(text).dump();
        EXPECT_EQ(written, nlohmann::json(text).dump()) << "byte " << byte;
        EXPECT_TRUE(nlohmann::json::accept(written)) << "byte " << byte;
    }
    EXPECT_EQ(Json(std::string("\x1f")).dump(), "\"\\u001f\"");
}

TEST(Json, TextThatIsNotUtf8IsWrittenAsReplacementCharacters) {
    // A log line may quote any bytes of a file; the line must stay valid JSON.
    struct Case {
        std::string text;
        std::string written;
    };
    // Valid sequences pass through as they are. In a bad one each byte that cannot belong gets its
    // own replacement: the surrogate ED A0 80 gives three, the overlong C0 AF two.
    for (const Case& c :
         {Case{"ok \xc3\xa7 \xe2\x82\xac \xf0\x9f\x8e\xa8",
               "\"ok \xc3\xa7 \xe2\x82\xac \xf0\x9f\x8e\xa8\""},
          Case{"a\xff b", "\"a\\ufffd b\""}, Case{"\xc3", "\"\\ufffd\""}, // cut-off sequence
          Case{"\xc0\xaf", "\"\\ufffd\\ufffd\""},                         // overlong '/'
          Case{"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},              // a surrogate
          Case{"\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""}}) {
        const std::string written = Json(c.text).dump();
        EXPECT_EQ(written, c.written);
        EXPECT_TRUE(nlohmann::json::accept(written)) << written;
    }
}

TEST(Json, DamagedTextIsRefusedWithAReason) {
    // Besides broken syntax, the rows refuse a lone surrogate, a raw control byte, a number too
    // large for a double and a key given twice.
    const char* cases[] = {
        "",    "[1,", "{\"a\" 1}", "{\"a\":1,}", "01",    "1 2",     "\"\\ud800\"",      "\"a",
        "tru", "-",   "[1e999]",   "\"\x01\"",   "{1:2}", "\"\\q\"", "{\"a\":1,\"a\":2}"};
    for (const char* text : cases) {
        // Starts as true so that a parser which never sets it fails the check below.
        bool ok = true;
        std::string error;
        const Json value = Json::parse(text, ok, &error);
        EXPECT_FALSE(ok) << text;
        EXPECT_TRUE(value.isNull()) << text;
        EXPECT_NE(error.find(" at byte "), std::string::npos) << text << ": " << error;
    }
    bool ok = true;
    // Nesting this deep must end in a refusal, not in an exhausted stack.
    EXPECT_TRUE(Json::parse(std::string(100000, '['), ok).isNull());
    EXPECT_FALSE(ok);
    // The pair d83d de00 joins into U+1F600, which is F0 9F 98 80 in UTF-8. The second element is
    // 2^64 - 1, which a double cannot hold exactly, so writing it back unchanged shows it was kept
    // as an integer.
    const Json text = Json::parse(R"( ["\u00e7\ud83d\ude00\/", 18446744073709551615] )", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(text[0], "\xc3\xa7\xf0\x9f\x98\x80/");
    EXPECT_EQ(text[1].dump(), "18446744073709551615");
}

} // namespace
