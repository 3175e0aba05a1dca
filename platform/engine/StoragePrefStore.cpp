#include "platform/engine/StoragePrefStore.h"

#include <map>

namespace cbx {

StoragePrefStore::StoragePrefStore(std::shared_ptr<KeyValueStorage> storage, std::string key,
                                   Callback<void(const std::string&)> warn)
    : storage_(std::move(storage)), key_(std::move(key)), warn_(std::move(warn)) {
    if (!warn_)
        warn_ = [](const std::string&) {};
    const std::optional<std::string> text = storage_->get(key_);
    if (!text)
        return;
    std::map<std::string, Value> parsed;
    if (FilePrefStore::parse(*text, parsed)) {
        values_ = std::move(parsed);
        return;
    }
    // Whatever still reads is the player's progress, as in the desktop's preference file.
    salvaged_ = true;
    const std::size_t dropped = FilePrefStore::salvage(*text, values_);
    const std::string carried = FilePrefStore::describeSalvage(values_, dropped);
    const std::string aside = firstFreeAsideKey(*storage_, key_);
    if (storage_->copy(key_, aside)) {
        warn_("the stored preferences '" + key_ + "' could not be read; kept them under '" + aside +
              "' and " + carried);
        if (!values_.empty())
            save(); // the next start reads them from a sound value again
        return;
    }
    // Overwriting the only copy would lose whatever else can still be recovered from it.
    saveDisabled_ = true;
    warn_("the stored preferences '" + key_ + "' could not be read and could not be kept " +
          "aside (local storage is full or switched off); " + carried +
          ", and nothing is saved so that they stay as they are; free some storage and reload");
}

void StoragePrefStore::save() {
    if (saveDisabled_)
        return;
    if (storage_->set(key_, FilePrefStore::serialize(values_))) {
        if (unsaved_)
            warn_("the preferences are stored again");
        unsaved_ = false;
        return;
    }
    if (!unsaved_)
        warn_("the preferences could not be stored (local storage is full or switched off); "
              "they are kept and stored again with the next change");
    unsaved_ = true;
}

} // namespace cbx
