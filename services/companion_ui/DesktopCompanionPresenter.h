#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/Handle.h"
#include "services/platform/CompanionPresenter.h"

namespace hex {

class Node;

// What the desktop companion shows, drawn with the interface toolkit over everything else:
//   - the break: a dim layer, a panel with a title, a countdown, a progress bar and a close
//     button (the 5-second reward break, the forced video, the 3-second interstitial);
//   - the share dialog: the share text with copy and cancel buttons;
//   - the banner: a strip of the game's own tips at the bottom of the screen, changing every
//     few seconds;
//   - readable documents in a scroll view with a close button of their own;
//   - the vibration as a short shake of the board's camera;
//   - the clipboard through the given backend (the system clipboard in the game).
// Each view is a persistent root canvas of its own, made when shown and destroyed when hidden,
// so a hidden view leaves nothing behind. Owned by the app next to the companion; main thread
// only. Its views live in the scene that is main when they are shown.
class DesktopCompanionPresenter : public CompanionPresenter {
public:
    static constexpr int kSortingOrder = 5000;    // over every screen and the toast
    static constexpr double kTipSeconds = 4.0;    // each banner tip, real time
    static constexpr float kShakeDegrees = 1.5f;  // the camera's swing about its view axis

    static constexpr const char* kBreakName = "CompanionBreak";
    static constexpr const char* kShareName = "CompanionShare";
    static constexpr const char* kBannerName = "CompanionBanner";
    static constexpr const char* kDocumentName = "CompanionDocument";

    // The system clipboard; unset parts keep the text in this presenter.
    struct Clipboard {
        std::function<void(std::string_view text)> set;
        std::function<std::string()> get;
    };

    explicit DesktopCompanionPresenter(Clipboard clipboard = {});
    ~DesktopCompanionPresenter() override;
    DesktopCompanionPresenter(const DesktopCompanionPresenter&) = delete;
    DesktopCompanionPresenter& operator=(const DesktopCompanionPresenter&) = delete;

    // The node that shakes (the board's camera); unset or null: the main camera's node.
    void SetShakeTarget(std::function<Node*()> target) { mShakeTarget = std::move(target); }

    // ---- CompanionPresenter ----
    void ShowBreak(const BreakView& view) override;
    void HideBreak() override;
    void ShowShare(std::string_view text, std::function<void()> onCopy,
                   std::function<void()> onCancel) override;
    void HideShare() override;
    void ShowBanner() override;
    void HideBanner() override;
    void ShowDocument(std::string_view title, std::string_view text) override;
    void Shake(int durationMs) override;
    void SetClipboard(std::string_view text) override;
    std::string GetClipboard() override;

    void HideDocument();  // the document's own close button

    // ---- The views on screen, for the app's tests ----
    Node* BreakNode() const { return mBreak.Get(); }
    Node* ShareNode() const { return mShare.Get(); }
    Node* BannerNode() const { return mBanner.Get(); }
    Node* DocumentNode() const { return mDocument.Get(); }

    // The texts of the break's title and countdown, "5秒后可领取奖励" and so on.
    static std::string BreakTitle(BreakKind kind);
    static std::string CountdownText(BreakKind kind, int secondsLeft);

private:
    static void Drop(NodeHandle& view);

    Clipboard mClipboard;
    std::string mOwnClipboard;
    std::function<Node*()> mShakeTarget;
    NodeHandle mBreak, mShare, mBanner, mDocument;
};

}  // namespace hex
