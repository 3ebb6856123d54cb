#pragma once

#include "engine/assets/LoadedAsset.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hex {

// The state of one load request, shared between the loader and whoever asked. Done from the
// frame the load completed on; a failed load is done with an empty result.
class LoadOperation {
public:
    const std::string& Key() const { return mKey; }
    bool IsDone() const { return mDone; }
    bool Succeeded() const { return mDone && !mResult.IsEmpty(); }
    const LoadedAsset& Result() const { return mResult; }  // empty until done, or on failure

private:
    friend class AssetLoader;
    std::string mKey;
    LoadedAsset mResult;
    bool mDone = false;
};

using LoadHandle = std::shared_ptr<const LoadOperation>;

// The asynchronous asset loader by asset key. Higher layers register how each key is made (a
// template factory, a texture decoder for a folder of keys); a request completes on a later
// frame, when the frame loop calls Pump(), and its callback runs then on the main thread.
// Requests complete in the order they were made; one made during Pump() (from a callback)
// completes on the next Pump(). Successful loads are cached with a count of the loads that hold
// them: a load of a cached key reuses the object, Release drops one hold and the entry goes with
// the last. A failed load (no loader, the loader yields nothing or throws) is logged, completes
// with an empty result and caches nothing. Owned by the app (or a test); main thread only.
class AssetLoader {
public:
    using LoaderFn = std::function<LoadedAsset(const std::string& key)>;
    using Callback = std::function<void(const LoadedAsset& asset)>;

    AssetLoader() = default;
    ~AssetLoader();
    AssetLoader(const AssetLoader&) = delete;
    AssetLoader& operator=(const AssetLoader&) = delete;

    // Registers the maker of one key, replacing an earlier one.
    void Register(std::string key, LoaderFn loader);
    // Registers the maker of every key starting with `prefix`; an exact key and then the longest
    // matching prefix win.
    void RegisterPrefix(std::string prefix, LoaderFn loader);
    // Shortcut: `key` loads as the given object every time.
    template <class T>
    void RegisterObject(std::string key, std::shared_ptr<T> object) {
        Register(std::move(key), [asset = LoadedAsset::Of(std::move(object))](const std::string&) {
            return asset;
        });
    }
    bool CanLoad(std::string_view key) const;

    // Asks for `key`; never completes inside this call. `onComplete` may be empty.
    LoadHandle LoadAsync(std::string key, Callback onComplete = {});

    bool IsLoaded(std::string_view key) const;          // a finished load holds it
    LoadedAsset GetLoaded(std::string_view key) const;  // the cached object, or empty
    // Drops one hold of a finished load; returns false when the key is not loaded.
    bool Release(std::string_view key);

    // Completes every request made before this call, in request order. Call once per frame at
    // the start of the update phase. A callback that throws leaves the later requests queued.
    void Pump();
    std::size_t PendingCount() const { return mPending.size(); }

    // The loader the running app uses; game code reaches it through here.
    static AssetLoader* Current();
    static AssetLoader* Install(AssetLoader* loader);  // returns the previous one

private:
    struct Request {
        std::shared_ptr<LoadOperation> op;
        Callback onComplete;
    };
    struct Entry {
        LoadedAsset asset;
        std::uint32_t holds = 0;
    };

    LoadedAsset Make(const std::string& key);
    const LoaderFn* FindLoader(std::string_view key) const;

    std::unordered_map<std::string, LoaderFn> mLoaders;
    std::map<std::string, LoaderFn, std::less<>> mPrefixLoaders;
    std::unordered_map<std::string, Entry> mCache;
    std::deque<Request> mPending;
};

}  // namespace hex
