/*
 * Handles the pause dialog's buttons, each of which plays the click sound and closes the dialog
 * before acting on the game.
 */
#include "screens/PauseDialog.h"

#include "gameplay/HexGame.h"
#include "runtime/HexLevel.h"
#include "services/app/App.h"
#include "services/sound/SoundMgr.h"

namespace hex {

namespace {

void ButtonSound() {
    if (SoundMgr::Instance != nullptr) SoundMgr::Instance->PlayBtnSound();
}

}  // namespace

void PauseDialog::OnHexagonNumChanged() {
    if (HexGame* game = App::hexGame()) {
        if (HexLevel* level = game->mLevel.Get()) level->UpdateAllHexagonNum();
    }
}

void PauseDialog::Btn_Close() {
    ButtonSound();
    Close();
}

void PauseDialog::Btn_BackHome() {
    ButtonSound();
    Close();
    HexGame* game = App::hexGame();
    if (game != nullptr) {
        // The level must be told before DestroyAll, while it can still be reached through the
        // game.
        if (HexLevel* level = game->mLevel.Get()) level->OnEnterBg();  // the level in progress kept
        game->DestroyAll();
    }
    if (App* app = App::Instance()) app->LoadHome();
}

void PauseDialog::Btn_RePlay() {
    ButtonSound();
    Close();
    HexGame* game = App::hexGame();
    // Needs the game as well as the app, because the level number to reload comes from the game.
    if (App* app = App::Instance(); app != nullptr && game != nullptr)
        app->LoadLevel(game->curLevel, /*resetGame=*/true);
}

}  // namespace hex
