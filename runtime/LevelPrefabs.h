#pragma once

#include <string_view>

namespace hex {

struct Template;

// The asset keys of the level's templates and materials (the catalogue maps the aliases of the
// content to these keys). RegisterRuntimeTemplates registers a template under each prefab key.
namespace RuntimeAssets {
inline constexpr std::string_view kHexGround = "Assets/Prefabs/hexGround.prefab";
inline constexpr std::string_view kHexHeap = "Assets/Prefabs/HexHeap.prefab";
inline constexpr std::string_view kFlag = "Assets/Prefabs/Flag.prefab";
inline constexpr std::string_view kLocker = "Assets/Prefabs/Locker.prefab";
inline constexpr std::string_view kBoard = "Assets/Prefabs/board.prefab";
inline constexpr std::string_view kBoardCrack = "Assets/Prefabs/boardCrack.prefab";
inline constexpr std::string_view kFrozen = "Assets/Prefabs/Frozen.prefab";
inline constexpr std::string_view kFrozenCrack = "Assets/Prefabs/FrozenCrack.prefab";
inline constexpr std::string_view kBoomPack = "Assets/Prefabs/BoomPack.prefab";
inline constexpr std::string_view kBoomExplode = "Assets/Prefabs/BoomExplode.prefab";
inline constexpr std::string_view kRainbow = "Assets/Prefabs/Rainbow.prefab";
inline constexpr std::string_view kEffect1 = "Assets/Prefabs/Effect1.prefab";
inline constexpr std::string_view kEffect2 = "Assets/Prefabs/Effect2.prefab";
inline constexpr std::string_view kGameBg = "Assets/Prefabs/game_bg.prefab";
inline constexpr std::string_view kDangerBreathe = "Assets/Prefabs/DangerBreathe.prefab";
inline constexpr std::string_view kBossComing = "Assets/Prefabs/BossComing.prefab";
// "Assets/Materials/bg_{0}.mat" with the background skin index.
inline constexpr std::string_view kBgMaterialPrefix = "Assets/Materials/bg_";
inline constexpr std::string_view kMaterialSuffix = ".mat";
// "Assets/Prefabs/Hex/base_<colour>.prefab" and "Assets/Prefabs/Hex/hex_<colour>_<skin>.prefab".
inline constexpr std::string_view kHexPrefabFolder = "Assets/Prefabs/Hex/";
}  // namespace RuntimeAssets

// The templates the level instantiates, as the game controller holds them (its pf_ fields). A
// missing template is a content error the level reports when it needs it.
struct LevelPrefabs {
    const Template* pf_board = nullptr;
    const Template* pf_Flag = nullptr;
    const Template* pf_Locker = nullptr;
    const Template* pf_Frozen = nullptr;
    const Template* pf_Rainbow = nullptr;
    const Template* pf_Effect1 = nullptr;
    const Template* pf_Effect2 = nullptr;
    const Template* pf_boardCrack = nullptr;
    const Template* pf_FrozenCrack = nullptr;
    const Template* pf_BoomPack = nullptr;
    const Template* pf_BoomExplode = nullptr;
    const Template* pf_HexHeap = nullptr;
    const Template* pf_hexGround = nullptr;

    // Every field from the template registry under the keys above.
    static LevelPrefabs FromRegistry();
};

}  // namespace hex
