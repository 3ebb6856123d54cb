#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SingleInstance.h"
#include "services/res/AAItem.h"
#include "services/res/HexPrefabDict.h"
#include "services/res/ResCatalogue.h"

namespace hex {

// The tile-skin catalogue "cfgs/resManual" and the tile-skin swap: the 8 tile templates of the
// skin in use stay loaded, and those of the skin before are released once the new ones have all
// arrived (with the 24 face textures of the expression skin when that was the old one). Also
// loads the expression skin's face textures, which go by fixed asset keys.
//
// A single component on the persistent root (static Instance), beside AssetRefMgrString, for the
// whole run. Main thread only.
class ManualCache : public Component, public SingleInstance<ManualCache> {
public:
    static constexpr std::string_view kResManualPath = "cfgs/resManual";
    static constexpr int kExpressSkinIndex = 3;
    static constexpr std::string_view kExpressionTextureFolder =
        "Assets/Res/skin_textures/hex_skin_3/";

    void InitManualCache();  // reads "cfgs/resManual"

    // A fresh AAItem that completes with a HexPrefabDict of the skin's 8 tile templates (an
    // entry null when its asset is not a template). A tile-skin alias missing from the
    // catalogue fails before anything is asked for.
    AAItemPtr AsyncLoadHexSkinAAItem(int skinIndex);
    // A fresh AAItem that completes (with no result) once all 24 face textures have answered;
    // users fetch the textures by asset key.
    AAItemPtr AsyncLoadExpressionTextures();

    // The 24 face textures: the 8 colours (white .. black) with "_2.jpg", then with "_1.jpg",
    // then with ".jpg".
    static std::vector<std::string> GetExpressionSkinTextureKeys();
    // "hex_white_<skin>" .. "hex_black_<skin>", colour order 1..8.
    static std::vector<std::string> GetHexSkinResKeys(int skinIndex);
    // The asset key of a tile-skin alias. A missing alias fails; with the debug flag on it first
    // logs "====> aliasName:<alias> not in m_resManualDict" and fails with that text.
    const std::string& GetResKey(const std::string& aliasName) const;

    int CurLoadedHexSkinIndex() const { return _curLoadedHexSkinIndex; }
    int OldLoadedHexSkinIndex() const { return _oldLoadedHexSkinIndex; }
    const ResCatalogue& Catalogue() const { return m_resManualDict; }

private:
    void ReleaseHexSkin();

    int _curLoadedHexSkinIndex = -1;  // the skin whose templates are loaded
    int _oldLoadedHexSkinIndex = -1;  // the skin to release when the swap completes; -1: none
    ResCatalogue m_resManualDict;
};

}  // namespace hex
