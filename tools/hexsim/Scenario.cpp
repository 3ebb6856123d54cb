#include "tools/hexsim/Scenario.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <limits>

#include <nlohmann/json.hpp>

#include "board/SlotOrderedMap.h"

namespace hex {
namespace {

using Json = nlohmann::json;

// Strict readers: nlohmann converts loosely (true -> 1, 1.5 -> 1), so every type is checked
// here. Each throws BadInput with a message naming the member.
struct BadInput {
    std::string message;
};

[[noreturn]] void Fail(const std::string& message) { throw BadInput{message}; }

const Json& Member(const Json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) Fail("missing member \"" + std::string(key) + "\" in " + where);
    return *it;
}

int AsInt(const Json& v, const std::string& what) {
    if (!v.is_number_integer()) Fail(what + " must be an integer, got " + v.dump());
    if (v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            Fail(what + " is out of range: " + v.dump());
    } else {
        const auto n = v.get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            Fail(what + " is out of range: " + v.dump());
    }
    return v.get<int>();
}

const Json& AsArray(const Json& v, const std::string& what) {
    if (!v.is_array()) Fail(what + " must be an array, got " + v.dump());
    return v;
}

const Json& AsObject(const Json& v, const std::string& what) {
    if (!v.is_object()) Fail(what + " must be an object, got " + v.dump());
    return v;
}

std::string Pos(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

int Coordinate(const Json& v, const std::string& what) {
    const int c = AsInt(v, what);
    if (c < -128 || c > 127) Fail(what + " " + std::to_string(c) + " is outside -128..127");
    return c;
}

std::vector<int> Tiles(const Json& v, const std::string& what, bool allowEmpty) {
    std::vector<int> tiles;
    for (const Json& t : AsArray(v, what)) {
        const int colour = AsInt(t, "a tile of " + what);
        if (colour < 1 || colour > 8) Fail("tile colour " + std::to_string(colour) + " of " + what + " is outside 1..8");
        tiles.push_back(colour);
    }
    if (!allowEmpty && tiles.empty()) Fail(what + " is empty");
    return tiles;
}

Vector2Int Cell(const Json& v, const std::string& what) {
    const Json& pair = AsArray(v, what);
    if (pair.size() != 2) Fail(what + " must be [row, column], got " + v.dump());
    return {Coordinate(pair[0], what + " row"), Coordinate(pair[1], what + " column")};
}

void Parse(const Json& root, Scenario& s) {
    AsObject(root, "the scenario");

    SlotOrderedMap<Vector2Int, int, Vector2IntHash> kinds;
    const Json& grounds = AsArray(Member(root, "grounds", "the scenario"), "\"grounds\"");
    for (std::size_t i = 0; i < grounds.size(); ++i) {
        const std::string where = "grounds[" + std::to_string(i) + "]";
        const Json& g = AsObject(grounds[i], where);
        Scenario::Ground ground;
        ground.x = Coordinate(Member(g, "x", where), where + ".x");
        ground.y = Coordinate(Member(g, "y", where), where + ".y");
        ground.type = AsInt(Member(g, "type", where), where + ".type");
        ground.value = AsInt(Member(g, "value", where), where + ".value");
        if (ground.type < 1 || ground.type > 4)
            Fail(where + ".type " + std::to_string(ground.type) + " is not a cell kind (1..4)");
        if (!kinds.Set({ground.x, ground.y}, ground.type))
            Fail("two cells on " + Pos(ground.x, ground.y));
        s.grounds.push_back(ground);
    }

    SlotOrderedMap<Vector2Int, int, Vector2IntHash> heapAt;
    const Json& heaps = AsArray(Member(root, "heaps", "the scenario"), "\"heaps\"");
    for (std::size_t i = 0; i < heaps.size(); ++i) {
        const std::string where = "heaps[" + std::to_string(i) + "]";
        const Json& h = AsObject(heaps[i], where);
        Scenario::Heap heap;
        heap.x = Coordinate(Member(h, "x", where), where + ".x");
        heap.y = Coordinate(Member(h, "y", where), where + ".y");
        heap.values = Tiles(Member(h, "values", where), where + ".values", false);
        heap.frozen = AsInt(Member(h, "frozen", where), where + ".frozen");
        if (heap.frozen < 0) Fail(where + ".frozen " + std::to_string(heap.frozen) + " is negative");
        const int* kind = kinds.Find({heap.x, heap.y});
        if (!kind) Fail("heap on " + Pos(heap.x, heap.y) + " which is not a cell");
        if (*kind != 1) Fail("heap on cell " + Pos(heap.x, heap.y) + " which is not Normal");
        if (!heapAt.Set({heap.x, heap.y}, static_cast<int>(i))) Fail("two heaps on " + Pos(heap.x, heap.y));
        s.heaps.push_back(std::move(heap));
    }

    s.selector.assign(3, {});
    if (auto it = root.find("selector"); it != root.end()) {
        const Json& slots = AsArray(*it, "\"selector\"");
        if (slots.size() > 3) Fail("\"selector\" has " + std::to_string(slots.size()) + " slots, at most 3");
        for (std::size_t i = 0; i < slots.size(); ++i)
            s.selector[i] = Tiles(slots[i], "selector[" + std::to_string(i) + "]", true);
    }

    if (auto it = root.find("drops"); it != root.end()) {
        const Json& drops = AsArray(*it, "\"drops\"");
        for (std::size_t i = 0; i < drops.size(); ++i) s.drops.push_back(Cell(drops[i], "drops[" + std::to_string(i) + "]"));
    }

    if (auto it = root.find("limit"); it != root.end()) {
        s.limit = AsInt(*it, "\"limit\"");
        if (s.limit < 0) Fail("\"limit\" " + std::to_string(s.limit) + " is negative");
    }
    if (auto it = root.find("score"); it != root.end()) {
        s.score = AsInt(*it, "\"score\"");
        if (s.score < 0) Fail("\"score\" " + std::to_string(s.score) + " is negative");
    }
    if (auto it = root.find("search"); it != root.end()) {
        std::vector<Vector2Int> cells;
        const Json& list = AsArray(*it, "\"search\"");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = "search[" + std::to_string(i) + "]";
            Vector2Int c = Cell(list[i], where);
            if (!heapAt.Contains(c)) Fail(where + " " + Pos(c.x, c.y) + " holds no heap");
            cells.push_back(c);
        }
        s.search = std::move(cells);
    }
}

}  // namespace

bool ParseScenario(std::string_view text, Scenario& out, std::string& error) {
    out = Scenario{};
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        error = "input is not valid JSON";
        return false;
    }
    try {
        Parse(root, out);
    } catch (const BadInput& e) {
        error = e.message;
        return false;
    }
    return true;
}

SettleInput ToSettleInput(const Scenario& scenario) {
    SettleInput input;
    for (const auto& g : scenario.grounds) input.grounds.push_back({g.x, g.y, g.type, g.value});
    for (const auto& h : scenario.heaps) input.heaps.push_back({h.x, h.y, h.values, h.frozen});
    for (std::size_t i = 0; i < input.selector.size() && i < scenario.selector.size(); ++i)
        input.selector[i] = scenario.selector[i];
    input.drops = scenario.drops;
    input.limit = scenario.limit;
    input.score = scenario.score;
    return input;
}

std::string ReadStdin() {
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

}  // namespace hex
