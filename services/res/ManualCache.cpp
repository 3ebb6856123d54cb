/*
 * Maps tile-skin aliases to asset keys and swaps the loaded tile skin. InitManualCache has to fill
 * the catalogue before a skin is asked for, since GetResKey throws for an unknown alias. A swap
 * resolves its keys, asks AssetRefMgrString for each and counts the answers in state shared by the
 * callbacks. The last answer completes the wait object and then releases the skin noted as old.
 * The expression textures are counted the same way but need no catalogue.
 */
#include "services/res/ManualCache.h"

#include <memory>
#include <utility>

#include "board/GameError.h"
#include "board/HexItemTypeExt.h"
#include "engine/assets/TextResources.h"
#include "engine/log/MyLog.h"
#include "services/components/MyComponentExt.h"
#include "services/res/AssetRefMgrString.h"

namespace hex {

namespace {

constexpr int kColourCount = 8;

AssetRefMgrString& Mgr() {
    AssetRefMgrString* mgr = AssetRefMgrString::Instance();
    if (!mgr) throw GameError("ManualCache without AssetRefMgrString on the persistent root");
    return *mgr;
}

}  // namespace

void ManualCache::InitManualCache() {
    const std::optional<std::string> text = MyComponentExt::SyncLoadText(*this, kResManualPath);
    if (!text) {
        MyLog::Error("no asset catalogue \"" + std::string(kResManualPath) + "\": " +
                     TextResources::FileName(kResManualPath) + " is missing or unreadable");
        return;
    }
    std::string error;
    // Parse may return true and still leave a message, so the text is checked as well as the
    // result.
    if (!m_resManualDict.Parse(*text, error) || !error.empty())
        MyLog::Error(TextResources::FileName(kResManualPath) + ": " + error);
}

std::vector<std::string> ManualCache::GetHexSkinResKeys(int skinIndex) {
    std::vector<std::string> aliases;
    aliases.reserve(kColourCount);
    // Position i holds colour i + 1; AsyncLoadHexSkinAAItem relies on this when it files the
    // templates by colour value.
    for (int value = 1; value <= kColourCount; ++value) {
        aliases.push_back("hex_" + std::string(HexItemTypeExt::GetTextureBaseName(value)) + "_" +
                          std::to_string(skinIndex));
    }
    return aliases;
}

std::vector<std::string> ManualCache::GetExpressionSkinTextureKeys() {
    std::vector<std::string> keys;
    keys.reserve(3 * kColourCount);
    // The suffix is the outer loop, so indexes 0 to 7 are the "_2.jpg" textures, 8 to 15 "_1.jpg"
    // and 16 to 23 ".jpg".
    for (const char* suffix : {"_2.jpg", "_1.jpg", ".jpg"}) {
        for (int value = 1; value <= kColourCount; ++value) {
            keys.push_back(std::string(kExpressionTextureFolder) +
                           std::string(HexItemTypeExt::GetTextureBaseName(value)) + suffix);
        }
    }
    return keys;
}

const std::string& ManualCache::GetResKey(const std::string& aliasName) const {
    if (const std::string* key = m_resManualDict.Find(aliasName)) return *key;
    const std::string message = MyLog::IsDebugMode()
                                    ? "====> aliasName:" + aliasName + " not in m_resManualDict"
                                    : "key not found: " + aliasName;
    // Both wordings are logged and thrown; the debug flag only picks the text.
    MyLog::Error(message);
    throw GameError(message);
}

AAItemPtr ManualCache::AsyncLoadHexSkinAAItem(int skinIndex) {
    // Every key first, so that a missing alias leaves nothing half asked for.
    std::vector<std::string> keys;
    keys.reserve(kColourCount);
    for (const std::string& alias : GetHexSkinResKeys(skinIndex)) keys.push_back(GetResKey(alias));

    AAItemPtr item = AAItemPool::Get();
    struct Swap {
        std::shared_ptr<HexPrefabDict> dict = std::make_shared<HexPrefabDict>();
        int arrived = 0;
    };
    auto swap = std::make_shared<Swap>();
    // Must come before the loop: GetRes calls back at once for a finished key, so the whole swap
    // can complete before this method returns. Going from skin 1 to skin 2, old becomes 1 here,
    // current becomes 2 on the eighth answer, and skin 1 is then released.
    _oldLoadedHexSkinIndex = _curLoadedHexSkinIndex;

    Ref<ManualCache> self(this);
    auto complete = AAItem::Completer(item);
    AssetRefMgrString& mgr = Mgr();
    for (int i = 0; i < kColourCount; ++i) {
        mgr.GetRes(keys[static_cast<std::size_t>(i)],
                   [self, swap, complete, skinIndex, value = i + 1](const LoadedAsset& asset) {
                       (*swap->dict)[value] = asset.As<Template>();
                       // A failed load answers with an empty asset and counts too, leaving a null
                       // entry instead of a wait without end.
                       if (++swap->arrived != kColourCount) return;
                       ManualCache* cache = self.Get();
                       if (cache) cache->_curLoadedHexSkinIndex = skinIndex;
                       complete(LoadedAsset::Of(swap->dict));
                       // Reloading the skin in use leaves both indexes equal, and releasing then
                       // would drop the templates just delivered. A negative old index means there
                       // is nothing to release.
                       if (cache && cache->_oldLoadedHexSkinIndex >= 0 &&
                           cache->_oldLoadedHexSkinIndex != cache->_curLoadedHexSkinIndex)
                           cache->ReleaseHexSkin();
                   });
    }
    return item;
}

AAItemPtr ManualCache::AsyncLoadExpressionTextures() {
    AAItemPtr item = AAItemPool::Get();
    const std::vector<std::string> keys = GetExpressionSkinTextureKeys();
    // Shared by the callbacks, because answers can arrive after this method has returned.
    auto arrived = std::make_shared<std::size_t>(0);
    auto complete = AAItem::Completer(item);
    AssetRefMgrString& mgr = Mgr();
    for (const std::string& key : keys) {
        mgr.GetRes(key, [arrived, complete, total = keys.size()](const LoadedAsset&) {
            if (++*arrived == total) complete(LoadedAsset{});
        });
    }
    return item;
}

void ManualCache::ReleaseHexSkin() {
    const int old = _oldLoadedHexSkinIndex;
    AssetRefMgrString& mgr = Mgr();
    for (const std::string& alias : GetHexSkinResKeys(old)) mgr.Release(GetResKey(alias));
    // Cleared so that the same skin is not released again; the local copy keeps the index for the
    // test below.
    _oldLoadedHexSkinIndex = -1;
    if (old == kExpressSkinIndex) {
        // The manager holds one entry per key however many asked, so one Release each is enough,
        // and a key it does not hold is passed over.
        for (const std::string& key : GetExpressionSkinTextureKeys()) mgr.Release(key);
    }
}

}  // namespace hex
