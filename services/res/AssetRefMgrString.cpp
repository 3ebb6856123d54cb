#include "services/res/AssetRefMgrString.h"

#include <utility>

#include "services/platform/MyPlatformUtils.h"

namespace hex {

void AssetRefMgrString::GetRes(const std::string& resKey, ResCallback callback) {
    if (auto it = m_LivingResDict.find(resKey); it != m_LivingResDict.end()) {
        // A copy: the callback may release the key.
        const LoadedAsset asset = it->second;
        if (callback) callback(asset);
        return;
    }
    m_QueuedRequests[resKey].push_back(std::move(callback));
    if (m_AsyncOperationHandles.count(resKey) == 0) Load(resKey);
}

const LoadedAsset& AssetRefMgrString::Living(const std::string& resKey) const {
    auto it = m_LivingResDict.find(resKey);
    if (it == m_LivingResDict.end()) {
        const std::string message = "resKey:" + resKey + " 还未被缓存!";
        MyLog::Error(message);
        throw GameError(message);
    }
    return it->second;
}

std::size_t AssetRefMgrString::QueuedCount(const std::string& resKey) const {
    auto it = m_QueuedRequests.find(resKey);
    return it == m_QueuedRequests.end() ? 0 : it->second.size();
}

void AssetRefMgrString::Release(const std::string& resKey) {
    if (auto it = m_LivingResDict.find(resKey); it != m_LivingResDict.end()) {
        // Only a load that yielded something holds the loader's cache entry.
        if (!it->second.IsEmpty() && mLoader != nullptr && mLoader == AssetLoader::Current())
            mLoader->Release(resKey);
        m_LivingResDict.erase(it);
    }
    m_QueuedRequests.erase(resKey);
}

void AssetRefMgrString::Load(const std::string& resKey) {
    AssetLoader* loader = AssetLoader::Current();
    if (!loader) {
        MyLog::Error("no asset loader for resKey:" + resKey);
        return;
    }
    mLoader = loader;
    std::weak_ptr<AssetRefMgrString*> alive = mAlive;
    m_AsyncOperationHandles[resKey] =
        loader->LoadAsync(resKey, [alive, resKey](const LoadedAsset& asset) {
            if (auto self = alive.lock()) (*self)->OnLoaded(resKey, asset);
        });
}

void AssetRefMgrString::OnLoaded(const std::string& resKey, const LoadedAsset& asset) {
    // A failed load is answered but not kept: the next ask loads again, so an asset that becomes
    // loadable later (a template registered after the first ask) is found then.
    if (asset.IsEmpty()) {
        MyPlatformUtils::EvReport2("async_loading_error", resKey);
    } else {
        m_LivingResDict.insert_or_assign(resKey, asset);
    }
    auto queued = m_QueuedRequests.find(resKey);
    if (queued != m_QueuedRequests.end()) {
        // Taken out first: a callback may ask for or release this key again.
        std::deque<ResCallback> callbacks = std::move(queued->second);
        m_QueuedRequests.erase(queued);
        m_AsyncOperationHandles.erase(resKey);
        for (ResCallback& cb : callbacks) {
            if (cb) cb(asset);
        }
        return;
    }
    MyLog::Error("should contain at least one!!");
    m_AsyncOperationHandles.erase(resKey);
}

void AssetRefMgrString::OnDestroy() {
    mAlive.reset();
    if (mLoader != nullptr && mLoader == AssetLoader::Current()) {
        for (const auto& [key, asset] : m_LivingResDict) {
            if (!asset.IsEmpty()) mLoader->Release(key);
        }
    }
    m_LivingResDict.clear();
    m_QueuedRequests.clear();
    m_AsyncOperationHandles.clear();
}

}  // namespace hex
