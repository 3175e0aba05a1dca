#pragma once
// Persistent key-value preferences of integers and reals. A missing key reads 0. Every write
// is durable when the call returns. Reals are kept as doubles: a whole number up to 2^53 reads
// back exactly (the coin balance); a float written reads back as the same float.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace cbx {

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
    const std::map<std::string, Value>& values() const { return values_; }

  protected:
    // Called after every write: a store that keeps the values somewhere saves them here.
    virtual void changed() {}
    std::map<std::string, Value> values_;
};

// One text file in the data folder ("prefs.txt"). Each write replaces the file atomically:
// write a temporary file, flush it to disk, rename it over the old one, sync the folder.
// A file that cannot be read is moved aside under a new name (reported through `warn`) and
// never overwritten.
class FilePrefStore : public MemoryPrefStore {
  public:
    explicit FilePrefStore(std::filesystem::path file,
                           std::function<void(const std::string&)> warn = {});
    const std::filesystem::path& path() const { return file_; }

    // Parses the file format; false on any malformed line. Exposed for tests and fuzzing.
    static bool parse(const std::string& text, std::map<std::string, Value>& out);
    static std::string serialize(const std::map<std::string, Value>& values);

  private:
    void changed() override { save(); }
    void save();
    std::filesystem::path file_;
    std::function<void(const std::string&)> warn_;
    bool saveDisabled_ = false; // the unreadable file could not be moved aside
};

// Writes `contents` to `file` so that a reader sees the old or the new contents, never a mix,
// even if the process is killed midway. Returns false (with errno set) on failure.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& contents);

// The first "<file>.unreadable-N" (N = 1, 2, ...) that does not exist: where a damaged file is
// kept aside without ever replacing one kept aside before.
std::filesystem::path firstFreeAsideName(const std::filesystem::path& file);

} // namespace cbx
