/*
 * Maps a platform value to its request key and display name, and maps option text back to a value.
 * Both lookups are switches that end in Fail when no case matches, so they return a text or throw.
 * FromName compares with GetPlatformKey's result, so a changed key is accepted there without a
 * second edit.
 */
#include "services/platform/MyPlatform.h"

#include <utility>

#include "board/GameError.h"
#include "engine/log/MyLog.h"

namespace hex {

namespace {

// Being noreturn, it lets the lookups below end in this call with no return statement after it.
[[noreturn]] void Fail(const std::string& message) {
    MyLog::Error(message);
    throw GameError(message);
}

}  // namespace

std::string MyPlatformExt::GetPlatformKey(MyPlatform platform) {
    switch (platform) {
        case MyPlatform::MgA_Kelo:
            return "KeloMgA";
        case MyPlatform::MgB_Kelo:
            return "mgb_kelo";
        case MyPlatform::Vd_Android_Kelo:
            return "Vd_Android_Kelo";
    }
    Fail("=====> 其他平台 待定");
}

std::string MyPlatformExt::GetPlatformName(MyPlatform platform) {
    switch (platform) {
        case MyPlatform::MgA_Kelo:
            return "六角瓦堆";
        case MyPlatform::MgB_Kelo:
            return "六角瓦堆小游戏";
        case MyPlatform::Vd_Android_Kelo:
            return "六角瓦堆";
    }
    Fail("=====> 其他平台名字 待定");
}

std::optional<MyPlatform> MyPlatformExt::FromName(std::string_view name) {
    static constexpr std::pair<const char*, MyPlatform> kNames[] = {
        {"MgA_Kelo", MyPlatform::MgA_Kelo},
        {"MgB_Kelo", MyPlatform::MgB_Kelo},
        {"Vd_Android_Kelo", MyPlatform::Vd_Android_Kelo},
    };
    // The match is exact and case-sensitive: "mgb_kelo" is found through its key, while "MGB_KELO"
    // gives nullopt.
    for (const auto& [text, platform] : kNames)
        if (name == text || name == GetPlatformKey(platform)) return platform;
    return std::nullopt;
}

}  // namespace hex
