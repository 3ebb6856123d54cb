#pragma once

// A live board model on a virtual scheduler, built from a level text, for the model tests.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "level/HexLevelModel.h"
#include "level/LevelScheduler.h"
#include "level/TextResource.h"
#include "level/ValueConfig.h"
#include "LevelTestSupport.h"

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

// A level text from cells "x,y,type,value" and heaps "x,y,propType,[tiles]".
inline std::string Cell(int x, int y, int type = 1, int value = 1) {
    return "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
           ",\"type\":" + std::to_string(type) + ",\"value\":" + std::to_string(value) + "}";
}
inline std::string Heap(int x, int y, const std::string& tiles, int propType = 1) {
    return "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
           ",\"propType\":" + std::to_string(propType) + ",\"values\":" + tiles + "}";
}
inline std::string Level(
    const std::vector<std::string>& cells, const std::vector<std::string>& heaps,
    const std::string& target = R"({"score": 1000, "frozen": 0, "board": 0})") {
    std::string s = "{\"target\":" + target + ",\"grounds\":[";
    for (std::size_t i = 0; i < cells.size(); ++i) s += (i ? "," : "") + cells[i];
    s += "],\"inits\":[";
    for (std::size_t i = 0; i < heaps.size(); ++i) s += (i ? "," : "") + heaps[i];
    return s + "]}";
}

}  // namespace hex::test
