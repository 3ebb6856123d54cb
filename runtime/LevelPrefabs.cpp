/*
 * Collects the level's templates from the registry in one pass and returns them by value as plain
 * pointers; a template registered after the call does not reach a set already returned.
 */
#include "runtime/LevelPrefabs.h"

#include "engine/scene/Template.h"

namespace hex {

LevelPrefabs LevelPrefabs::FromRegistry() {
    namespace k = RuntimeAssets;
    LevelPrefabs p;
    // No lookup is checked here, so a null result stays in its field for the code that
    // instantiates it.
    p.pf_board = TemplateRegistry::Find(k::kBoard);
    p.pf_Flag = TemplateRegistry::Find(k::kFlag);
    p.pf_Locker = TemplateRegistry::Find(k::kLocker);
    p.pf_Frozen = TemplateRegistry::Find(k::kFrozen);
    p.pf_Rainbow = TemplateRegistry::Find(k::kRainbow);
    p.pf_Effect1 = TemplateRegistry::Find(k::kEffect1);
    p.pf_Effect2 = TemplateRegistry::Find(k::kEffect2);
    p.pf_boardCrack = TemplateRegistry::Find(k::kBoardCrack);
    p.pf_FrozenCrack = TemplateRegistry::Find(k::kFrozenCrack);
    p.pf_BoomPack = TemplateRegistry::Find(k::kBoomPack);
    p.pf_BoomExplode = TemplateRegistry::Find(k::kBoomExplode);
    p.pf_HexHeap = TemplateRegistry::Find(k::kHexHeap);
    p.pf_hexGround = TemplateRegistry::Find(k::kHexGround);
    return p;
}

}  // namespace hex
