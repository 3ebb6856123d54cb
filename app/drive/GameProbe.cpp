/*
 * Reads the running game's scene tree, app shell, player data and level model, and turns them into
 * answers about what shows and where a finger must go. Nothing is cached, so an answer holds for
 * the moment of the call and has to be asked again after a frame has run. The level search and the
 * loading test are the base: the screen name builds on them and on the dialog list, the two finger
 * points start from the level, and the state document gathers the rest. A node counts as showing
 * while it is active in the hierarchy and not marked for destruction.
 */
#include "app/drive/GameProbe.h"

#include <nlohmann/json.hpp>

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/UiQuery.h"
#include "gameplay/HexGame.h"
#include "gameplay/HexGameInput.h"
#include "gameplay/Tutorials.h"
#include "level/HexLevelModel.h"
#include "runtime/HexHeap.h"
#include "runtime/HexLevel.h"
#include "runtime/ILevelHost.h"
#include "screens/RankDialog.h"
#include "screens/RankScrollView.h"
#include "screens/RankTabs.h"
#include "services/app/App.h"
#include "services/app/GlobalLoading.h"
#include "services/companion_ui/DesktopCompanionPresenter.h"
#include "services/data/DataMgr.h"
#include "services/data/PropType.h"
#include "services/res/ResCache.h"

namespace hex {

namespace {

constexpr const char* kGameScreen = "Game";
constexpr const char* kLoadingScreen = "Loading";

// Searches depth first, a node before its children, and skips a whole subtree whose top is
// inactive or being destroyed. A level component that is disabled or not yet built does not end
// the search: the node's children are still looked at.
HexLevel* SearchLevel(Node& node) {
    if (!node.ActiveInHierarchy() || node.IsDestroyRequested()) return nullptr;
    if (HexLevel* level = node.GetComponent<HexLevel>();
        level != nullptr && level->Enabled() && level->IsInited())
        return level;
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        if (HexLevel* level = SearchLevel(*node.GetChild(i))) return level;
    }
    return nullptr;
}

bool IsOpen(const Node* node) {
    return node != nullptr && node->ActiveInHierarchy() && !node->IsDestroyRequested();
}

// The last open child of `parent`, or nullptr.
Node* TopChild(const Node* parent) {
    if (!IsOpen(parent)) return nullptr;
    // Walks from the last sibling back, because the later one lies on top. The test reads the
    // index before lowering it, so the unsigned value is not used after wrapping: three children
    // give 2, 1, 0, and none gives no pass.
    for (std::size_t i = parent->ChildCount(); i-- > 0;) {
        Node* child = parent->GetChild(i);
        if (IsOpen(child)) return child;
    }
    return nullptr;
}

// The camera the level's host shows the board with (the board input picks through it), else
// the app's board camera.
Camera* GameCamera(const HexLevel& level) {
    // A host node without a Camera component falls through to the app's camera as well. The result
    // is null when neither source has one, so callers test it.
    if (Node* node = level.Host().GetGameCamera()) {
        if (Camera* camera = node->GetComponent<Camera>()) return camera;
    }
    App* app = App::Instance();
    return app != nullptr ? app->mGameCamera.Get() : nullptr;
}

// Starting from an explicit array makes an empty list come out as [] and not as null, which the
// state document uses for things that are absent.
nlohmann::ordered_json Tiles(const std::vector<int>& values) {
    nlohmann::ordered_json tiles = nlohmann::ordered_json::array();
    for (int v : values) tiles.push_back(v);
    return tiles;
}

}  // namespace

// Scene roots are searched in order and the first usable level wins.
HexLevel* GameProbe::Level() const {
    for (std::size_t i = 0; i < mScene.RootCount(); ++i) {
        if (HexLevel* level = SearchLevel(*mScene.GetRoot(i))) return level;
    }
    return nullptr;
}

// Without an app the answer is true, while an app that has no overlay object counts as not
// loading.
bool GameProbe::LoadingShows() const {
    App* app = App::Instance();
    if (app == nullptr) return true;  // the start-up screen
    GlobalLoading* loading = app->m_GlobalLoading.Get();
    return loading != nullptr && IsOpen(&loading->GetNode());
}

