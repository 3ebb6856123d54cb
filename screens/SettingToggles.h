#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"

namespace hex {

class Toggle;

// The setting kinds; they index DataMgr::GetSettingValue.
enum class setType : int { Music = 0, SoundEffset = 1, Shake = 2, HexagonNum = 3 };

// The four setting toggles shared by the settings panel and the pause dialog: set silently from
// the stored values on the first frame, then each change sounds and is stored. The numbers
// toggle stays off for a tile skin that cannot show numbers.
class SettingToggles : public Component {
public:
    static constexpr const char* m_tips_hexnum = "当前块皮肤不支持显示数量";

    Ref<Toggle> m_toggle_music, m_toggle_seffset, m_toggle_shake, m_toggle_shownum;
    NodeHandle m_middle_tr;  // the content, opened with an animation
    bool m_isInitFinish = false;

    void Toggle_Music(bool ison);
    void Toggle_SoundEffset(bool ison);
    void Toggle_Shake(bool ison);
    void Toggle_HexagonNum(bool ison);

    virtual void Close();  // destroys the dialog

protected:
    void Start() override;
    virtual void OnHexagonNumChanged() {}  // the pause dialog refreshes the board

private:
    Task FirstFrame();
};

}  // namespace hex
