/*
 * Replaces the companion's screen in tests with plain records. Show and hide calls append a line
 * to one ordered event list and update a flag for what is visible. Callbacks handed over with a
 * view are stored, so a test plays the player by calling them.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "services/platform/CompanionPresenter.h"

namespace hex::testing {

// A presenter that draws nothing: it records what the companion asked for, in order, and keeps
// the callbacks of the view on screen so a test can press its buttons.
class FakeCompanionPresenter : public CompanionPresenter {
public:
    std::vector<std::string> events;  // "break rewarded 5", "hide break", "share <text>", ...
    // Stays in place after HideBreak, which lets a test press close on a break that has already
    // ended.
    BreakView currentBreak;           // the last break shown
    // Also kept after HideShare, so a press that comes too late can be tried. Both are empty until
    // the first ShowShare.
    std::function<void()> onCopy, onCancel;
    std::string clipboard;
    // Shakes and clipboard writes are kept out of events, so they do not disturb comparisons of
    // the whole list.
    std::vector<int> shakes;
    std::string documentTitle, documentText;
    bool breakShowing = false, shareShowing = false, bannerShowing = false;

    // Needs an earlier ShowBreak: calling an empty std::function throws std::bad_function_call.
    void PressBreakClose() { currentBreak.onClose(); }

    void ShowBreak(const BreakView& view) override {
        const char* kind = view.kind == BreakKind::RewardedVideo ? "rewarded"
                           : view.kind == BreakKind::ForcedVideo ? "forced"
                                                                 : "interstitial";
        // std::to_string writes a double with six decimals, so a 5 s rewarded break is logged as
        // "break rewarded 5.000000".
        events.push_back(std::string("break ") + kind + " " + std::to_string(view.seconds));
        currentBreak = view;
        breakShowing = true;
    }
    void HideBreak() override {
        events.push_back("hide break");
        breakShowing = false;
    }
    void ShowShare(std::string_view text, std::function<void()> copy,
                   std::function<void()> cancel) override {
        events.push_back("share " + std::string(text));
        onCopy = std::move(copy);
        onCancel = std::move(cancel);
        shareShowing = true;
    }
    void HideShare() override {
        events.push_back("hide share");
        shareShowing = false;
    }
    void ShowBanner() override {
        events.push_back("banner on");
        bannerShowing = true;
    }
    void HideBanner() override {
        events.push_back("banner off");
        bannerShowing = false;
    }
    void ShowDocument(std::string_view title, std::string_view text) override {
        events.push_back("document " + std::string(title));
        // Copies the text out of the view, which need not stay valid after the call.
        documentTitle = title;
        documentText = text;
    }
    void Shake(int durationMs) override { shakes.push_back(durationMs); }
    void SetClipboard(std::string_view text) override { clipboard = text; }
    std::string GetClipboard() override { return clipboard; }
};

}  // namespace hex::testing
