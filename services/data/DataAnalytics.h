#pragma once

#include <functional>
#include <string_view>

namespace hex {

// Where the player data's analytics events go: the platform's one-argument event report
// (MyPlatformUtils::EvReport1), or a replacement installed by a test that records them.
// Main thread only.
class DataAnalytics {
public:
    using Hook = std::function<void(std::string_view key)>;

    static void Report(std::string_view key);
    static void SetHook(Hook hook);  // an empty hook restores the platform report
};

}  // namespace hex
