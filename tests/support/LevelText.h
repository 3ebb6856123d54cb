#pragma once

// Level texts for the tests of the rules, the level on screen and the game around it.

#include <cstdlib>
#include <string>
#include <vector>

namespace hex::test {

// A level text as the level files write it, from cells "x,y,type,value" and heaps
// "x,y,[tiles],propType"; the starting row `begins` is optional.
inline std::string Cell(int x, int y, int type = 1, int value = 1) {
    return "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
           ",\"type\":" + std::to_string(type) + ",\"value\":" + std::to_string(value) + "}";
}
inline std::string Heap(int x, int y, const std::string& tiles, int propType = 1) {
    return "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
           ",\"propType\":" + std::to_string(propType) + ",\"values\":" + tiles + "}";
}
inline std::string Level(const std::vector<std::string>& cells,
                         const std::vector<std::string>& heaps,
                         const std::string& target = R"({"score": 1000, "frozen": 0, "board": 0})",
                         const std::string& begins = "[]") {
    std::string s = "{\"target\":" + target + ",\"grounds\":[";
    for (std::size_t i = 0; i < cells.size(); ++i) s += (i ? "," : "") + cells[i];
    s += "],\"inits\":[";
    for (std::size_t i = 0; i < heaps.size(); ++i) s += (i ? "," : "") + heaps[i];
    return s + "],\"begins\":" + begins + "}";
}
// The cells of a hexagonal board of the given radius around (r, r).
inline std::vector<std::string> HexagonCells(int radius) {
    std::vector<std::string> cells;
    for (int r = 0; r <= 2 * radius; ++r)
        for (int c = 0; c <= 2 * radius; ++c) {
            const int dr = r - radius, dc = c - radius;
            if (std::abs(dr) <= radius && std::abs(dc) <= radius && std::abs(dr + dc) <= radius)
                cells.push_back(Cell(r, c));
        }
    return cells;
}

}  // namespace hex::test
