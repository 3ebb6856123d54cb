#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace hex {

// What the desktop companion shows, implemented by the interface layer (and by a fake in tests).
// The companion decides everything (how long a break lasts, what each button answers, when a
// view goes away); a presenter only draws and forwards the player's presses. Callbacks may be
// called from input handling on the main thread; a press after the view was hidden is ignored
// by the companion, so a presenter need not guard against it. Owned by the app, outlives the
// companion that uses it.
class CompanionPresenter {
public:
    enum class BreakKind {
        RewardedVideo,  // "reward break": the reward is earned only when the countdown runs out
        ForcedVideo,    // the same look, nothing is earned
        Interstitial,   // a short advert break
    };

    struct BreakView {
        BreakKind kind = BreakKind::RewardedVideo;
        double seconds = 0.0;           // length of the countdown / progress bar, real time
        std::function<void()> onClose;  // the close button; ends the break early
    };

    virtual ~CompanionPresenter() = default;

    // A full-screen break over the game: countdown from `seconds`, a progress bar and a close
    // button. Stays until HideBreak, which the companion calls when the countdown has run out
    // or after the close button.
    virtual void ShowBreak(const BreakView& view) = 0;
    virtual void HideBreak() = 0;

    // The share dialog: the share text with a copy button and a cancel button. Stays until
    // HideShare, which the companion calls after either button.
    virtual void ShowShare(std::string_view text, std::function<void()> onCopy,
                           std::function<void()> onCancel) = 0;
    virtual void HideShare() = 0;

    // The banner strip at the bottom of the screen.
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;

    // A readable document (privacy policy, user agreement) with a close button of its own.
    virtual void ShowDocument(std::string_view title, std::string_view text) = 0;

    // The vibration: a short shake of the board.
    virtual void Shake(int durationMs) = 0;

    // The system clipboard.
    virtual void SetClipboard(std::string_view text) = 0;
    virtual std::string GetClipboard() = 0;
};

}  // namespace hex
