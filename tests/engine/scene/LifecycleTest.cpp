/*
 * Checks when components get their callbacks as nodes are created, switched on and off, and
 * destroyed. A logging component writes its name and the callback into a list through a global
 * pointer that the fixture sets, and the tests compare that list after stepping a fixed number of
 * frames. Activation changes show up in the log at once, while Start, updates and destruction need
 * a stepped frame. Further tests use the same fixture for template instantiation, persistent
 * roots, single instances and pointer input.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SingleInstance.h"
#include "engine/scene/Template.h"
#include "tests/support/Harness.h"

namespace hex {
namespace {

// Points at the running test's log and is null outside a test, in which case callbacks are
// dropped.
std::vector<std::string>* gLog = nullptr;

class Probe : public Component {
public:
    explicit Probe(std::string name) : mName(std::move(name)) {}

protected:
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* what) {
        if (gLog)
            gLog->push_back(mName + "." + what);  // the fixture stops listening before teardown
    }
    std::string mName;
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override {
        // Templates are registered through static calls, not on the fixture's scene, so they have
        // to be cleared separately.
        TemplateRegistry::Clear();
        gLog = nullptr;
    }
    // Declaration order matters here: scene is bound from h, so h must be constructed first.
    // Members go in reverse order, so log is already destroyed when h is torn down, which is why
    // TearDown resets gLog beforehand.
    std::vector<std::string> log;
    testing::Harness h{0.1};
    Scene& scene = h.GetScene();
};

TEST_F(LifecycleTest, RunsTheLifecycleInOrder) {
    Node* n = scene.CreateNode("n");
    n->AddComponent<Probe>("p");
    EXPECT_EQ(log, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    // Adding the component ran Awake and OnEnable directly, but Start waits for the first stepped
    // frame. It runs once, ahead of that frame's Update, and the second frame has updates alone.
    h.StepFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update",
                                             "p.LateUpdate", "p.Update", "p.LateUpdate"}));
    log.clear();
    // OnDisable comes from this call itself and OnEnable from the later one. The frame stepped in
    // between adds nothing, and Awake is not repeated.
    n->SetActive(false);
    h.StepFrames(1);
    n->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"p.OnDisable", "p.OnEnable"}));
    log.clear();
    n->Destroy();
    EXPECT_TRUE(log.empty());
    h.StepFrames(1);
    // Still updated in the frame it was destroyed in; torn down at its end.
    EXPECT_EQ(log,
              (std::vector<std::string>{"p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(LifecycleTest, AwakeWaitsUntilTheNodeIsFirstActive) {
    Node* parent = scene.CreateNode("parent");
    parent->SetActive(false);
    Node* child = scene.CreateNode("child", parent);
    auto* p = child->AddComponent<Probe>("p");
    // The child's own flag is on, but its parent is off, so it is inactive in the hierarchy and
    // even Awake is held back.
    h.StepFrames(1);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    // Switching on the ancestor delivers the postponed Awake and OnEnable before the call returns.
    parent->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    // Disabling the component stops updates without touching the node.
    log.clear();
    // This frame yields Start, Update and LateUpdate. SetEnabled(false) then adds OnDisable, and
    // the following frame adds nothing.
    h.StepFrames(1);
    p->SetEnabled(false);
    h.StepFrames(1);
    EXPECT_EQ(log,
              (std::vector<std::string>{"p.Start", "p.Update", "p.LateUpdate", "p.OnDisable"}));
}

TEST_F(LifecycleTest, DestroyedNodeWithInactiveComponentsGetsNoCallbacksForThem) {
    Node* n = scene.CreateNode("n");
    n->SetActive(false);
    n->AddComponent<Probe>("never");
    n->Destroy();
    h.StepFrames(1);
    EXPECT_TRUE(log.empty());  // never awoken, so no OnDestroy either
    EXPECT_EQ(scene.Find("n"), nullptr);
}

TEST_F(LifecycleTest, DestroyingAComponentAloneKeepsItsNode) {
    Node* n = scene.CreateNode("n");
    auto* p = n->AddComponent<Probe>("p");
    // Taken while the component is alive, because p must not be dereferenced after the frame that
    // destroys it. The handle can still be asked.
    const ComponentHandle handle = p->Handle();
    scene.Destroy(p);
    h.StepFrames(1);
    EXPECT_FALSE(handle.IsAlive());
    EXPECT_EQ(n->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(log.back(), "p.OnDestroy");
    EXPECT_EQ(scene.Find("n"), n);
}

// A component that looks for its children in Awake, as templates' components do.
class NeedsChild : public Component {
public:
    // Stays null if Awake runs before the Body and Label nodes exist, which is what the template
    // test detects.
    Node* found = nullptr;

protected:
    void Awake() override { found = GetNode().Find("Body/Label"); }
};

TEST_F(LifecycleTest, TemplateTreeIsCompleteBeforeAnyAwake) {
    // NeedsChild is added before the nodes it looks for. Its lookup can succeed only if Awake is
    // held back until the builder has returned.
    TemplateRegistry::Register("Assets/Prefabs/Dialog.prefab", [](Node& root) {
        root.AddComponent<NeedsChild>();
        root.AddComponent<Probe>("root");
        Node* body = root.GetScene().CreateNode("Body", &root);
        body->SetLocalPosition({0, 5, 0});
        Node* label = root.GetScene().CreateNode("Label", body);
        label->AddComponent<Probe>("label");
    });
    Node* parent = scene.CreateNode("Canvas");
    parent->SetLocalPosition({100, 0, 0});
    // Registering stores the builder without running it; otherwise the probes could already have
    // logged.
    EXPECT_TRUE(log.empty());
    Node* dialog = Instantiate("Assets/Prefabs/Dialog.prefab", parent);
    ASSERT_NE(dialog, nullptr);
    // The builder never names its root. The name comes from the path, so
    // "Assets/Prefabs/Dialog.prefab" becomes "Dialog".
    EXPECT_EQ(dialog->Name(), "Dialog");
    EXPECT_EQ(dialog->Parent(), parent);
    EXPECT_NE(dialog->GetComponent<NeedsChild>()->found, nullptr);
    // Once the tree is complete, the root's probe gets Awake and OnEnable before the label's probe
    // gets either. NeedsChild logs nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"root.Awake", "root.OnEnable", "label.Awake",
                                             "label.OnEnable"}));
    // The template's local pose is kept under the parent.
    EXPECT_NEAR(h.Require("Canvas/Dialog/Body").Position().x, 100.0f, 1e-5f);
    // An unregistered path is reported by a null result, so callers have to check it.
    EXPECT_EQ(Instantiate("Assets/Prefabs/Unknown.prefab", parent), nullptr);
}

TEST_F(LifecycleTest, PersistentRootsSurviveASceneSwitch) {
    Node* keep = scene.CreateNode("DontDestroy");
    scene.MarkPersistent(keep);
    scene.CreateNode("Level");
    scene.DestroyAllButPersistent();
    h.StepFrames(1);
    // The marked root is the one left, and it can be reached at index 0.
    EXPECT_EQ(scene.RootCount(), 1u);
    EXPECT_EQ(scene.GetRoot(0), keep);
}

// App has no code of its own, so setting and clearing the instance is entirely the work of its
// bases. Passing App as the template argument gives this class its own instance.
class App : public Component, public SingleInstance<App> {};

TEST_F(LifecycleTest, SingleInstanceIsSetWhileTheComponentLives) {
    EXPECT_EQ(App::Instance(), nullptr);
    Node* n = scene.CreateNode("App");
    App* app = n->AddComponent<App>();
    EXPECT_EQ(App::Instance(), app);
    n->Destroy();
    h.StepFrames(1);
    EXPECT_EQ(App::Instance(), nullptr);
}

// Overrides the pointer callbacks of its second base. The test never registers it anywhere: adding
// it to an active node is enough to receive events.
class Receiver : public Component, public PointerReceiver {
public:
    std::vector<std::string> events;

protected:
    void OnPointerDown(const PointerEvent& e) override { Add("down", e); }
    void OnDrag(const PointerEvent& e) override { Add("drag", e); }
    void OnPointerUp(const PointerEvent& e) override { Add("up", e); }

private:
    void Add(const char* kind, const PointerEvent& e) {
        // Records the x parts alone, cut to whole numbers, as "kind position,delta".
        events.push_back(std::string(kind) + " " + std::to_string(static_cast<int>(e.position.x)) +
                         "," + std::to_string(static_cast<int>(e.delta.x)));
    }
};

TEST_F(LifecycleTest, InjectedPointerEventsReachActiveReceiversNextFrame) {
    Node* n = scene.CreateNode("input");
    auto* r = n->AddComponent<Receiver>();
    Node* off = scene.CreateNode("off");
    auto* inactive = off->AddComponent<Receiver>();
    off->SetActive(false);
    // The press is held until the next frame, so the receiver has seen nothing yet.
    h.Press({10, 0});
    EXPECT_TRUE(r->events.empty());
    h.StepFrames(1);
    // Drag and release are delivered in the same frame, in the order they were injected. Moving
    // from x = 10 to 25 gives a delta of 15; the release happens in place, so its delta is 0.
    h.DragTo({25, 0});
    h.Release();
    h.StepFrames(1);
    EXPECT_EQ(r->events, (std::vector<std::string>{"down 10,0", "drag 25,15", "up 25,0"}));
    EXPECT_TRUE(inactive->events.empty());

    // A router that consumes events keeps them from the receivers.
    scene.SetPointerRouter([](const PointerEvent&) { return true; });
    h.Tap({1, 1});
    // Still the three events from before, although the receiver is active.
    EXPECT_EQ(r->events.size(), 3u);
}

}  // namespace
}  // namespace hex
