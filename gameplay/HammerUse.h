#pragma once

#include <cstdint>
#include <vector>

#include "board/Vector2Int.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"
#include "engine/ui/UiPointerHandler.h"

namespace hex {

// The hammer's full-screen panel ("HammerUse"), opened by HexGame::ReadyUseProp under the in-game
// display while the display's head-up part is off screen. Its input (HammerInput) takes the
// presses until a blow is spent or the panel is closed. Nothing is spent until the blow lands.
class HammerUse : public Component {
public:
    static constexpr float kNotchContentY = -240.0f;
    static constexpr float kContentY = -98.0f;

    NodeHandle m_rtContent;
    NodeHandle m_rtLeftCloseBtn;
    NodeHandle m_rtRightCloseBtn;
    bool animing = false;  // the bomb is flying: closing is refused

    // Closes the panel (and brings the head-up part back in); refused while the bomb flies.
    void Btn_Close();
    // The blow has landed: closes the panel, spends one hammer and queries the changed board.
    void ConsumeProp();
    bool IsClosed() const { return mClosed; }

protected:
    void Start() override;

private:
    void Close();
    bool mClosed = false;
};

// The hammer panel's touch surface: a press picks the cell under it (a heap, frozen or not, or a
// wooden-board cell) and starts the blow. Sits on the panel's full-screen catcher.
class HammerInput : public Component, public UiPointerHandler {
public:
    static constexpr double kAfterBoomSeconds = 0.1;

    std::uint8_t HandledPointerEvents() const override { return kPress | kDrag; }
    void OnPointerDown(const UiPointerEvent& e) override;
    void OnPointerUp(const UiPointerEvent& e) override;

    // The bomb flight onto `cell` and the blow (see the file comment of HammerUse).
    Task AsyncDo(Vector2Int cell);
    bool Used() const { return _used; }

private:
    HammerUse* Panel();
    bool _used = false;
    Ref<HammerUse> _hammerUse;
    std::vector<int> mPressed;
};

}  // namespace hex
