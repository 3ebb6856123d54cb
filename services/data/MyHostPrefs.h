#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hex {

// The preference family of the host-platform features (platform-button and invitation awards,
// video counters): the same typed operations and storage forms as the platform facade's, plus
// a key check. While debug mode is on (MyLog's debug flag, which the persistent root drives), an
// empty key logs "key is null or empty!" before the operation goes ahead. SetString also logs
// it for a null value (a default-constructed view, as opposed to an empty text), whatever the
// mode, and stores the empty text. ClearKey checks nothing. Static; main thread only.
class MyHostPrefs {
public:
    static constexpr const char* kHasClaimedYXQ = "HasClaimedYXQ";
    static constexpr const char* kHasClaimedInvite1 = "HasClaimedInvite1";
    static constexpr const char* kHasClaimedInvite3 = "HasClaimedInvite3";
    static constexpr const char* kHasClaimedInvite5 = "HasClaimedInvite5";
    static constexpr const char* kScene3VideoCount = "Scene3VideoCount";
    static constexpr const char* kScene4VideoCount = "Scene4VideoCount";
    static constexpr const char* kScene5VideoCount = "Scene5VideoCount";

    static void SetInt(std::string_view key, std::int32_t value);
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static void SetBool(std::string_view key, bool value);                 // int 1/0
    static bool GetBool(std::string_view key, bool defaultValue = false);  // non-zero is true
    static void SetLong(std::string_view key, std::int64_t value);         // decimal text
    static std::int64_t GetLong(std::string_view key, std::int64_t defaultValue = 0);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void ClearKey(std::string_view key);

    static bool HasClaimedYXQ();
    static void HasClaimedYXQ(bool value);
    static bool HasClaimedInvite1();
    static void HasClaimedInvite1(bool value);
    static bool HasClaimedInvite3();
    static void HasClaimedInvite3(bool value);
    static bool HasClaimedInvite5();
    static void HasClaimedInvite5(bool value);
    static std::int32_t Scene3VideoCount();
    static void Scene3VideoCount(std::int32_t value);
    static std::int32_t Scene4VideoCount();
    static void Scene4VideoCount(std::int32_t value);
    static std::int32_t Scene5VideoCount();
    static void Scene5VideoCount(std::int32_t value);
};

}  // namespace hex
