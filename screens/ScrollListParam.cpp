/*
 * Finds a LevelList row's stone component on its own node; for a BaseList row GetTemplate keeps
 * returning null.
 */
#include "screens/ScrollListParam.h"

#include "engine/scene/Node.h"
#include "screens/ScrollLevelTemplate.h"

namespace hex {

void ScrollListParam::Awake() {
    if (templateType == ScrollParam::LevelList) {
        if (ScrollLevelTemplate* level = GetNode().GetComponent<ScrollLevelTemplate>())
            targetTemplate = level->Handle();
    }
}

}  // namespace hex
