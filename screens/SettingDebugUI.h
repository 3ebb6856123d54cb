#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "services/data/PropType.h"

namespace hex {

class Slider;
class Text;

// The debug panel inside the pause dialog: jump to any level, add or clear coins and props,
// move the merge search's path limit, count watched videos. It stays only in debug mode or for
// an administrator, whose open IDs come from the build's setting "cfgs/debugAdmins"
// ({"adminOpenIds": ["<28 characters>", ...]}); otherwise it deactivates itself.
class SettingDebugUI : public Component {
public:
    static constexpr int kVirtualLevel = 180;
    static constexpr const char* kAdminsResource = "cfgs/debugAdmins";
    static constexpr std::size_t kOpenIdLength = 28;

    Ref<Slider> m_Slider;
    Ref<Text> m_lbLevel, m_lbLimit, m_lbVideoInfo;

    void Slider_Change(float value);
    void Btn_Jump();
    void Btn_AddCoin();
    void Btn_ClearCoin();
    void Btn_AddHammer();
    void Btn_ClearHammer();
    void Btn_AddMover();
    void Btn_ClearMover();
    void Btn_AddRefresher();
    void Btn_ClearRefresher();
    void Btn_LimitAdd();
    void Btn_LimitMinus();
    void Btn_VideoAdd();
    void Btn_VideoMinus();

    // The administrators' open IDs of the build's setting (only well-formed 28-character IDs).
    static std::vector<std::string> AdminOpenIds();
    static bool MayOpen(const std::string& openId, bool debugMode);

protected:
    void Start() override;

private:
    void AddProp(PropType type, const char* toast);
    void ClearProp(PropType type, const char* toast);
    void UpdateLimit();
    void UpdateVideoInfo();
};

}  // namespace hex
