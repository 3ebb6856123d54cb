/*
 * Builds the online configuration, converts it to and from JSON, and draws share pictures from it.
 * FromJson begins with Default and overwrites only the members that are present and well typed, so
 * a partial or partly wrong document still yields a full configuration. Only text that is not a
 * JSON object yields nothing. GetShareParam makes a weighted draw over sharePicConfig and falls
 * back on SharePicItem::DefaultItem when the list offers no pick.
 */
#include "services/platform/OnlineConfig.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "level/JsonStrict.h"
#include "engine/log/MyLog.h"
#include "engine/random/Random.h"
#include "services/platform/MyPlatform.h"

namespace hex {

namespace {

using Json = nlohmann::ordered_json;

void Complain(std::string_view member) {
    MyLog::Error("====> OnlineConfig: member " + std::string(member) +
                 " has the wrong type, default kept");
}

// Leaves out untouched when the member is absent or refused, so the caller must put the default
// there first. Absence is silent; a refused value is logged.
void ReadInt(const Json& object, const char* name, int& out) {
    const auto it = object.find(name);
    if (it == object.end()) return;
    if (auto v = jsonstrict::AsInteger<int>(*it)) {
        out = *v;
    } else {
        Complain(name);
    }
}

void ReadString(const Json& object, const char* name, std::string& out) {
    const auto it = object.find(name);
    if (it == object.end()) return;
    if (it->is_string()) {
        out = it->get<std::string>();
    } else {
        Complain(name);
    }
}

}  // namespace

SharePicItem SharePicItem::DefaultItem() {
    SharePicItem item;
    item.picDes = "我怀疑根本就没有人能过得了关";
    item.picLink = "3.jpg";
    item.picPercent = 100;
    return item;
}

std::string SharePicItem::GetImgURL() const {
    return std::string(kShareImgFolder) + picLink;
}

// The folder is cut off before the extension, so a dot in a folder name cannot be taken for the
// extension: "v1.2/3" gives "3". Only the last dot counts, so "a.b.jpg" gives "a.b".
std::string SharePicItem::GetQueryPicId() const {
    std::string_view name = picLink;
    if (const auto slash = name.find_last_of("/\\"); slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    if (const auto dot = name.find_last_of('.'); dot != std::string_view::npos) {
        name = name.substr(0, dot);
    }
    return std::string(name);
}

// Members not assigned here, such as ignoreVersion and both lists, keep what constructing an
// OnlineConfig gives them.
OnlineConfig OnlineConfig::Default() {
    OnlineConfig config;
    config.gameName = MyPlatformExt::GetPlatformName(kActivePlatform);
    config.dailyLoginLevel = 5;
    config.dailyLoginMaxCoins = 1000;
    config.cpAdsStartLevel = 10;
    config.cpAdsStartVideoRate = 20;
    config.bannerAdsStartLevel = 10;
    config.bannerAdsStartRate = 20;
    config.reduceDiffStartLevel = 5;
    config.reduceDiffRetryCount = 5;
    config.reduceDiffVideoCount = 5;
    config.increaseDiffStartLevel = 10;
    return config;
}

// Any count outside the list yields 1. With shareConfig {3, 2}, counts 0 and 1 give 3 and 2, while
// 2 and -1 both give 1.
int OnlineConfig::GetValue(int usedCount) const {
    if (usedCount < 0) return 1;
    if (static_cast<std::size_t>(usedCount) < shareConfig.size()) return shareConfig[usedCount];
    return 1;
}

SharePicItem OnlineConfig::GetShareParam() const {
    return GetShareParam(Random::Shared());
}

SharePicItem OnlineConfig::GetShareParam(Random& random) const {
    if (sharePicConfig.empty()) return SharePicItem::DefaultItem();
    // Both sums are long long, so adding many int weights does not overflow.
    long long total = 0;
    for (const SharePicItem& item : sharePicConfig) total += item.picPercent;
    // Weights past int range cannot come from a sane file; the draw clamps to what Range takes.
    const int bound = static_cast<int>(std::min<long long>(total, 0x7fffffff));
    const int r = bound > 0 ? random.Range(0, bound) : 0;
    long long running = 0;
    for (const SharePicItem& item : sharePicConfig) {
        running += item.picPercent;
        // The first item whose running sum exceeds r wins. With weights 30 and 70, r = 29 picks
        // the first and r = 30 the second. A weight of 0 adds nothing to the sum, so that item is
        // passed over; if all weights are 0, r is 0 and the default item below is returned.
        if (r < running) return item;
    }
    return SharePicItem::DefaultItem();
}

std::string OnlineConfig::ToJson() const {
    // Starting from an explicit array makes an empty list come out as [] and not as null, which
    // FromJson would treat as absent.
    Json pics = Json::array();
    for (const SharePicItem& item : sharePicConfig) {
        pics.push_back(
            {{"picLink", item.picLink}, {"picDes", item.picDes}, {"picPercent", item.picPercent}});
    }
    Json object;
    object["gameName"] = gameName;
    object["ignoreVersion"] = ignoreVersion;
    object["shareConfig"] = shareConfig;
    object["sharePicConfig"] = std::move(pics);
    object["dailyLoginLevel"] = dailyLoginLevel;
    object["dailyLoginMaxCoins"] = dailyLoginMaxCoins;
    object["cpAdsStartLevel"] = cpAdsStartLevel;
    object["cpAdsStartVideoRate"] = cpAdsStartVideoRate;
    object["bannerAdsStartLevel"] = bannerAdsStartLevel;
    object["bannerAdsStartRate"] = bannerAdsStartRate;
    object["reduceDiffStartLevel"] = reduceDiffStartLevel;
    object["reduceDiffRetryCount"] = reduceDiffRetryCount;
    object["reduceDiffVideoCount"] = reduceDiffVideoCount;
    object["increaseDiffStartLevel"] = increaseDiffStartLevel;
    return object.dump();
}

std::optional<OnlineConfig> OnlineConfig::FromJson(std::string_view text) {
    const auto parsed = jsonstrict::TryParse<Json>(text);
    if (!parsed || !parsed->is_object()) {
        MyLog::Error("====> OnlineConfig: not a JSON object");
        return std::nullopt;
    }
    const Json& object = *parsed;
    OnlineConfig config = Default();
    ReadString(object, "gameName", config.gameName);
    ReadString(object, "ignoreVersion", config.ignoreVersion);
    // A null list counts as absent and keeps the default without a log line, whereas ReadString
    // reports a null.
    if (const auto it = object.find("shareConfig"); it != object.end() && !it->is_null()) {
        std::vector<int> values;
        bool ok = it->is_array();
        // A value that is not an array is replaced by an empty one, so its contents are not
        // walked. The range-for keeps the temporary alive for the whole loop.
        for (const Json& v : ok ? *it : Json::array()) {
            const auto value = jsonstrict::AsInteger<int>(v);
            // One bad element rejects the entire list: [3, "x", 2] keeps the default shareConfig,
            // not a shortened one.
            if (!value) {
                ok = false;
                break;
            }
            values.push_back(*value);
        }
        if (ok) {
            config.shareConfig = std::move(values);
        } else {
            Complain("shareConfig");
        }
    }
    if (const auto it = object.find("sharePicConfig"); it != object.end() && !it->is_null()) {
        std::vector<SharePicItem> items;
        bool ok = it->is_array();
        for (const Json& v : ok ? *it : Json::array()) {
            if (!v.is_object()) {
                ok = false;
                break;
            }
            SharePicItem item;
            // Inside an item the rule is milder than for the list: a member of the wrong type is
            // logged and keeps the value a new SharePicItem has, and the item still joins the
            // list.
            ReadString(v, "picLink", item.picLink);
            ReadString(v, "picDes", item.picDes);
            ReadInt(v, "picPercent", item.picPercent);
            items.push_back(std::move(item));
        }
        if (ok) {
            config.sharePicConfig = std::move(items);
        } else {
            Complain("sharePicConfig");
        }
    }
    // Each number stands alone: {"dailyLoginLevel": 7} sets 7 here and leaves cpAdsStartLevel at
    // its default of 10.
    ReadInt(object, "dailyLoginLevel", config.dailyLoginLevel);
    ReadInt(object, "dailyLoginMaxCoins", config.dailyLoginMaxCoins);
    ReadInt(object, "cpAdsStartLevel", config.cpAdsStartLevel);
    ReadInt(object, "cpAdsStartVideoRate", config.cpAdsStartVideoRate);
    ReadInt(object, "bannerAdsStartLevel", config.bannerAdsStartLevel);
    ReadInt(object, "bannerAdsStartRate", config.bannerAdsStartRate);
    ReadInt(object, "reduceDiffStartLevel", config.reduceDiffStartLevel);
    ReadInt(object, "reduceDiffRetryCount", config.reduceDiffRetryCount);
    ReadInt(object, "reduceDiffVideoCount", config.reduceDiffVideoCount);
    ReadInt(object, "increaseDiffStartLevel", config.increaseDiffStartLevel);
    return config;
}

}  // namespace hex
