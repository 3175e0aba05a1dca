#pragma once
// Persistent key-value preferences of integers and reals. A missing key reads 0. Every write
// is durable when the call returns. Reals are kept as doubles: a whole number up to 2^53 reads
// back exactly (the coin balance); a float written reads back as the same float.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "platform/engine/Callback.h"
#include "platform/engine/SafeFile.h"

namespace cbx {

class MemoryPrefStore;

class PrefStore {
  public:
    virtual ~PrefStore() = default;
    virtual std::int32_t getInt(const std::string& key) const = 0;
    virtual float getFloat(const std::string& key) const = 0;
    virtual double getDouble(const std::string& key) const = 0;
    virtual bool hasKey(const std::string& key) const = 0;
    virtual void setInt(const std::string& key, std::int32_t value) = 0;
    virtual void setFloat(const std::string& key, float value) = 0;
    virtual void setDouble(const std::string& key, double value) = 0;

    // Between begin and end (nested pairs count once) the writes are kept and stored together
    // at the end: after a kill, a reader sees all of them or none. Use PrefBatch.
    virtual void beginBatch() {}
    virtual void endBatch() {}
    // True when the stored values came from a damaged store: some of them may be missing.
    virtual bool salvaged() const { return false; }
    // True while a change is only in memory: its save failed (it is tried again with the next
    // write) or saving is off. What is shown then may not be there after a restart.
    virtual bool unsaved() const { return false; }
    // Tries again a save that failed (the game is ending: there is no next change to carry it).
    virtual void flush() {}
    // The store as a map of values when it keeps one (a replay records them), else nullptr.
    virtual const MemoryPrefStore* memory() const { return nullptr; }
};

// Stores the writes made while it lives together, in one durable save when it goes.
class PrefBatch {
  public:
    explicit PrefBatch(PrefStore& store) : store_(store) { store_.beginBatch(); }
    ~PrefBatch() { store_.endBatch(); }
    PrefBatch(const PrefBatch&) = delete;
    PrefBatch& operator=(const PrefBatch&) = delete;

  private:
    PrefStore& store_;
};

// Keeps the values in memory only: for tests.
class MemoryPrefStore : public PrefStore {
  public:
    using Value = std::variant<std::int32_t, double>;
    std::int32_t getInt(const std::string& key) const override;
    float getFloat(const std::string& key) const override;
    double getDouble(const std::string& key) const override;
    bool hasKey(const std::string& key) const override;
    void setInt(const std::string& key, std::int32_t value) override;
    void setFloat(const std::string& key, float value) override;
    void setDouble(const std::string& key, double value) override;
    void beginBatch() override { ++batchDepth_; }
    void endBatch() override;
    const std::map<std::string, Value>& values() const { return values_; }
    const MemoryPrefStore* memory() const override { return this; }

  protected:
    // Called after every write, or once at the end of a batch that wrote: a store that keeps
    // the values somewhere saves them here.
    virtual void changed() {}
    std::map<std::string, Value> values_;

  private:
    void written();
    int batchDepth_ = 0;
    bool batchWrote_ = false;
};

// One text file in the data folder ("prefs.txt"). Each write (or batch) replaces the file
// atomically: write a temporary file, flush it to disk, rename it over the old one, sync the
// folder. A file that cannot be read (malformed, not a regular file, over kMaxFileBytes) is
// moved aside under a new name and never overwritten; every line of it that still reads is
// carried over (reported through `warn`). A file the disk fails to read is left as it is and
// nothing is saved over it. A save that fails keeps the values in memory, is reported once and
// is tried again at the next write.
class FilePrefStore : public MemoryPrefStore {
  public:
    explicit FilePrefStore(std::filesystem::path file,
                           Callback<void(const std::string&)> warn = {});
    const std::filesystem::path& path() const { return file_; }

    // Far above what the game stores (three short lines); a larger file is damage.
    static constexpr std::size_t kMaxFileBytes = 64 * 1024;

    // Parses the file format; false on any malformed line. Exposed for tests and fuzzing.
    static bool parse(const std::string& text, std::map<std::string, Value>& out);
    // What a damaged text still holds: every complete line that reads by itself, except keys
    // written more than once (neither value can be trusted). Returns the lines it dropped.
    static std::size_t salvage(const std::string& text, std::map<std::string, Value>& out);
    // What a warning says of a salvage: the values carried over and the lines dropped.
    static std::string describeSalvage(const std::map<std::string, Value>& values,
                                       std::size_t dropped);
    static std::string serialize(const std::map<std::string, Value>& values);

    bool salvaged() const override { return salvaged_; }
    bool unsaved() const override { return unsaved_ || saveDisabled_; }
    void flush() override {
        if (unsaved_)
            save();
    }

  private:
    void changed() override { save(); }
    void save();
    bool unsaved_ = false; // the latest save failed; reported once until one succeeds
    bool salvaged_ = false;
    std::filesystem::path file_;
    Callback<void(const std::string&)> warn_;
    bool saveDisabled_ = false; // the unreadable file could not be moved aside
};

} // namespace cbx
