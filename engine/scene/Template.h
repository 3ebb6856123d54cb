#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace hex {

class Node;

// A template: a C++ factory that builds a node tree with its components onto a given root. The
// factories stand in for authored assets and are registered under asset keys at start-up; the
// asset loader hands out templates by key and game code instantiates them under a parent.
struct Template {
    std::string key;
    std::string rootName;                   // name of the instantiated root node
    std::function<void(Node& root)> build;  // adds children and components to the root
};

// The process-wide registry of templates by asset key. Main thread only.
class TemplateRegistry {
public:
    // Registers (or replaces) a template. The root is named after the key's last path segment
    // without its extension ("Assets/Prefabs/Game.prefab" -> "Game") unless `rootName` is given.
    static void Register(std::string key, std::function<void(Node& root)> build,
                         std::string rootName = {});
    static const Template* Find(std::string_view key);  // nullptr for an unknown key
    static void Unregister(std::string_view key);
    static void Clear();  // tests reset the registry in their fixture
};

// Builds `tmpl` detached from the scene, then attaches it under `parent` (nullptr: a scene root)
// keeping the template's local transform, so every Awake in the tree sees the whole tree.
Node& Instantiate(const Template& tmpl, Node* parent);
// As above by key; nullptr when no template has that key.
Node* Instantiate(std::string_view key, Node* parent);

}  // namespace hex