// Scans the catalogue in its own order and takes the first entry whose alias, or whose template's
// root name, equals the node's name. A name that matches nothing comes back unchanged, so callers
// can use the result directly and must ask the catalogue if they need to know whether it is
// listed.
std::string GameProbe::AliasOf(const std::string& nodeName) const {
    if (ResCache* res = ResCache::Instance()) {
        for (const auto& [alias, key] : res->Catalogue().Entries()) {
            if (alias == nodeName) return alias;
            const Template* tmpl = TemplateRegistry::Find(key);
            if (tmpl != nullptr && tmpl->rootName == nodeName) return alias;
        }
    }
    return nodeName;
}

void GameProbe::CollectDialogs(std::vector<std::string>& out) const {
    App* app = App::Instance();
    if (app == nullptr) return;
    // Appends the open children in sibling order, which is bottom to top. It only adds to the
    // list, so the caller passes an empty one and the layers can be collected one after another.
    const auto collect = [&](const Node* parent, bool catalogueOnly) {
        if (!IsOpen(parent)) return;
        const ResCache* res = ResCache::Instance();
        for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
            const Node* child = parent->GetChild(i);
            if (!IsOpen(child)) continue;
            // A guided overlay is part of the level it teaches, not a dialog over it.
            if (child->GetComponent<TutorialOverlay>() != nullptr) continue;
            // An uncatalogued part keeps its node name here, which is what makes the catalogue
            // test below drop it.
            const std::string alias = AliasOf(child->Name());
            // The in-game display holds its own parts as well as the dialogs opened on it.
            if (catalogueOnly && (res == nullptr || !res->Catalogue().Contains(alias))) continue;
            out.push_back(alias);
        }
    };
    // The order of these calls and of the views after them is part of the result: Screen() takes
    // the last entry as the top one, so lower layers must be added first.
    collect(app->InGameDisplay(), /*catalogueOnly=*/true);
    collect(app->mRTDialogParent.Get(), /*catalogueOnly=*/false);
    // The platform's own views over every screen: a video or advert break, the share dialog, a
    // document (the banner strip covers nothing and is left out).
    for (const char* view :
         {DesktopCompanionPresenter::kBreakName, DesktopCompanionPresenter::kShareName,
          DesktopCompanionPresenter::kDocumentName}) {
        for (std::size_t i = 0; i < mScene.RootCount(); ++i) {
            const Node* root = mScene.GetRoot(i);
            if (root->Name() == view && IsOpen(root)) out.push_back(view);
        }
    }
}

std::vector<std::string> GameProbe::Dialogs() const {
    std::vector<std::string> out;
    CollectDialogs(out);
    return out;
}

std::string GameProbe::Screen() const {
    App* app = App::Instance();
    // The overlay is tested before the dialogs, so a dialog underneath it does not name the
    // screen, although Dialogs() would still list it.
    if (app == nullptr || LoadingShows()) return kLoadingScreen;
    std::vector<std::string> dialogs;
    CollectDialogs(dialogs);
    if (!dialogs.empty()) return dialogs.back();
    if (Node* panel = TopChild(app->mRTPanelParent.Get())) {
        // The in-game display is itself a child of the panel layer. It is reported as the game
        // screen without asking whether a level is built yet, so callers that need the level must
        // still check Level() for null.
        if (panel != app->InGameDisplay()) return AliasOf(panel->Name());
        return kGameScreen;
    }
    // With no panel open, a level alone is enough for the game screen; otherwise the name is
    // empty.
    return Level() != nullptr ? kGameScreen : std::string();
}

bool GameProbe::SelectorHeapPoint(int slot, glm::vec2& out) const {
    const HexLevel* level = Level();
    const Camera* camera = level != nullptr ? GameCamera(*level) : nullptr;
    // A missing level leaves the camera null too, so this one test also guards the uses of the
    // level below. On false the output point is left as it was.
    if (camera == nullptr || slot < 0 || slot >= HexLevel::kSelectorCount) return false;
    const HexHeap* heap = level->GetSelectorHexHeap(slot);
    if (heap == nullptr) return false;
    // The heap's node is taken as its foot, so the target lies half the stack's height above it:
    // with 6 tiles that is 3 item heights up.
    const float h = static_cast<float>(heap->GetHexItemCounts()) * HexHeap::kItemHeight;
    const glm::vec3 s =
        camera->WorldToScreenPoint(heap->GetNode().Position() + glm::vec3(0.0f, h * 0.5f, 0.0f));
    out = {s.x, s.y};
    return true;
}

