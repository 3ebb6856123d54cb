/*
 * Forwards typed preference reads and writes to the platform facade, checking the key first in the
 * setters and getters. The named accessors at the end are built on these typed operations, each
 * pair fixing one key, its type and its default. Nothing is cached here, so each read asks the
 * platform again.
 */
#include "services/data/MyHostPrefs.h"

#include "engine/log/MyLog.h"
#include "services/platform/MyPlatformUtils.h"

namespace hex {

namespace {

using P = MyPlatformUtils;

constexpr const char* kBadKey = "key is null or empty!";

// Reports only: it returns normally after logging, and the caller's operation still runs with the
// empty key.
void CheckKey(std::string_view key) {
    if (MyLog::IsDebugMode() && key.empty()) MyLog::Error(kBadKey);
}

}  // namespace

void MyHostPrefs::SetInt(std::string_view key, std::int32_t value) {
    CheckKey(key);
    P::SetInt(key, value);
}

std::int32_t MyHostPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    CheckKey(key);
    return P::GetInt(key, defaultValue);
}

void MyHostPrefs::SetBool(std::string_view key, bool value) {
    CheckKey(key);
    P::SetBool(key, value);
}

bool MyHostPrefs::GetBool(std::string_view key, bool defaultValue) {
    CheckKey(key);
    return P::GetBool(key, defaultValue);
}

void MyHostPrefs::SetLong(std::string_view key, std::int64_t value) {
    CheckKey(key);
    P::SetLong(key, value);
}

std::int64_t MyHostPrefs::GetLong(std::string_view key, std::int64_t defaultValue) {
    CheckKey(key);
    return P::GetLong(key, defaultValue);
}

void MyHostPrefs::SetString(std::string_view key, std::string_view value) {
    CheckKey(key);
    // Tests the pointer rather than empty(), because a view of "" has length 0 but a non-null
    // pointer and is a legitimate value to store.
    if (value.data() == nullptr) MyLog::Error(kBadKey);
    P::SetString(key, value);
}

std::string MyHostPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    CheckKey(key);
    return P::GetString(key, defaultValue);
}

void MyHostPrefs::SetFloat(std::string_view key, float value) {
    CheckKey(key);
    P::SetFloat(key, value);
}

float MyHostPrefs::GetFloat(std::string_view key, float defaultValue) {
    CheckKey(key);
    return P::GetFloat(key, defaultValue);
}

void MyHostPrefs::ClearKey(std::string_view key) {
    P::ClearKey(key);
}

// In these overload pairs the form without an argument reads and the one with an argument writes.
// A flag that was never stored reads as false.
bool MyHostPrefs::HasClaimedYXQ() {
    return GetBool(kHasClaimedYXQ, false);
}
void MyHostPrefs::HasClaimedYXQ(bool value) {
    SetBool(kHasClaimedYXQ, value);
}
// Stored under its own key, apart from GameData::claimedInviteFriend1 in the player record;
// setting one does not change the other. The same holds for the 3 and 5 flags below.
bool MyHostPrefs::HasClaimedInvite1() {
    return GetBool(kHasClaimedInvite1, false);
}
void MyHostPrefs::HasClaimedInvite1(bool value) {
    SetBool(kHasClaimedInvite1, value);
}
bool MyHostPrefs::HasClaimedInvite3() {
    return GetBool(kHasClaimedInvite3, false);
}
void MyHostPrefs::HasClaimedInvite3(bool value) {
    SetBool(kHasClaimedInvite3, value);
}
bool MyHostPrefs::HasClaimedInvite5() {
    return GetBool(kHasClaimedInvite5, false);
}
void MyHostPrefs::HasClaimedInvite5(bool value) {
    SetBool(kHasClaimedInvite5, value);
}
// The counters start at 0, and their setters store the given total instead of adding to it: to
// count one more video after 2, the caller reads 2 and writes 3.
std::int32_t MyHostPrefs::Scene3VideoCount() {
    return GetInt(kScene3VideoCount, 0);
}
void MyHostPrefs::Scene3VideoCount(std::int32_t value) {
    SetInt(kScene3VideoCount, value);
}
std::int32_t MyHostPrefs::Scene4VideoCount() {
    return GetInt(kScene4VideoCount, 0);
}
void MyHostPrefs::Scene4VideoCount(std::int32_t value) {
    SetInt(kScene4VideoCount, value);
}
std::int32_t MyHostPrefs::Scene5VideoCount() {
    return GetInt(kScene5VideoCount, 0);
}
void MyHostPrefs::Scene5VideoCount(std::int32_t value) {
    SetInt(kScene5VideoCount, value);
}

}  // namespace hex
