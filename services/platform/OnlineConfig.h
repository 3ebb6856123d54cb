#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hex {

class Random;

// One share picture of the remote tuning: its file on the object storage, its share title and its
// weight among the pictures.
struct SharePicItem {
    static constexpr const char* kShareImgFolder = "/MGA_Kelo3D/share_imgs/";

    std::string picLink;
    std::string picDes;
    int picPercent = 0;

    static SharePicItem DefaultItem();  // "3.jpg", "我怀疑根本就没有人能过得了关", 100
    std::string GetImgURL() const;      // the share-picture folder followed by picLink
    std::string GetQueryPicId() const;  // picLink without folder and extension ("3.jpg" -> "3")
    friend bool operator==(const SharePicItem&, const SharePicItem&) = default;
};

// The remote tuning record, one per run on the persistent root. This platform never fetches the
// remote file, so Default() is what the game plays with. A record made without Default() has
// zeros and empty lists.
struct OnlineConfig {
    std::string gameName;
    std::string ignoreVersion;
    std::vector<int> shareConfig;  // per daily offer: 1 = rewarded video, else share
    std::vector<SharePicItem> sharePicConfig;
    int dailyLoginLevel = 0;
    int dailyLoginMaxCoins = 0;
    int cpAdsStartLevel = 0;
    int cpAdsStartVideoRate = 0;
    int bannerAdsStartLevel = 0;
    int bannerAdsStartRate = 0;
    int reduceDiffStartLevel = 0;
    int reduceDiffRetryCount = 0;
    int reduceDiffVideoCount = 0;
    int increaseDiffStartLevel = 0;

    static OnlineConfig Default();

    // The offer kind for the day's `usedCount`-th offer: the entry of shareConfig, or 1 (video)
    // for a negative count or one past the end of the list.
    int GetValue(int usedCount) const;
    // A share picture drawn by weight from sharePicConfig (the default item for an empty list or
    // zero total weight), from the shared random source unless one is given.
    SharePicItem GetShareParam() const;
    SharePicItem GetShareParam(Random& random) const;

    // The record as the remote file holds it: one JSON object with the members above.
    std::string ToJson() const;
    // Members missing from `text` keep their Default() values; a member of the wrong type is
    // logged and keeps its default too. Nothing when `text` is not a JSON object (logged).
    static std::optional<OnlineConfig> FromJson(std::string_view text);

    friend bool operator==(const OnlineConfig&, const OnlineConfig&) = default;
};

}  // namespace hex
