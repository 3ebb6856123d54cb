/*
 * Brings up the asset side of the game and then serves loads by alias. InitResCache reads the two
 * configuration texts, starts the preload and the task that waits for the login, and calls the
 * platform login; these then run side by side. The preload has two passes, a short list first and
 * the whole catalogue once that list has answered. Later loads look the alias up in m_resQueueDict
 * and pass the key to AssetRefMgrString, so InitResCache must have run before them: the catalogue
 * is empty until then.
 */
#include "services/res/ResCache.h"

#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/TextResources.h"
#include "engine/log/MyLog.h"
#include "engine/render/Material.h"
#include "level/RecordReader.h"
#include "services/components/MyComponentExt.h"
#include "services/data/DataMgr.h"
#include "services/data/TempLocalData.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/platform/SSReport.h"

namespace hex {

namespace {

constexpr const char* kNotInCatalogue = " 不在 m_resQueueDict中";

// The base tiles in colour order: the i-th (from 1) is colour value i.
constexpr const char* kBaseHexAliases[] = {"base_white",   "base_green", "base_red",
                                           "base_yellow",  "base_blue",  "base_purple",
                                           "base_skyblue", "base_black"};

}  // namespace

// Looked up on each call instead of being kept, so a missing loader front end shows as a GameError
// with a clear text and not as a null pointer.
AssetRefMgrString& ResCache::Mgr() const {
    AssetRefMgrString* mgr = AssetRefMgrString::Instance();
    if (!mgr) throw GameError("ResCache without AssetRefMgrString on the persistent root");
    return *mgr;
}

// The lookup for callers that cannot go on without a key. The result refers into the catalogue's
// own entries, so it holds only until the catalogue is parsed again.
const std::string& ResCache::KeyOf(const std::string& alias, const char* prefix) const {
    if (const std::string* key = m_resQueueDict.Find(alias)) return *key;
    const std::string message = prefix + alias + kNotInCatalogue;
    MyLog::Error(message);
    throw GameError(message);
}

// ---- Start-up ----

void ResCache::InitResCache() {
    SSReport::EnterLoading();
    mTempList.reserve(30);

    std::string error;
    const std::optional<std::string> queueText = MyComponentExt::SyncLoadText(*this, kResQueuePath);
    // A missing or damaged file is named by its file, once; the game goes on without it.
    if (!queueText) {
        MyLog::Error("no asset catalogue \"" + std::string(kResQueuePath) +
                     "\": " + TextResources::FileName(kResQueuePath) + " is missing or unreadable");
    } else if (!m_resQueueDict.Parse(*queueText, error) || !error.empty()) {
        // Also reached when Parse succeeds but had to skip members; the entries that were strings
        // are in use all the same.
        MyLog::Error(TextResources::FileName(kResQueuePath) + ": " + error);
    }
    // The variable serves both files, so the catalogue's message must not leak into the one about
    // the colour tables.
    error.clear();
    const std::optional<std::string> valueText = MyComponentExt::SyncLoadText(*this, kValuePath);
    if (!valueText) {
        MyLog::Error("no colour tables \"" + std::string(kValuePath) +
                     "\": " + TextResources::FileName(kValuePath) + " is missing or unreadable");
    } else {
        // Stays false when the parser throws, which sends exceptions and ordinary refusals through
        // the same report and reset below.
        bool read = false;
        try {
            read = ParseValueConfig(*valueText, mValueConfig, error);
        } catch (const nlohmann::json::exception& e) {
            // The JSON library's own errors (a number past a double's range) are bad data too.
            error = std::string(e.what()).substr(0, 120);
        }
        if (!read) {
            MyLog::Error(TextResources::FileName(kValuePath) + ": " + record::Shorten(error, 300));
            // A parse that failed midway may have filled some of the tables; default values
            // replace them so that no half-read set is used.
            mValueConfig = ValueConfig{};
        }
    }

    StartLoadResQueue();
    StartTask(StartMainScene());

    // Started last. The answer may come at once or much later: the main scene task polls a flag,
    // so either order works.
    PlatformLogin login = mPlatformLogin ? mPlatformLogin : PlatformLogin(&MyPlatformUtils::Login);
    // The login may answer after this component is gone; the reference then gives null and the
    // answer is dropped.
    Ref<ResCache> self(this);
    login([self](bool success) {
        if (ResCache* cache = self.Get()) cache->OnPlatformLogin(success);
    });
}

// Looks at the flag once a frame. While the login stays unfinished the main scene is not loaded,
// however far the preload has come.
Task ResCache::StartMainScene() {
    while (!_completeLogin) co_await NextFrame{};
    if (mLoadMainScene) {
        mLoadMainScene();
    } else {
        MyLog::Error("ResCache: nothing loads the main scene");
    }
}

// A failed login can still lead into the game from local data. At level 2 with a stored open id
// the local identity is taken and start-up goes on; at level 1, or with no stored id,
// _completeLogin stays false.
void ResCache::OnPlatformLogin(bool success) {
    if (success) {
        OnLoginSuccess();
        return;
    }
    DataMgr* data = DataMgr::Instance;
    // A player who has not passed level 1 or never logged in cannot go on from local data.
    if (!data || data->GetLevel() < 2 || TempLocalData::LocalOpenId().empty()) return;
    // The identity goes in before OnLoginSuccess, because OnGameDataReady runs there and should
    // find it in place.
    PlayerInfo& player = data->Player();
    player.SetNickName(TempLocalData::LocalNickName());
    player.SetAvastarUrl(TempLocalData::LocalAvatarUrl());
    player.isAuth = TempLocalData::LocalIsAuth();
    OnLoginSuccess();
}

// The flag is set last, so the main scene cannot start before OnGameDataReady has returned.
void ResCache::OnLoginSuccess() {
    if (DataMgr* data = DataMgr::Instance) data->OnGameDataReady();
    _completeLogin = true;
}

// ---- Preload ----

std::vector<std::string> ResCache::PreloadList(int bgSkinIndex) {
    return {"HomePanel",
            "Game",
            "TutorialPanel_1",
            "infoLayer",
            "base_black",
            "base_blue",
            "base_green",
            "base_purple",
            "base_red",
            "base_skyblue",
            "base_white",
            "base_yellow",
            "bg_" + std::to_string(bgSkinIndex)};
}

// Without a DataMgr the background index falls back to 0, which puts "bg_0" in the list. The debug
// check only reports missing aliases; the list goes on unchanged.
void ResCache::StartLoadResQueue() {
    const int bgSkin = DataMgr::Instance ? DataMgr::Instance->GetSkinBgIndex() : 0;
    std::vector<std::string> list = PreloadList(bgSkin);
    if (MyLog::IsDebugMode()) {
        for (const std::string& alias : list) {
            if (!m_resQueueDict.Contains(alias))
                MyLog::Error("====> " + alias + " 不在 m_resQueueDict 中!");
        }
    }
    // Moved into the task's own parameter, since the local list is gone before the task resumes.
    StartTask(AsyncLoadResQueue(std::move(list)));
}

// The preload asks only for what can load now: a scene template that is not registered (a
// screen still to come) is asked for, and its failure reported, when it is opened, not at every
// start.
bool ResCache::Preloadable(const std::string& key) {
    static constexpr std::string_view kPrefabs = "Assets/Prefabs/";
    // Keys outside the prefab folder pass without a check; those inside need a registered
    // template.
    return !std::string_view(key).starts_with(kPrefabs) || TemplateRegistry::Find(key) != nullptr;
}

// First pass of the preload. It waits one frame, asks for the listed assets and lets the last
// answer start LoadResQueue.
Task ResCache::AsyncLoadResQueue(std::vector<std::string> list) {
    NextFrame next;
    co_await next;
    // These point into the catalogue's entries, which is sound because the task does not wait
    // again before using them.
    std::vector<const std::string*> keys;
    bool stopped = false;
    for (const std::string& alias : list) {
        const std::string* key = m_resQueueDict.Find(alias);
        if (!key) {
            // The queue stops here; what was asked for before stays asked for.
            MyLog::Error("====> preload stopped, alias:" + alias + kNotInCatalogue);
            // With this set the second pass is not started either, so mPreloadFinished stays false
            // for the run.
            stopped = true;
            break;
        }
        if (Preloadable(*key)) keys.push_back(key);
    }
    // Shared by the callbacks, which may outlive this task (it ends once everything is asked).
    auto loaded = std::make_shared<std::size_t>(0);
    // Fixed before the first request, because an asset already loaded answers inside GetRes. With
    // 13 aliases of which one is an unregistered template, total is 12 and the twelfth answer
    // starts the second pass.
    const std::size_t total = keys.size();
    if (total == 0) {
        if (!stopped) LoadResQueue();
        co_return;
    }
    Ref<ResCache> self(this);
    for (const std::string* key : keys) {
        Mgr().GetRes(*key, [self, loaded, total, stopped](const LoadedAsset&) {
            if (++*loaded != total || stopped) return;
            if (ResCache* cache = self.Get()) cache->LoadResQueue();
        });
    }
}

// Second pass: asks for every loadable key in the catalogue. A key that stands under two aliases
// is listed, requested and counted twice, so the count still comes out.
void ResCache::LoadResQueue() {
    std::vector<std::string> keys;
    for (const auto& [alias, key] : m_resQueueDict.Entries())
        if (Preloadable(key)) keys.push_back(key);
    auto counted = std::make_shared<std::size_t>(0);
    const std::size_t total = keys.size();
    // With nothing to ask for no callback would come to set the flag.
    if (total == 0) mPreloadFinished = true;
    Ref<ResCache> self(this);
    AssetRefMgrString& mgr = Mgr();
    for (const std::string& key : keys) {
        mgr.GetRes(key, [self, counted, total](const LoadedAsset&) {
            if (++*counted != total) return;
            if (ResCache* cache = self.Get()) cache->mPreloadFinished = true;
        });
    }
}

// ---- Loads by alias ----

void ResCache::AsyncLoadPrefab(const std::string& alias,
                               std::function<void(std::shared_ptr<const Template>)> callback) {
    const std::string* key = m_resQueueDict.Find(alias);
    if (!key) {
        MyLog::Error("====>prefabAlias:" + alias + kNotInCatalogue);
        return;
    }
    Mgr().GetRes(*key, [cb = std::move(callback)](const LoadedAsset& asset) {
        if (cb) cb(asset.As<Template>());
    });
}

void ResCache::AsyncLoadMat(const std::string& matAlias,
                            std::function<void(std::shared_ptr<Material>)> callback) {
    const std::string* key = m_resQueueDict.Find(matAlias);
    if (!key) {
        MyLog::Error("====>matAlias:" + matAlias + kNotInCatalogue);
        return;
    }
    Mgr().GetRes(*key, [cb = std::move(callback)](const LoadedAsset& asset) {
        if (cb) cb(asset.As<Material>());
    });
}

AAItemPtr ResCache::AsyncLoadAAItem(const std::string& alias) {
    const std::string& key = KeyOf(alias, "====>alias:");
    AAItemPtr item = AAItemPool::Get();
    // An asset that is already loaded answers inside this call, so the item may be complete before
    // the caller receives it.
    Mgr().GetRes(key, AAItem::Completer(item));
    return item;
}

// One item per alias in the order given, and a repeated alias gets an item of its own. An alias
// missing from the catalogue throws out of the loop, so no list comes back.
std::vector<AAItemPtr> ResCache::AsyncLoadAAItemList(const std::vector<std::string>& lst) {
    std::vector<AAItemPtr> items;
    items.reserve(lst.size());
    for (const std::string& alias : lst) items.push_back(AsyncLoadAAItem(alias));
    return items;
}

// The map is built in a local and stored only when complete; a failure on the way leaves
// mBaseHexDict unset and the next call starts over.
const HexPrefabDict& ResCache::GetBaseHexPrefabs() {
    if (mBaseHexDict) return *mBaseHexDict;
    mTempList.assign(std::begin(kBaseHexAliases), std::end(kBaseHexAliases));
    HexPrefabDict dict;
    AssetRefMgrString& mgr = Mgr();
    for (std::size_t i = 0; i < mTempList.size(); ++i) {
        const std::string& alias = mTempList[i];
        const std::string* key = m_resQueueDict.Find(alias);
        if (!key) {
            if (MyLog::IsDebugMode()) MyLog::Error("====>resKey:" + alias + kNotInCatalogue);
            const std::string message = "base tile alias not in the catalogue: " + alias;
            MyLog::Error(message);
            throw GameError(message);
        }
        // Index 0, "base_white", becomes colour 1 and index 7, "base_black", becomes colour 8. The
        // order of kBaseHexAliases therefore must not change.
        dict.emplace(static_cast<int>(i) + 1, mgr.SyncGetRes<Template>(*key));
    }
    mBaseHexDict = std::move(dict);
    return *mBaseHexDict;
}

}  // namespace hex
