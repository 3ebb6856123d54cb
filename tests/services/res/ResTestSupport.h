#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/assets/TextResources.h"
#include "engine/log/MyLog.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/Template.h"
#include "services/data/DataMgr.h"
#include "services/res/AAItem.h"
#include "services/res/AAItemList.h"
#include "services/res/AssetRefMgrString.h"
#include "services/res/ManualCache.h"
#include "services/res/ResCache.h"
#include "services/utils/MyTimeUtils.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"

namespace hex::testing {

// The persistent root's resource components on the headless harness, over the fixture
// catalogues (tests/fixtures/cfgs) and a loader that can make every key they name: templates
// from the registry, materials and textures made on the spot. Every asset the loader makes is
// counted and recorded in order, so a test sees which loads really ran. A preference store on a
// temporary file and a fixed clock back the player data manager.
class ResFixture : public ::testing::Test {
protected:
    static constexpr std::int64_t kNowMs = 1'710'400'000'000;

    ResFixture()
        : mDir("hexres"),
          mStore(std::make_unique<PrefStore>(mDir.Path() / "prefs.db")),
          mTexts(std::filesystem::path(HEX_FIXTURES_DIR)) {}

    void SetUp() override {
        MyLog::SetStderrEnabled(false);
        mPreviousStore = PrefStore::Install(mStore.get());
        mPreviousTexts = TextResources::Install(&mTexts);
        MyTimeUtils::SetClock([] { return kNowMs; });
        AAItemPool::Clear();
        AAItemListPool::Clear();
        TemplateRegistry::Clear();

        AssetLoader& loader = harness.Assets();
        loader.RegisterPrefix("Assets/Prefabs/", [this](const std::string& key) {
            made.push_back(key);
            const Template* tmpl = TemplateRegistry::Find(key);
            return tmpl ? LoadedAsset::Of(std::make_shared<const Template>(*tmpl)) : LoadedAsset{};
        });
        loader.RegisterPrefix("Assets/Materials/", [this](const std::string& key) {
            made.push_back(key);
            auto m = std::make_shared<Material>();
            m->name = key;
            return LoadedAsset::Of(m);
        });
        loader.RegisterPrefix("Assets/Textures/", [this](const std::string& key) {
            made.push_back(key);
            return MakeTexture(4, 2);
        });
        loader.RegisterPrefix("Assets/Res/skin_textures/", [this](const std::string& key) {
            made.push_back(key);
            return MakeTexture(1, 1);
        });
        for (const char* key : kTemplateKeys) AddTemplate(key);
        for (const char* colour :
             {"white", "green", "red", "yellow", "blue", "purple", "skyblue", "black"}) {
            AddTemplate(std::string("Assets/Prefabs/Hex/base_") + colour + ".prefab");
            for (int skin : {0, 1, 3})
                AddTemplate(std::string("Assets/Prefabs/Hex/hex_") + colour + "_" +
                            std::to_string(skin) + ".prefab");
        }

        data = DataMgr::Init();
        DataMgr::RootHooks hooks;
        hooks.setGameDataReady = [this] { ++gameDataReady; };
        data->SetRootHooks(std::move(hooks));

        root = harness.GetScene().CreateNode("DontDestroy");
        refMgr = root->AddComponent<AssetRefMgrString>();
        resCache = root->AddComponent<ResCache>();
        manual = root->AddComponent<ManualCache>();
    }

    void TearDown() override {
        harness.GetScene().Destroy(root);
        harness.StepFrames(1);
        data.reset();
        TemplateRegistry::Clear();
        AAItemPool::Clear();
        AAItemListPool::Clear();
        MyLog::SetDebugMode(false);
        MyTimeUtils::SetClock({});
        TextResources::Install(mPreviousTexts);
        PrefStore::Install(mPreviousStore);
        MyLog::SetStderrEnabled(true);
    }

    void AddTemplate(const std::string& key) {
        TemplateRegistry::Register(key, [](Node&) {});
    }

    // How many times the loader made `key` (a cached key is not made again).
    int MadeCount(const std::string& key) const {
        int n = 0;
        for (const std::string& k : made) n += k == key ? 1 : 0;
        return n;
    }

    // Starts the catalogue as the persistent root does, with a platform login that succeeds
    // or fails as asked and a main-scene loader that counts.
    void Boot(bool loginSucceeds = true) {
        resCache->SetPlatformLogin(
            [loginSucceeds](ResCache::LoginCallback cb) { cb(loginSucceeds); });
        resCache->SetLoadMainScene([this] { ++mainSceneLoads; });
        resCache->InitResCache();
        manual->InitManualCache();
    }

    static LoadedAsset MakeTexture(int w, int h) {
        Bitmap b;
        b.Resize(w, h);
        return LoadedAsset::Of(std::make_shared<Texture>(std::move(b)));
    }

    static constexpr const char* kTemplateKeys[] = {
        "Assets/Prefabs/HomePanel.prefab",       "Assets/Prefabs/Game.prefab",
        "Assets/Prefabs/TutorialPanel_1.prefab", "Assets/Prefabs/infoLayer.prefab",
        "Assets/Prefabs/WinLayer.prefab",        "Assets/Prefabs/game_bg.prefab"};

    Harness harness;
    TempDir mDir;  // the preference file's folder, removed with the fixture
    std::unique_ptr<PrefStore> mStore;
    PrefStore* mPreviousStore = nullptr;
    TextResources mTexts;
    TextResources* mPreviousTexts = nullptr;
    std::unique_ptr<DataMgr> data;
    std::vector<std::string> made;  // keys the loader made, in the order made
    int gameDataReady = 0;
    int mainSceneLoads = 0;

    Node* root = nullptr;
    AssetRefMgrString* refMgr = nullptr;
    ResCache* resCache = nullptr;
    ManualCache* manual = nullptr;
};

}  // namespace hex::testing
