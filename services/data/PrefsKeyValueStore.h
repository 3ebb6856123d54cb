#pragma once

#include <string>
#include <string_view>

#include "level/KeyValueStore.h"

namespace hex {

// The preference store as the level rules see it (difficulty record, level in progress): string
// values straight through the platform facade to the engine's store. Stateless; any number of
// instances may exist.
class PrefsKeyValueStore final : public IKeyValueStore {
public:
    std::string GetString(std::string_view key, std::string_view fallback = "") override;
    void SetString(std::string_view key, std::string_view value) override;
};

}  // namespace hex
