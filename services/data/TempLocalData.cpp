/*
 * Maps each named value to one preference key and one stored type, with a fixed fallback for a key
 * that has no value yet: 0, false or empty text. Nothing is cached here, so a getter asks the
 * store on every call and a setter hands its value on at once. Getter and setter share a name,
 * differ by argument and use the same key constant, which keeps the pair from drifting apart.
 */
#include "services/data/TempLocalData.h"

#include "services/platform/MyPlatformUtils.h"

namespace hex {

namespace {

using P = MyPlatformUtils;

}  // namespace

std::int32_t TempLocalData::LocalDataVersion() {
    return P::GetInt(kLocalDataVersion, 0);
}
// Stores the number as given; adding 1 for a save is up to the caller, who has to read the old
// value first.
void TempLocalData::LocalDataVersion(std::int32_t value) {
    P::SetInt(kLocalDataVersion, value);
}

std::string TempLocalData::LocalGameVersion() {
    return P::GetString(kLocalGameVersion, "");
}
void TempLocalData::LocalGameVersion(std::string_view value) {
    P::SetString(kLocalGameVersion, value);
}

// The stored key is "LocalOpenId2", not the accessor's name; changing the constant would leave
// existing values unread under the old key.
std::string TempLocalData::LocalOpenId() {
    return P::GetString(kLocalOpenId, "");
}
void TempLocalData::LocalOpenId(std::string_view value) {
    P::SetString(kLocalOpenId, value);
}

std::string TempLocalData::GameArchiveData() {
    return P::GetString(kGameArchiveData, "");
}
void TempLocalData::GameArchiveData(std::string_view value) {
    P::SetString(kGameArchiveData, value);
}

// The key here is "FinishTutorialLevel_1", without the "Has" that the prop tutorial keys carry.
bool TempLocalData::HasFinishTutorialLevel_1() {
    return P::GetBool(kFinishTutorialLevel_1, false);
}
void TempLocalData::HasFinishTutorialLevel_1(bool value) {
    P::SetBool(kFinishTutorialLevel_1, value);
}

bool TempLocalData::HasFinishTutorialHammer() {
    return P::GetBool(kHasFinishTutorialHammer, false);
}
void TempLocalData::HasFinishTutorialHammer(bool value) {
    P::SetBool(kHasFinishTutorialHammer, value);
}

bool TempLocalData::HasSeenVideoCellHint() {
    return P::GetBool(kHasSeenVideoCellHint, false);
}
void TempLocalData::HasSeenVideoCellHint(bool value) {
    P::SetBool(kHasSeenVideoCellHint, value);
}

bool TempLocalData::HasFinishTutorialMover() {
    return P::GetBool(kHasFinishTutorialMover, false);
}
void TempLocalData::HasFinishTutorialMover(bool value) {
    P::SetBool(kHasFinishTutorialMover, value);
}

bool TempLocalData::HasFinishTutorialRefresher() {
    return P::GetBool(kHasFinishTutorialRefresher, false);
}
void TempLocalData::HasFinishTutorialRefresher(bool value) {
    P::SetBool(kHasFinishTutorialRefresher, value);
}

// A bare count with no date beside it, so it carries over to the next day until a caller writes 0.
std::int32_t TempLocalData::DailyClaimedFreeCoinCount() {
    return P::GetInt(kDailyClaimedFreeCoinCount, 0);
}
void TempLocalData::DailyClaimedFreeCoinCount(std::int32_t value) {
    P::SetInt(kDailyClaimedFreeCoinCount, value);
}

std::string TempLocalData::LocalNickName() {
    return P::GetString(kLocalNickName, "");
}
void TempLocalData::LocalNickName(std::string_view value) {
    P::SetString(kLocalNickName, value);
}

std::string TempLocalData::LocalAvatarUrl() {
    return P::GetString(kLocalAvatarUrl, "");
}
void TempLocalData::LocalAvatarUrl(std::string_view value) {
    P::SetString(kLocalAvatarUrl, value);
}

bool TempLocalData::LocalIsAuth() {
    return P::GetBool(kLocalIsAuth, false);
}
void TempLocalData::LocalIsAuth(bool value) {
    P::SetBool(kLocalIsAuth, value);
}

// The spelling "Difficule" is part of the stored key as well, so changing the constant would lose
// sight of records already saved.
std::string TempLocalData::LocalDifficuleInfo() {
    return P::GetString(kLocalDifficuleInfo, "");
}
void TempLocalData::LocalDifficuleInfo(std::string_view value) {
    P::SetString(kLocalDifficuleInfo, value);
}

std::string TempLocalData::ServerLoginCode() {
    return P::GetString(kServerLoginCode, "");
}
void TempLocalData::ServerLoginCode(std::string_view value) {
    P::SetString(kServerLoginCode, value);
}

std::string TempLocalData::ServerAddress() {
    return P::GetString(kServerAddress, "");
}
void TempLocalData::ServerAddress(std::string_view value) {
    P::SetString(kServerAddress, value);
}

std::string TempLocalData::ServerPlatform() {
    return P::GetString(kServerPlatform, "");
}
void TempLocalData::ServerPlatform(std::string_view value) {
    P::SetString(kServerPlatform, value);
}

}  // namespace hex