// Gives a point for whatever cell is passed, without checking that the board has it. A caller with
// an unverified cell asks the level first, as the script runner's drop does.
bool GameProbe::CellPoint(Vector2Int cell, glm::vec2& out) const {
    const HexLevel* level = Level();
    const Camera* camera = level != nullptr ? GameCamera(*level) : nullptr;
    if (camera == nullptr || level->GroundParent() == nullptr) return false;
    // The board input picks the cell nearest to the drag-plane point shifted by the pick offset.
    const glm::vec3 c =
        level->GroundParent()->TransformPoint(HexLevel::CellLocalPosition(cell.x, cell.y));
    // Undoes the input's own shift: the finger is aimed kWorldZOffset before the cell's centre in
    // z and at the drag plane's height instead of the cell's, so that the shifted pick point falls
    // on the cell.
    const glm::vec3 s = camera->WorldToScreenPoint(
        {c.x, HexGameInput::kOffsetHeight, c.z - HexLevel::kWorldZOffset});
    out = {s.x, s.y};
    return true;
}

// The open leaderboard dialog: the tab on show, the board it shows and that board's state
// ("loading", "content", "failed"; "empty" for the friends tab, which has no board here), with
// the rows alive in its list and the player's rank on it. null when no dialog is open.
nlohmann::ordered_json GameProbe::RankDialogState() {
    using json = nlohmann::ordered_json;
    const RankDialog* dialog = RankDialog::Instance();
    // A negative tab index could not select a name or a content node below, so it is reported like
    // a closed dialog.
    if (dialog == nullptr || dialog->IsDestroyRequested() || dialog->m_TabIndex < 0) return nullptr;
    static const char* const kTabs[] = {"friends", "today", "week", "world"};
    json rank = json::object();
    const int index = dialog->m_TabIndex;
    rank["tab"] = kTabs[index];
    const Node* content = dialog->m_objRanks[static_cast<std::size_t>(index)].Get();
    const RankServerTab* tab =
        content != nullptr ? content->GetComponent<RankServerTab>() : nullptr;
    // This short form has no rows or rank members, so a reader of the document must not expect
    // them for the friends tab.
    if (tab == nullptr) {
        rank["board"] = nullptr;
        rank["state"] = "empty";
        return rank;
    }
    // Both name lists are indexed by the enum's numeric value. Adding or reordering a value of
    // either enum means changing the matching list here.
    static const char* const kBoards[] = {"today", "yesterday", "week", "lastWeek", "world"};
    static const char* const kStates[] = {"loading", "content", "failed"};
    rank["board"] = kBoards[static_cast<int>(tab->Kind())];
    rank["state"] = kStates[static_cast<int>(tab->m_RankState)];
    const RankScrollView* list = tab->m_scrollView.Get();
    // Rows and rank are reported only for a loaded board. While it loads or after a failure they
    // are 0 and null, whatever the list still holds.
    const bool shown = tab->m_RankState == hex::RankState::LoadSuccess && list != nullptr;
    rank["rows"] = shown ? static_cast<int>(list->datas().size()) : 0;
    // A rank of 0 or less also becomes null.
    rank["myRank"] = shown && list->myRank > 0 ? json(list->myRank) : json(nullptr);
    return rank;
}

