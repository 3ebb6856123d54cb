#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace hex {

class Text;

// TEMPORARY: a stand-in home screen until the real one (level map, skins, leaderboards,
// settings) replaces it. It shows the player's level and a play button that starts the stored
// level and closes the screen. Shows the banner while it is open, as the home screen does.
class TemporaryHomePanel : public Component {
public:
    static constexpr const char* kLevelFormat = "第{0}关";

    Ref<Text> m_lbLevel;

    void Btn_Play();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool mPlayed = false;
};

}  // namespace hex
