#pragma once

// A live board model on a virtual scheduler, built from a level text, for the model tests.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "level/HexLevelModel.h"
#include "level/LevelScheduler.h"
#include "level/TextResource.h"
#include "level/ValueConfig.h"
#include "LevelTestSupport.h"
#include "tests/support/LevelText.h"

namespace hex::test {

struct ModelHarness {
    VirtualScheduler scheduler;
    SeededRandom random{7};
    ValueConfig tables;
    EventRecorder events;
    std::unique_ptr<HexLevelModel> model;

    // Builds from a level text (cells, starting heaps); the colour table of real level 1 of the
    // fixture table is attached.
    explicit ModelHarness(const std::string& levelText, IUniformRandom* rnd = nullptr) {
        FolderTextResources res(FixturesDir());
        std::string error;
        EXPECT_TRUE(LoadValueConfigFile(res, tables, error)) << error;
        LevelData data;
        EXPECT_TRUE(ParseLevelData(levelText, data, error)) << error;
        model = std::make_unique<HexLevelModel>(scheduler, rnd ? *rnd : random);
        model->SetObserver(&events);
        model->SetLevelData(std::move(data));
        model->SetLevelValueConfig(tables.GetConfig(1));
        model->DoInit();
    }
    HexLevelModel& operator*() { return *model; }
    HexLevelModel* operator->() { return model.get(); }

    std::vector<int> Tiles(int r, int c) const {
        const HexHeapModel* h = model->GetHexHeap(r, c);
        return h ? h->values : std::vector<int>{};
    }
    const HexGroundModel& Ground(int r, int c) const { return *model->GetHexGround({r, c}); }
};

// The cells of a heap registry, in its slot order.
inline std::vector<Vector2Int> Keys(const HexLevelModel::HeapDict& heaps) {
    std::vector<Vector2Int> keys;
    heaps.Keys(keys);
    return keys;
}

}  // namespace hex::test