nlohmann::ordered_json GameProbe::State() const {
    using json = nlohmann::ordered_json;
    // The ordered JSON type keeps members in the order they are assigned, so the order of the
    // statements below is the order in the written document, and two documents can be compared
    // line by line.
    json state = json::object();
    state["screen"] = Screen();
    state["dialogs"] = Dialogs();
    HexGame* game = App::hexGame();
    const TutorialOverlay* tutorial = game != nullptr ? game->ActiveTutorial() : nullptr;
    state["tutorial"] = tutorial != nullptr ? json{{"name", AliasOf(tutorial->GetNode().Name())},
                                                   {"step", tutorial->tutorialIndex}}
                                            : json(nullptr);

    const DataMgr* data = DataMgr::Instance;
    HexLevel* level = Level();
    // The level number comes from the player's data and curLevel from the running level's model.
    // They are independent, and either can be null while the other has a value.
    state["level"] = data != nullptr ? json(data->GetLevel()) : json(nullptr);
    state["curLevel"] = level != nullptr ? json(level->Model().Progress().curLevel) : json(nullptr);
    state["coins"] = data != nullptr ? json(data->GetCoin()) : json(nullptr);
    if (data != nullptr) {
        state["props"] = {{"hammer", data->GetPropCount(PropType::Hammer)},
                          {"mover", data->GetPropCount(PropType::Mover)},
                          {"refresher", data->GetPropCount(PropType::Refresher)}};
        state["settings"] = {{"music", data->IsMusicEnable()},
                             {"sound", data->IsSoundEnable()},
                             {"vibrate", data->IsVibrateEnable()},
                             {"hexagonNum", data->IsHexagonNum()}};
        // Turns the per-skin array into the list of indexes whose value is above 0: the values 1,
        // 0, 1 give [0, 2]. An array that was never set gives an empty list.
        const auto unlocked = [](const std::optional<std::vector<int>>& arr) {
            json list = json::array();
            if (arr) {
                for (std::size_t i = 0; i < arr->size(); ++i) {
                    if ((*arr)[i] > 0) list.push_back(static_cast<int>(i));
                }
            }
            return list;
        };
        state["skins"] = {{"bg", data->GetSkinBgIndex()},
                          {"hex", data->GetSkinHexIndex()},
                          {"bgUnlocked", unlocked(data->mGameData.bgSkinArr)},
                          {"hexUnlocked", unlocked(data->mGameData.hexSkinArr)}};
    } else {
        // Without player data the members are still written, as null, so the document keeps the
        // same top-level members in each case.
        state["props"] = nullptr;
        state["settings"] = nullptr;
        state["skins"] = nullptr;
    }

    if (level != nullptr) {
        const HexLevelModel& model = level->Model();
        const TargetInfo& target = model.GetTargetInfo();
        const LevelProgress& progress = model.Progress();
        json targets = json::object();
        // A goal of 0 is one the level does not set and is left out: a score goal of 500 with the
        // other two at 0 gives a targets object with the score alone.
        const auto add = [&targets](const char* kind, int goal, int done) {
            if (goal > 0) targets[kind] = {{"target", goal}, {"progress", done}};
        };
        add("score", target.score, progress.curFinishedScore);
        add("frozen", target.frozen, progress.curFinishedFrozen);
        add("board", target.board, progress.curFinishedBrick);
        state["targets"] = std::move(targets);

        json cells = json::array();
        // One entry per cell: x, y, the ground type as its enum number, and the ground's value.
        model.Grounds().ForEach([&cells](const Vector2Int& key, const HexGroundModel& g) {
            cells.push_back({key.x, key.y, static_cast<int>(g.mGroundType), g.mValue});
        });
        json heaps = json::array();
        // One entry per heap: x, y, its tiles in the model's order, and the remaining frozen
        // count, written as 0 for a heap that is not frozen.
        model.Heaps().ForEach([&heaps](const Vector2Int& key, const HexHeapModel& h) {
            heaps.push_back({key.x, key.y, Tiles(h.values), h.isFrozen() ? h.mFrozenRestCount : 0});
        });
        json selector = json::array();
        // An empty slot is kept as null instead of being skipped, so a position in this list is
        // still the slot's index.
        for (const std::vector<int>& slot : model.Selector().GetArray())
            selector.push_back(slot.empty() ? json(nullptr) : Tiles(slot));
        state["board"] = {{"cells", std::move(cells)},
                          {"heaps", std::move(heaps)},
                          {"selector", std::move(selector)}};
    } else {
        state["targets"] = nullptr;
        state["board"] = nullptr;
    }

    state["rank"] = RankDialogState();

    std::vector<std::string> texts;
    UiQuery::VisibleTexts(mScene, texts);
    state["texts"] = texts;
    return state;
}

}  // namespace hex
