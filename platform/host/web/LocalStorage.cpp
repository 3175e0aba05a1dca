#include "platform/host/web/LocalStorage.h"

#include <cstdlib>

#include <emscripten.h>

// clang-format off
EM_JS(char*, colorbox_storage_get, (const char* key, int* size), {
    var value;
    try {
        value = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
        return 0;
    }
    if (value === null) return 0;
    var length = lengthBytesUTF8(value);
    var out = _malloc(length + 1);
    stringToUTF8(value, out, length + 1);
    HEAP32[size >> 2] = length;
    return out;
});

// A test may stop the game before a write: abort() ends the program where it stands, as a page
// closed at that moment would.
EM_JS(void, colorbox_storage_write_due, (), {
    var test = window['colorboxTest'];
    if (!test || typeof test['writesLeft'] !== 'number') return;
    if (test['writesLeft'] <= 0) abort('stopped before a write to local storage, as asked by colorboxTest');
    test['writesLeft'] -= 1;
});

// The page hears of each stored key (page.js: the first purchase asks to keep the store).
EM_JS(int, colorbox_storage_set, (const char* key, const char* value), {
    var name = UTF8ToString(key);
    try {
        window.localStorage.setItem(name, UTF8ToString(value));
    } catch (e) {
        return 0;
    }
    var heard = Module['onStored'];
    if (heard) heard(name);
    return 1;
});

EM_JS(int, colorbox_storage_copy, (const char* from, const char* to), {
    try {
        var storage = window.localStorage;
        var value = storage.getItem(UTF8ToString(from));
        if (value === null) return 0;
        storage.setItem(UTF8ToString(to), value);
        return storage.getItem(UTF8ToString(to)) === value ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
// clang-format on

namespace cbx::web {

std::optional<std::string> LocalStorage::get(const std::string& key) const {
    int size = 0;
    char* stored = colorbox_storage_get(key.c_str(), &size);
    if (!stored)
        return std::nullopt;
    std::string value(stored, static_cast<std::size_t>(size));
    std::free(stored);
    return value;
}

// The values written are the game's own texts, which never hold a NUL byte.
bool LocalStorage::set(const std::string& key, const std::string& value) {
    colorbox_storage_write_due();
    return colorbox_storage_set(key.c_str(), value.c_str()) != 0;
}

bool LocalStorage::copy(const std::string& from, const std::string& to) {
    colorbox_storage_write_due();
    return colorbox_storage_copy(from.c_str(), to.c_str()) != 0;
}

} // namespace cbx::web
