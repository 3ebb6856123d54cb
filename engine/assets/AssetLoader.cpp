/*
 * Turns asset keys into shared objects in two phases: LoadAsync only queues an operation, and Pump
 * later takes requests from the front of the queue and runs Make on each. Make answers from the
 * cache or runs a registered loader, and the outcome is stored in the operation that the caller's
 * handle shares before the callback runs. A successful completion adds one hold to the cache
 * entry, which Release gives back. The current-loader pointer is shared by all instances and owns
 * nothing.
 */
#include "engine/assets/AssetLoader.h"

#include "engine/log/MyLog.h"

#include <exception>
#include <utility>

namespace hex {

namespace {
AssetLoader* sCurrent = nullptr;
}

AssetLoader::~AssetLoader() {
    // A loader that Install has already replaced must not clear the pointer to its successor when
    // it is destroyed.
    if (sCurrent == this) sCurrent = nullptr;
}

AssetLoader* AssetLoader::Current() {
    return sCurrent;
}

AssetLoader* AssetLoader::Install(AssetLoader* loader) {
    AssetLoader* previous = sCurrent;
    sCurrent = loader;
    return previous;
}

void AssetLoader::Register(std::string key, LoaderFn loader) {
    mLoaders.insert_or_assign(std::move(key), std::move(loader));
}

void AssetLoader::RegisterPrefix(std::string prefix, LoaderFn loader) {
    mPrefixLoaders.insert_or_assign(std::move(prefix), std::move(loader));
}

const AssetLoader::LoaderFn* AssetLoader::FindLoader(std::string_view key) const {
    if (auto it = mLoaders.find(std::string(key)); it != mLoaders.end()) return &it->second;
    const LoaderFn* best = nullptr;
    std::size_t bestLength = 0;
    for (const auto& [prefix, fn] : mPrefixLoaders) {
        // With prefixes "ui/" and "ui/icons/", the key "ui/icons/a" matches both and the
        // 9-character one wins. The null test lets an empty prefix match, since its length 0 never
        // exceeds bestLength.
        if (key.starts_with(prefix) && (best == nullptr || prefix.size() > bestLength)) {
            best = &fn;
            bestLength = prefix.size();
        }
    }
    return best;
}

bool AssetLoader::CanLoad(std::string_view key) const {
    return FindLoader(key) != nullptr;
}

LoadHandle AssetLoader::LoadAsync(std::string key, Callback onComplete) {
    auto op = std::make_shared<LoadOperation>();
    op->mKey = std::move(key);
    mPending.push_back({op, std::move(onComplete)});
    return op;
}

bool AssetLoader::IsLoaded(std::string_view key) const {
    return mCache.find(std::string(key)) != mCache.end();
}

LoadedAsset AssetLoader::GetLoaded(std::string_view key) const {
    auto it = mCache.find(std::string(key));
    return it != mCache.end() ? it->second.asset : LoadedAsset{};
}

bool AssetLoader::Release(std::string_view key) {
    auto it = mCache.find(std::string(key));
    if (it == mCache.end()) return false;
    if (--it->second.holds == 0) mCache.erase(it);
    return true;
}

LoadedAsset AssetLoader::Make(const std::string& key) {
    // A cached key never reaches its loader, so a loader registered later takes effect only once
    // the entry has been released.
    if (auto it = mCache.find(key); it != mCache.end()) {
        ++it->second.holds;
        return it->second.asset;
    }
    const LoaderFn* loader = FindLoader(key);
    if (loader == nullptr) {
        MyLog::Error("asset load failed, no loader for key: " + key);
        return {};
    }
    LoadedAsset asset;
    try {
        asset = (*loader)(key);
    } catch (const std::exception& e) {
        MyLog::Error("asset load failed for key " + key + ": " + e.what());
        return {};
    }
    if (asset.IsEmpty()) {
        MyLog::Error("asset load failed, nothing loaded for key: " + key);
        return {};
    }
    mCache.insert_or_assign(key, Entry{asset, 1});
    return asset;
}

void AssetLoader::Pump() {
    // Only the requests queued before this call; those made by callbacks wait for the next frame.
    for (std::size_t n = mPending.size(); n > 0 && !mPending.empty(); --n) {
        // The request leaves the queue before its callback runs, so the callback can queue more or
        // call Pump itself; the loop's empty test covers a nested Pump that drained the queue.
        Request request = std::move(mPending.front());
        mPending.pop_front();
        request.op->mResult = Make(request.op->mKey);
        request.op->mDone = true;
        if (request.onComplete) request.onComplete(request.op->mResult);
    }
}

}  // namespace hex
