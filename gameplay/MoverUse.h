#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/UiPointerHandler.h"

namespace hex {

class HexGround;
class HexHeap;

// The mover's full-screen panel ("MoverUse"), opened by HexGame::ReadyUseProp under the in-game
// display while the display's head-up part is off screen. Its input (MoverInput) lifts a board
// heap, drags it over the board and moves it to a free cell or swaps it with another heap; one
// mover is spent when a heap has moved.
class MoverUse : public Component {
public:
    static constexpr float kNotchContentY = -240.0f;
    static constexpr float kContentY = -98.0f;

    NodeHandle m_rtContent;
    NodeHandle m_rtLeftCloseBtn;
    NodeHandle m_rtRightCloseBtn;

    void Btn_Close();  // always accepted; a heap in the hand goes back first
    // A heap has moved: vibrates, closes the panel, spends one mover and queries the board.
    void ConsumeProp();
    bool IsClosed() const { return mClosed; }

protected:
    void Start() override;

private:
    void Close();
    bool mClosed = false;
};

// The mover panel's touch surface (see MoverUse). A gesture belongs to the pointer that pressed;
// frozen heaps are neither taken, nor swapped, nor covered.
class MoverInput : public Component, public UiPointerHandler {
public:
    static constexpr float kLiftHeight = 1.03f;

    std::uint8_t HandledPointerEvents() const override { return kPress | kDrag; }
    void OnPointerDown(const UiPointerEvent& e) override;
    void OnDrag(const UiPointerEvent& e) override;
    void OnPointerUp(const UiPointerEvent& e) override;

    HexHeap* SelectHeap() const { return mSelectHeap.Get(); }
    HexHeap* ChangedHeap() const { return mChangedHeap.Get(); }
    HexGround* CurrentGround() const { return mCurHexGround.Get(); }
    // Puts a taken heap and a previewed one back on their own cells and ends the gesture.
    void PutBack();

protected:
    void OnDisable() override;

private:
    MoverUse* Panel();
    void EndPreview();
    void DragTo(glm::vec2 screen);

    Ref<HexHeap> mSelectHeap;
    Ref<HexHeap> mChangedHeap;
    Ref<HexGround> mCurHexGround;
    Ref<MoverUse> _moverUse;
    int mCurrentPointId = -1;
    std::vector<int> mPressed;
};

}  // namespace hex
