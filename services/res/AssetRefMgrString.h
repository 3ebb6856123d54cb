#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "board/GameError.h"
#include "engine/assets/AssetLoader.h"
#include "engine/log/MyLog.h"
#include "engine/scene/Component.h"
#include "engine/scene/SingleInstance.h"

namespace hex {

// The loader front end, keyed by asset key: one load per key however many ask, the callbacks of
// one key answered in the order they were queued, and every finished load kept alive (one hold
// on the engine's asset loader) until Release. A failed load answers its waiting callbacks
// with an empty result and is not kept: a later ask loads the key again. A single component on the
// persistent root (static Instance); all calls and completions on the main thread, completions on
// later frames.
class AssetRefMgrString : public Component, public SingleInstance<AssetRefMgrString> {
public:
    using ResCallback = std::function<void(const LoadedAsset& asset)>;

    // A finished key calls back at once, before this returns. Otherwise the callback waits in
    // the key's queue and a load starts unless one is already in flight.
    void GetRes(const std::string& resKey, ResCallback callback);

    // The finished asset of the key as T, null when it is of another type. A key that has not
    // finished loading logs "resKey:<key> 还未被缓存!" and fails with that text.
    template <class T>
    std::shared_ptr<T> SyncGetRes(const std::string& resKey) const {
        return Living(resKey).template As<T>();
    }

    // Drops the finished asset (one hold on the loader) and any waiting callbacks of the key.
    // A load in flight still completes; it then logs "should contain at least one!!" and keeps
    // its asset.
    void Release(const std::string& resKey);

    bool IsLiving(const std::string& resKey) const { return m_LivingResDict.count(resKey) > 0; }
    bool IsLoading(const std::string& resKey) const {
        return m_AsyncOperationHandles.count(resKey) > 0;
    }
    std::size_t QueuedCount(const std::string& resKey) const;

protected:
    void OnDestroy() override;

private:
    const LoadedAsset& Living(const std::string& resKey) const;
    void Load(const std::string& resKey);
    void OnLoaded(const std::string& resKey, const LoadedAsset& asset);

    std::unordered_map<std::string, LoadedAsset> m_LivingResDict;
    std::unordered_map<std::string, LoadHandle> m_AsyncOperationHandles;
    std::unordered_map<std::string, std::deque<ResCallback>> m_QueuedRequests;
    AssetLoader* mLoader = nullptr;  // the loader the living assets hold on
    // Loader callbacks hold a weak reference, so those arriving after the component is gone
    // are dropped.
    std::shared_ptr<AssetRefMgrString*> mAlive = std::make_shared<AssetRefMgrString*>(this);
};

}  // namespace hex
