#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/GameError.h"
#include "engine/scene/Component.h"
#include "engine/scene/SingleInstance.h"
#include "engine/scene/Template.h"
#include "engine/task/Task.h"
#include "level/ValueConfig.h"
#include "services/res/AAItem.h"
#include "services/res/AssetRefMgrString.h"
#include "services/res/HexPrefabDict.h"
#include "services/res/ResCatalogue.h"

namespace hex {

class Material;

// The alias catalogue "cfgs/resQueue", the colour tables "cfgs/value", the preload queue that
// runs while the player logs in, and the login step of start-up. Game code names assets by
// alias; this maps them to asset keys and asks the loader front end (AssetRefMgrString, which
// must exist on the persistent root too) for them.
//
// A single component on the persistent root (static Instance), for the whole run. Loads answer
// on later frames, except that an asset already loaded answers inside the call. With the debug
// flag (MyLog debug mode) on, aliases missing from the catalogue are reported early.
class ResCache : public Component, public SingleInstance<ResCache> {
public:
    static constexpr std::string_view kResQueuePath = "cfgs/resQueue";
    static constexpr std::string_view kValuePath = "cfgs/value";

    using LoginCallback = std::function<void(bool success)>;
    using PlatformLogin = std::function<void(LoginCallback callback)>;

    // ---- Start-up ----
    // Reads the catalogue and the colour tables, starts the preload queue, the task that loads
    // the main scene once the login has finished, and the platform login.
    void InitResCache();
    // The scene manager's "load the main scene" (the app shell sets it before InitResCache).
    void SetLoadMainScene(std::function<void()> loadMainScene) {
        mLoadMainScene = std::move(loadMainScene);
    }
    // The platform login the start-up runs; MyPlatformUtils::Login unless replaced (tests).
    void SetPlatformLogin(PlatformLogin login) { mPlatformLogin = std::move(login); }
    bool CompleteLogin() const { return _completeLogin; }

    // ---- Loads by alias ----
    // The alias's scene template, or null when the asset is not one. An alias missing from the
    // catalogue logs "====>prefabAlias:<alias> 不在 m_resQueueDict中" and never calls back.
    void AsyncLoadPrefab(const std::string& alias,
                         std::function<void(std::shared_ptr<const Template>)> callback);
    // As AsyncLoadPrefab for a material ("====>matAlias:<alias> 不在 m_resQueueDict中").
    void AsyncLoadMat(const std::string& matAlias,
                      std::function<void(std::shared_ptr<Material>)> callback);
    // A fresh AAItem from its pool that completes with the alias's asset. An alias missing from
    // the catalogue logs "====>alias:<alias> 不在 m_resQueueDict中" and fails with that text.
    AAItemPtr AsyncLoadAAItem(const std::string& alias);
    std::vector<AAItemPtr> AsyncLoadAAItemList(const std::vector<std::string>& lst);
    // The finished asset of the alias as T (null when of another type). Fails, logged, when the
    // alias is not in the catalogue or its load has not finished.
    template <class T>
    std::shared_ptr<T> SyncGetRes(const std::string& aliasKey) {
        return Mgr().SyncGetRes<T>(KeyOf(aliasKey, "====>alias:"));
    }

    // Colour value 1..8 -> base tile template ("base_white" .. "base_black"), built on the first
    // call from templates that must have finished loading, then kept.
    const HexPrefabDict& GetBaseHexPrefabs();
    LevelValueConfig GetValueConfig(int realLevel) { return mValueConfig.GetConfig(realLevel); }

    const ResCatalogue& Catalogue() const { return m_resQueueDict; }
    const ValueConfig& Values() const { return mValueConfig; }
    bool PreloadFinished() const { return mPreloadFinished; }  // the whole catalogue requested

    // The preload list: the first templates, the base tiles and the applied background.
    static std::vector<std::string> PreloadList(int bgSkinIndex);

private:
    AssetRefMgrString& Mgr() const;
    // The asset key of `alias`; a missing alias logs `prefix` + alias + " 不在 m_resQueueDict中"
    // and fails with that text.
    const std::string& KeyOf(const std::string& alias, const char* prefix) const;
    static bool Preloadable(const std::string& key);
    void StartLoadResQueue();
    Task AsyncLoadResQueue(std::vector<std::string> list);
    void LoadResQueue();
    Task StartMainScene();
    void OnPlatformLogin(bool success);
    void OnLoginSuccess();

    ResCatalogue m_resQueueDict;
    ValueConfig mValueConfig;
    bool _completeLogin = false;
    bool mPreloadFinished = false;
    std::vector<std::string> mTempList;
    std::optional<HexPrefabDict> mBaseHexDict;
    std::function<void()> mLoadMainScene;
    PlatformLogin mPlatformLogin;
};

}  // namespace hex
