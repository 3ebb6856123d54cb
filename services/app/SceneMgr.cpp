/*
 * Swaps the scene's non-persistent content for the main scene once its template has loaded. The
 * mSwitching flag spans the request and its completion, so overlapping calls are turned away, and
 * their callbacks are dropped.
 */
#include "services/app/SceneMgr.h"

#include <memory>
#include <utility>

#include "engine/assets/AssetLoader.h"
#include "engine/log/MyLog.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

namespace hex {

void SceneMgr::ToMainScene(std::function<void()> callback) {
    if (mSwitching) {
        MyLog::Info("====> SceneMgr: the main scene is already loading");
        return;
    }
    AssetLoader* loader = AssetLoader::Current();
    if (loader == nullptr) {
        MyLog::Error("====> SceneMgr: no asset loader for " + m_SceneMain);
        return;
    }
    mSwitching = true;
    // The loader completes requests in order; the priority only documents that nothing else
    // should be asked for ahead of the scene.
    Ref<SceneMgr> self(this);
    loader->LoadAsync(m_SceneMain, [self, cb = std::move(callback)](const LoadedAsset& asset) {
        SceneMgr* mgr = self.Get();
        // The component may be destroyed during the load; the switch is then abandoned and the
        // callback not run.
        if (mgr == nullptr) return;
        // Cleared before the template is checked, so a failed load can be tried again.
        mgr->mSwitching = false;
        const std::shared_ptr<Template> scene = asset.As<Template>();
        if (scene == nullptr) {
            MyLog::Error("====> SceneMgr: the main scene did not load: " + mgr->m_SceneMain);
            return;
        }
        Scene& current = mgr->GetScene();
        // Reached only with a template in hand, so a failed load keeps the current scene.
        current.DestroyAllButPersistent();
        Instantiate(*scene, nullptr);
        if (AssetLoader* l = AssetLoader::Current()) l->Release(mgr->m_SceneMain);
        if (cb) cb();
    });
}

}  // namespace hex
