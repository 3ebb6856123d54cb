/*
 * Sends each event key to the installed hook when there is one, otherwise to the platform report,
 * never to both.
 */
#include "services/data/DataAnalytics.h"

#include <utility>

#include "services/platform/MyPlatformUtils.h"

namespace hex {

namespace {

DataAnalytics::Hook& CurrentHook() {
    // Built on first use, so it does not depend on the order in which other statics are set up.
    static DataAnalytics::Hook hook;
    return hook;
}

}  // namespace

void DataAnalytics::Report(std::string_view key) {
    if (const Hook& hook = CurrentHook()) {
        hook(key);
        return;
    }
    MyPlatformUtils::EvReport1(key);
}

void DataAnalytics::SetHook(Hook hook) {
    CurrentHook() = std::move(hook);
}

}  // namespace hex
