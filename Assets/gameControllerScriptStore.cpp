#include <charconv>
#include <cmath>
#include <string>

#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/Prefs.h"

namespace cbx::game {

namespace {

// A whole number read back exactly: an integer key, or a real one holding a whole value
// (NaN, 3.5 and 1e20 are not).
bool storedWhole(const cbx::PrefStore& prefs, const std::string& key) {
    return prefs.hasKey(key) && prefs.getDouble(key) == static_cast<double>(prefs.getInt(key));
}

std::string storedText(const cbx::PrefStore& prefs, const std::string& key) {
    if (storedWhole(prefs, key))
        return std::to_string(prefs.getInt(key));
    char buffer[32];
    char* end = cbx::writeShortest(buffer, buffer + sizeof buffer, prefs.getDouble(key));
    return std::string(buffer, end ? end : buffer);
}

} // namespace

void gameControllerScript::settleStoredValues() {
    auto& prefs = engine().prefs();
    // One save for all of them: a kill midway must not leave a level without its coins.
    cbx::PrefBatch together(prefs);
    const bool levelSound = storedWhole(prefs, "level") && prefs.getInt("level") >= 1;
    // A first start, or a store that lost values: every value that still makes sense stays,
    // the others get their first-run values. A sound level in a sound store is never joined
    // by first-run values; a senseless count there is repaired to the nearest sound one.
    const bool refill = !levelSound || prefs.salvaged();
    const bool firstStart = !prefs.salvaged() && !prefs.hasKey("level") &&
                            !prefs.hasKey("propeller") && !prefs.hasKey("coin");
    auto log = [&](const std::string& key, const char* expected, long long value) {
        if (firstStart)
            return;
        const std::string what =
            prefs.hasKey(key)
                ? "stored " + key + " " + storedText(prefs, key) + " is not " + expected
                : "no stored " + key;
        engine().log(what + "; starting it at " + std::to_string(value));
    };
    if (!levelSound) {
        log("level", "a whole level of 1 or more", 1);
        prefs.setInt("level", 1);
    }
    if (!storedWhole(prefs, "propeller") || prefs.getInt("propeller") < 0) {
        if (refill || prefs.hasKey("propeller")) {
            const std::int32_t propellers = refill ? 2 : 0;
            log("propeller", "a whole count of 0 or more", propellers);
            prefs.setInt("propeller", propellers);
        }
    }
    const double stored = prefs.getDouble("coin");
    if (refill && !(prefs.hasKey("coin") && std::isfinite(stored) && stored >= 0.0)) {
        log("coin", "a finite balance of 0 or more", 200);
        storeCoins(prefs, 200);
    }
    // A balance that is not a whole number of coins cannot be spent right.
    const double coin = prefs.getDouble("coin");
    if (static_cast<double>(soundCoin(coin)) != coin) {
        // Say what is wrong with it: below 0 and not finite are whole numbers' faults too.
        const char* fault = !std::isfinite(coin) ? " is not finite"
                            : coin < 0.0         ? " is below 0"
                                                 : " is not a whole number of coins";
        engine().log("stored coin " + cbx::fixedText(coin) + fault + "; kept as " +
                     coinText(soundCoin(coin)));
        storeCoins(prefs, soundCoin(coin));
    }
}

} // namespace cbx::game
