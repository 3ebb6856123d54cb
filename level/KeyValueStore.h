#pragma once

#include <map>
#include <string>
#include <string_view>

namespace hex {

// The preference store as the level rules use it: string values by key, surviving restarts.
// The engine's SQLite store is adapted to it by the app; tests and tools use the memory store.
class IKeyValueStore {
public:
    virtual ~IKeyValueStore() = default;
    // The stored text, or `fallback` when the key has none.
    virtual std::string GetString(std::string_view key, std::string_view fallback = "") = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
};

class MemoryKeyValueStore : public IKeyValueStore {
public:
    std::string GetString(std::string_view key, std::string_view fallback = "") override {
        auto it = mValues.find(std::string(key));
        return it == mValues.end() ? std::string(fallback) : it->second;
    }
    void SetString(std::string_view key, std::string_view value) override {
        mValues[std::string(key)] = std::string(value);
    }
    bool Has(std::string_view key) const { return mValues.count(std::string(key)) != 0; }

private:
    std::map<std::string, std::string> mValues;
};

}  // namespace hex
