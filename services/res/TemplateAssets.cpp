/*
 * Connects the asset loader to the template registry; the registry is searched when a key is
 * loaded, not when the prefix is registered.
 */
#include "services/res/TemplateAssets.h"

#include <memory>

#include "engine/assets/AssetLoader.h"
#include "engine/scene/Template.h"

namespace hex {

void RegisterTemplateAssets(AssetLoader& loader, std::string prefix) {
    loader.RegisterPrefix(std::move(prefix), [](const std::string& key) {
        const Template* tmpl = TemplateRegistry::Find(key);
        if (!tmpl) return LoadedAsset{};
        return LoadedAsset::Of(std::make_shared<const Template>(*tmpl));
    });
}

}  // namespace hex
