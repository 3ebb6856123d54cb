#pragma once

#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/SingleInstance.h"

namespace hex {

// Switches from the first scene to the main scene. The engine runs one scene per frame loop;
// a switch destroys every root that is not persistent (the first scene and its start-up screen;
// the persistent root stays) and instantiates the main scene's template as a new root. A single
// component on the persistent root (static Instance), so it exists when the login completes.
class SceneMgr : public Component, public SingleInstance<SceneMgr> {
public:
    static constexpr int kLoadPriority = 100;  // the main scene goes before the preload

    std::string m_SceneMain;  // asset key of the main scene's template

    // Loads the main scene through the asset loader and puts it in place of the current one,
    // then calls `callback` (when given). A scene that fails to load is logged and the current
    // scene stays. A call while a switch is under way is ignored.
    void ToMainScene(std::function<void()> callback = {});
    bool Switching() const { return mSwitching; }

private:
    bool mSwitching = false;
};

}  // namespace hex
