#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace hex {

class HexLevel;

// The ice around a frozen heap: one state object per remaining layer (object i shows while
// i + 1 layers are left). The heap counts the layers; this shows them and cracks.
class HexFrozen : public Component {
public:
    static constexpr int kLayers = 3;

    std::vector<NodeHandle> m_ObjFrozenArr;

    int restCount() const { return _restCount; }
    void UpdateFrozen(int restCount);
    // The ice-crack effect at the shown state, 0.5 above it; gone after 1 s of real time.
    void PlayCrackAnim(HexLevel& level);

protected:
    void Start() override;

private:
    int _restCount = kLayers;
};

}  // namespace hex
