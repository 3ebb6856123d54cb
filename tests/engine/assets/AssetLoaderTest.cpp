/*
 * Checks how an asset loader queues requests, picks a loader for a key, caches what it makes and
 * counts its users. The fixture registers one loader for "tex/a", counts its runs and collects
 * error-level log text. A request returns before its callback runs; Pump later delivers the
 * results, so the tests request, pump and then look at the outcome. The run counter tells a cached
 * object from a newly made one.
 */
#include "engine/assets/AssetLoader.h"

#include "engine/log/MyLog.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace hex {
namespace {

struct Texture {
    int width = 0;
};
struct Material {};

class AssetLoaderTest : public ::testing::Test {
protected:
    AssetLoaderTest()
        : mSink([this](LogLevel level, std::string_view text) {
              // Other levels are dropped, so the failure test can count and index errors alone.
              if (level == LogLevel::Error) mErrors.emplace_back(text);
          }) {
        mLoader.Register("tex/a", [this](const std::string&) {
            ++mMade;
            return LoadedAsset::Of(std::make_shared<Texture>(Texture{64}));
        });
    }

    AssetLoader mLoader;
    int mMade = 0;
    std::vector<std::string> mErrors;
    // Declared after mErrors because its callback writes there: members are destroyed in reverse
    // order, so the list outlives the callback.
    ScopedLogSink mSink;
};

TEST_F(AssetLoaderTest, CompletesOnTheNextPumpInRequestOrder) {
    std::vector<std::string> order;
    mLoader.RegisterObject("mat/b", std::make_shared<Material>());
    LoadHandle a = mLoader.LoadAsync("tex/a", [&](const LoadedAsset& r) {
        EXPECT_EQ(r.As<Texture>()->width, 64);
        order.push_back("a");
    });
    // This object already exists and the third request repeats the first key, yet neither may
    // overtake: the expected order is a, b, a2.
    mLoader.LoadAsync("mat/b", [&](const LoadedAsset&) { order.push_back("b"); });
    mLoader.LoadAsync("tex/a", [&](const LoadedAsset&) { order.push_back("a2"); });
    EXPECT_TRUE(order.empty());
    EXPECT_FALSE(a->IsDone());
    EXPECT_FALSE(mLoader.IsLoaded("tex/a"));

    mLoader.Pump();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a2"}));
    EXPECT_TRUE(a->Succeeded());
    EXPECT_EQ(mMade, 1);  // the second request reused the cached object
}

TEST_F(AssetLoaderTest, RequestFromACallbackWaitsForTheNextFrame) {
    bool second = false;
    mLoader.LoadAsync("tex/a", [&](const LoadedAsset&) {
        // The key has just been loaded, but a request made inside Pump still waits, so a callback
        // that keeps asking again cannot trap one Pump in a loop.
        mLoader.LoadAsync("tex/a", [&](const LoadedAsset&) { second = true; });
    });
    mLoader.Pump();
    EXPECT_FALSE(second);
    // Only the inner request is counted; the outer one is finished.
    EXPECT_EQ(mLoader.PendingCount(), 1u);
    mLoader.Pump();
    EXPECT_TRUE(second);
}

TEST_F(AssetLoaderTest, CacheHoldsUntilTheLastRelease) {
    // Each request adds one use even though they share one object, so it takes two releases to
    // empty the cache. A third release finds nothing and returns false.
    mLoader.LoadAsync("tex/a");
    mLoader.LoadAsync("tex/a");
    mLoader.Pump();
    // This shared_ptr is a reference of its own, independent of the loader's use count.
    const std::shared_ptr<Texture> held = mLoader.GetLoaded("tex/a").As<Texture>();
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(mLoader.Release("tex/a"));
    EXPECT_TRUE(mLoader.IsLoaded("tex/a"));
    EXPECT_TRUE(mLoader.Release("tex/a"));
    EXPECT_FALSE(mLoader.IsLoaded("tex/a"));
    EXPECT_FALSE(mLoader.Release("tex/a"));
    EXPECT_EQ(held->width, 64);  // a holder keeps its object alive
    mLoader.LoadAsync("tex/a");
    mLoader.Pump();
    EXPECT_EQ(mMade, 2);  // released, so made again
}

TEST_F(AssetLoaderTest, FailedLoadsYieldNothingAreLoggedAndNotCached) {
    // The three keys cover three ways to fail: a loader that returns an empty asset, one that
    // throws, and a key without a loader.
    mLoader.Register("empty", [](const std::string&) { return LoadedAsset{}; });
    mLoader.Register(
        "throws", [](const std::string&) -> LoadedAsset { throw std::runtime_error("bad file"); });
    std::vector<bool> results;
    // A failed load still runs its callback, with an empty asset, so a caller waiting for an
    // answer gets one.
    for (const char* key : {"empty", "throws", "unknown"})
        mLoader.LoadAsync(key, [&](const LoadedAsset& r) { results.push_back(r.IsEmpty()); });
    mLoader.Pump();
    EXPECT_EQ(results, (std::vector<bool>{true, true, true}));
    ASSERT_EQ(mErrors.size(), 3u);
    // Errors come in request order, so index 1 belongs to "throws" and index 2 to "unknown".
    EXPECT_NE(mErrors[1].find("bad file"), std::string::npos);
    EXPECT_NE(mErrors[2].find("unknown"), std::string::npos);
    EXPECT_FALSE(mLoader.IsLoaded("empty"));
}

TEST_F(AssetLoaderTest, TypedAccessAnswersOnlyForTheMadeType) {
    mLoader.LoadAsync("tex/a");
    mLoader.Pump();
    const LoadedAsset asset = mLoader.GetLoaded("tex/a");
    EXPECT_TRUE(asset.Is<Texture>());
    // Asking for a const view of the made type works; asking for a different type gives null
    // instead of a wrong cast.
    EXPECT_NE(asset.As<const Texture>(), nullptr);
    EXPECT_EQ(asset.As<Material>(), nullptr);
}

TEST_F(AssetLoaderTest, ExactKeyThenLongestPrefixChoosesTheLoader) {
    std::vector<std::string> seen;
    auto tag = [&](std::string name) {
        // The name is copied because the parameter is gone once tag returns, while the list is
        // shared by reference so that all three loaders write to it.
        return [&seen, name](const std::string& key) {
            seen.push_back(name + ":" + key);
            return LoadedAsset::Of(std::make_shared<Material>());
        };
    };
    mLoader.RegisterPrefix("sounds/", tag("short"));
    mLoader.RegisterPrefix("sounds/fx/", tag("long"));
    mLoader.Register("sounds/fx/exact", tag("exact"));
    // The second key matches both prefixes and the longer one wins. The third also matches both,
    // but its exact registration goes first.
    for (const char* key : {"sounds/bgm", "sounds/fx/btn", "sounds/fx/exact"})
        mLoader.LoadAsync(key);
    mLoader.Pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"short:sounds/bgm", "long:sounds/fx/btn",
                                              "exact:sounds/fx/exact"}));
    EXPECT_FALSE(mLoader.CanLoad("textures/x"));
}

TEST_F(AssetLoaderTest, ThrowingCallbackLeavesLaterRequestsQueued) {
    bool later = false;
    mLoader.LoadAsync("tex/a", [](const LoadedAsset&) { throw std::runtime_error("boom"); });
    mLoader.LoadAsync("tex/a", [&](const LoadedAsset&) { later = true; });
    // The exception passes through Pump to its caller. The throwing request is used up all the
    // same, or the second Pump would throw again.
    EXPECT_THROW(mLoader.Pump(), std::runtime_error);
    EXPECT_FALSE(later);
    mLoader.Pump();
    EXPECT_TRUE(later);
}

}  // namespace
}  // namespace hex
