/*
 * Keeps node-tree factories in a process-wide map and turns them into live trees. Instantiate
 * finds the scene through the parent, or through Scene::Main() when there is none, lets the
 * factory fill a detached root, and attaches the finished tree in one step. With neither a parent
 * nor an installed scene it throws.
 */
#include "engine/scene/Template.h"

#include <map>
#include <stdexcept>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace hex {
namespace {

std::map<std::string, Template, std::less<>>& Registry() {
    static std::map<std::string, Template, std::less<>> registry;
    return registry;
}

std::string DefaultRootName(std::string_view key) {
    const std::size_t slash = key.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? key : key.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // A leading dot belongs to the name: "UI/.hud" gives ".hud", while "UI/Hud.v2.prefab" gives
    // "Hud.v2".
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

}  // namespace

void TemplateRegistry::Register(std::string key, std::function<void(Node& root)> build,
                                std::string rootName) {
    if (rootName.empty()) rootName = DefaultRootName(key);
    Template t{key, std::move(rootName), std::move(build)};
    Registry().insert_or_assign(std::move(key), std::move(t));
}

// The pointer stays valid while other keys come and go, until this key is unregistered or the
// registry is cleared.
const Template* TemplateRegistry::Find(std::string_view key) {
    auto it = Registry().find(key);
    return it == Registry().end() ? nullptr : &it->second;
}

void TemplateRegistry::Unregister(std::string_view key) {
    auto it = Registry().find(key);
    if (it != Registry().end()) Registry().erase(it);
}

void TemplateRegistry::Clear() {
    Registry().clear();
}

Node& Instantiate(const Template& tmpl, Node* parent) {
    Scene* scene = parent ? &parent->GetScene() : Scene::Main();
    if (!scene) throw std::logic_error("Instantiate with no scene installed");
    Node* root = scene->CreateDetached(tmpl.rootName);
    try {
        if (tmpl.build) tmpl.build(*root);
    } catch (...) {
        // The partial tree becomes a scene root and is queued for destruction at the end of the
        // frame, then the factory's exception goes on to the caller.
        root->SetParent(nullptr, false);
        scene->Destroy(root);
        throw;
    }
    root->SetParent(parent, false);
    return *root;
}

Node* Instantiate(std::string_view key, Node* parent) {
    const Template* tmpl = TemplateRegistry::Find(key);
    return tmpl ? &Instantiate(*tmpl, parent) : nullptr;
}

}  // namespace hex
