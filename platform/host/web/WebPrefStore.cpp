/*
 * Keeps the preferences as one text under one local storage key. The constructor loads and parses
 * that text into values_, and each later changed() call serializes the whole map back through
 * save(). Storage errors are caught in the JavaScript functions and come back as 0.
 */
#include "platform/host/web/WebPrefStore.h"

#include <cstdlib>

#include <emscripten.h>

#include "platform/engine/NumberText.h"

// clang-format off
EM_JS(char*, colorbox_storage_get, (const char* key), {
    try {
        var value = window.localStorage.getItem(UTF8ToString(key));
        if (value === null) return 0;
        // The size counts UTF-8 bytes plus the closing NUL: a lone "é" needs 2 + 1 = 3.
        var size = lengthBytesUTF8(value) + 1;
        var out = _malloc(size);
        stringToUTF8(value, out, size);
        return out;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, colorbox_storage_set, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

namespace {

// The page's clock in milliseconds, as text: a name no earlier copy has.
std::string nowText() {
    char text[64];
    char* end = cbx::writeShortest(text, text + sizeof text, emscripten_get_now());
    return end ? std::string(text, end) : std::string("0");
}

} // namespace

namespace cbx::web {

WebPrefStore::WebPrefStore(std::string storageKey, std::function<void(const std::string&)> warn)
    : storageKey_(std::move(storageKey)), warn_(std::move(warn)) {
    char* stored = colorbox_storage_get(storageKey_.c_str());
    // Null means no stored value or no readable storage; the store then starts empty without a
    // warning.
    if (!stored)
        return;
    const std::string text(stored);
    std::free(stored);
    // Parsed into a separate map, so a text that fails partway leaves nothing in values_.
    std::map<std::string, Value> parsed;
    if (FilePrefStore::parse(text, parsed)) {
        values_ = std::move(parsed);
        return;
    }
    const std::string aside = storageKey_ + ".unreadable." + nowText();
    // Copied now because the next save() overwrites the text under storageKey_.
    colorbox_storage_set(aside.c_str(), text.c_str());
    if (warn_)
        warn_("the stored preferences could not be read; kept them under '" + aside +
              "' and started fresh");
}

void WebPrefStore::save() {
    const std::string text = FilePrefStore::serialize(values_);
    if (!colorbox_storage_set(storageKey_.c_str(), text.c_str()) && warn_)
        warn_("the preferences could not be stored (local storage is full or disabled); "
              "progress will be lost when the page closes");
}

} // namespace cbx::web
