#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace hex {

class ParticleBurst;

// The particles of clears and of the win, in the level's world: chips in the cleared colour
// popping out of each tile as it vanishes, a spark and a soft flash where a run clears, and a
// shower of sparks over the board when the level is won. Three bursts on child nodes of the
// level, made on first use and living as long as the level; each holds the pieces of many
// clears at once, is drawn as one object and has its storage made once, so no frame allocates.
// Main thread only.
class ClearBursts : public Component {
public:
    static constexpr int kChipsPerTile = 5;
    static constexpr int kChipsPerTileAtWin = 2;  // every tile of the board breaks at once

    // The level node's bursts, made on the first call (the level makes them as it wakes, so
    // that its first clear allocates nothing).
    static ClearBursts& Of(Node& level);

    // A tile of colour `value` leaving at `position` (world); `plenty` throws the full count.
    void TilePop(int value, const glm::vec3& position, bool plenty = true);
    // A run of colour `value` starting to clear, at its top tile.
    void RunCleared(int value, const glm::vec3& top);
    // The win: sparks all round above `centre`, and a few golden ones off each heap's top.
    void WinShower(const glm::vec3& centre);
    void WinSparkle(const glm::vec3& heapTop);

    ParticleBurst* Chips() const;
    ParticleBurst* Sparks() const;
    ParticleBurst* Flashes() const;

private:
    void Build();
    NodeHandle mChips, mSparks, mFlashes;
};

}  // namespace hex
