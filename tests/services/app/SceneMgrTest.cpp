// The scene switch: persistent roots stay, every other root goes, the main scene's template
// comes in its place and then the callback runs; a scene that does not load changes nothing.
#include <gtest/gtest.h>

#include "engine/log/MyLog.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "services/app/SceneMgr.h"
#include "services/res/TemplateAssets.h"
#include "tests/support/Harness.h"

namespace hex::testing {
namespace {

class SceneSwitch : public ::testing::Test {
protected:
    SceneSwitch() {
        MyLog::SetStderrEnabled(false);
        TemplateRegistry::Clear();
        TemplateRegistry::Register("Assets/Scenes/Main.scene", [](Node&) {});
        RegisterTemplateAssets(h.Assets(), "Assets/Scenes/");
        Node* root = h.GetScene().CreateNode("Root");
        h.GetScene().MarkPersistent(root);
        mgr = root->AddComponent<SceneMgr>();
        h.GetScene().CreateNode("First");
    }
    ~SceneSwitch() override { TemplateRegistry::Clear(); }

    Harness h;
    SceneMgr* mgr = nullptr;
};

TEST_F(SceneSwitch, ReplacesEverythingButThePersistentRoots) {
    mgr->m_SceneMain = "Assets/Scenes/Main.scene";
    int called = 0;
    bool mainThereAtCallback = false;
    mgr->ToMainScene([&] {
        ++called;
        mainThereAtCallback = h.Find("Main") != nullptr;
    });
    mgr->ToMainScene([&] { ++called; });  // while switching: ignored
    EXPECT_EQ(called, 0);                 // never inside the call
    h.StepFrames(1);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(mainThereAtCallback);
    EXPECT_EQ(h.Find("First"), nullptr);
    EXPECT_NE(h.Find("Root"), nullptr);
    EXPECT_NE(h.Find("Main"), nullptr);
    h.StepFrames(2);
    EXPECT_EQ(called, 1);
}

TEST_F(SceneSwitch, ASceneThatDoesNotLoadLeavesTheCurrentOne) {
    mgr->m_SceneMain = "Assets/Scenes/Nowhere.scene";
    int called = 0;
    mgr->ToMainScene([&] { ++called; });
    h.StepFrames(2);
    EXPECT_EQ(called, 0);
    EXPECT_NE(h.Find("First"), nullptr);
    EXPECT_TRUE(h.LogContains("the main scene did not load"));
    EXPECT_FALSE(mgr->Switching());
}

}  // namespace
}  // namespace hex::testing
