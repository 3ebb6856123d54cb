/*
 * Reads a scenario from JSON text, checks it and converts it to the input of the level layer.
 * ParseScenario runs the checks in one pass, where a Fail anywhere below surfaces as a DataError
 * that it turns into a false return and a message. Cells are read before heaps and heaps before
 * the search list, because each stage is checked against positions collected by the one before.
 * ToSettleInput then copies the position without checking it again.
 */
#include "tools/hexsim/Scenario.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <limits>

#include "board/SlotOrderedMap.h"
#include "level/JsonStrict.h"

namespace hex {
namespace {

// The scenario's members through the one strict reader; the checks here are the scenario's own
// (coordinates, cell kinds, what may stand where).
using jsonstrict::Array;
using jsonstrict::Fail;
using jsonstrict::Int;
using jsonstrict::Json;
using jsonstrict::Member;
using jsonstrict::Object;

std::string Pos(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Both ends are allowed: -128 and 127 pass, 128 fails.
int Coordinate(const Json& v, const std::string& what) {
    const int c = Int(v, what);
    if (c < -128 || c > 127) Fail(what + " " + std::to_string(c) + " is outside -128..127");
    return c;
}

// Heaps pass allowEmpty = false, since a heap on the board must hold at least one tile; selector
// slots pass true, since a slot may be empty.
std::vector<int> Tiles(const Json& v, const std::string& what, bool allowEmpty) {
    std::vector<int> tiles = jsonstrict::Tiles(v, what);
    if (!allowEmpty && tiles.empty()) Fail(what + " is empty");
    return tiles;
}

Vector2Int Cell(const Json& v, const std::string& what) {
    const Json& pair = Array(v, what);
    if (pair.size() != 2) Fail(what + " must be [row, column], got " + jsonstrict::Describe(v));
    return {Coordinate(pair[0], what + " row"), Coordinate(pair[1], what + " column")};
}

void Parse(const Json& root, Scenario& s) {
    Object(root, "the scenario");

    // Cell kind by position, kept only while parsing, to catch duplicate cells and to check what
    // the heaps stand on.
    SlotOrderedMap<Vector2Int, int, Vector2IntHash> kinds;
    const Json& grounds = Array(Member(root, "grounds", "the scenario"), "\"grounds\"");
    for (std::size_t i = 0; i < grounds.size(); ++i) {
        const std::string where = "grounds[" + std::to_string(i) + "]";
        const Json& g = Object(grounds[i], where);
        Scenario::Ground ground;
        ground.x = Coordinate(Member(g, "x", where), where + ".x");
        ground.y = Coordinate(Member(g, "y", where), where + ".y");
        ground.type = Int(Member(g, "type", where), where + ".type");
        ground.value = Int(Member(g, "value", where), where + ".value");
        if (ground.type < 1 || ground.type > 4)
            Fail(where + ".type " + std::to_string(ground.type) + " is not a cell kind (1..4)");
        // A false result from Set is taken to mean that the position was already there.
        if (!kinds.Set({ground.x, ground.y}, ground.type))
            Fail("two cells on " + Pos(ground.x, ground.y));
        s.grounds.push_back(ground);
    }

    // Positions that hold a heap. The duplicate check and the search list use only the keys; the
    // stored index is not read.
    SlotOrderedMap<Vector2Int, int, Vector2IntHash> heapAt;
    const Json& heaps = Array(Member(root, "heaps", "the scenario"), "\"heaps\"");
    for (std::size_t i = 0; i < heaps.size(); ++i) {
        const std::string where = "heaps[" + std::to_string(i) + "]";
        const Json& h = Object(heaps[i], where);
        Scenario::Heap heap;
        heap.x = Coordinate(Member(h, "x", where), where + ".x");
        heap.y = Coordinate(Member(h, "y", where), where + ".y");
        heap.values = Tiles(Member(h, "values", where), where + ".values", false);
        heap.frozen = Int(Member(h, "frozen", where), where + ".frozen");
        if (heap.frozen < 0)
            Fail(where + ".frozen " + std::to_string(heap.frozen) + " is negative");
        const int* kind = kinds.Find({heap.x, heap.y});
        // Fail has to leave the function here, because the next line dereferences `kind`.
        if (!kind) Fail("heap on " + Pos(heap.x, heap.y) + " which is not a cell");
        if (*kind != 1) Fail("heap on cell " + Pos(heap.x, heap.y) + " which is not Normal");
        if (!heapAt.Set({heap.x, heap.y}, static_cast<int>(i)))
            Fail("two heaps on " + Pos(heap.x, heap.y));
        s.heaps.push_back(std::move(heap));
    }

    // The three slots exist before the input is looked at, so a missing or short "selector" leaves
    // the rest empty: [[1, 2]] fills slot 0, and slots 1 and 2 stay empty.
    s.selector.assign(3, {});
    if (auto it = root.find("selector"); it != root.end()) {
        const Json& slots = Array(*it, "\"selector\"");
        if (slots.size() > 3)
            Fail("\"selector\" has " + std::to_string(slots.size()) + " slots, at most 3");
        for (std::size_t i = 0; i < slots.size(); ++i)
            s.selector[i] = Tiles(slots[i], "selector[" + std::to_string(i) + "]", true);
    }

    // Drops are checked for shape and coordinate range only; unlike heaps, they need not lie on a
    // listed cell.
    if (auto it = root.find("drops"); it != root.end()) {
        const Json& drops = Array(*it, "\"drops\"");
        for (std::size_t i = 0; i < drops.size(); ++i)
            s.drops.push_back(Cell(drops[i], "drops[" + std::to_string(i) + "]"));
    }

    // Without the member, the default from Scenario (150) stays. Zero is accepted.
    if (auto it = root.find("limit"); it != root.end()) {
        s.limit = Int(*it, "\"limit\"");
        if (s.limit < 0) Fail("\"limit\" " + std::to_string(s.limit) + " is negative");
    }
    if (auto it = root.find("score"); it != root.end()) {
        s.score = Int(*it, "\"score\"");
        if (s.score < 0) Fail("\"score\" " + std::to_string(s.score) + " is negative");
    }
    // An absent "search" leaves the optional unset, and RunSearch then passes a null pointer; an
    // empty list is a set optional and reaches SearchBoard as an empty vector. Repeated cells are
    // kept in input order.
    if (auto it = root.find("search"); it != root.end()) {
        std::vector<Vector2Int> cells;
        const Json& list = Array(*it, "\"search\"");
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

// `out` is reset first, so nothing from an earlier scenario survives. After a failure it may hold
// the members read before the bad one and should not be used.
bool ParseScenario(std::string_view text, Scenario& out, std::string& error) {
    out = Scenario{};
    try {
        Parse(jsonstrict::Parse(text, "input"), out);
    } catch (const jsonstrict::DataError& e) {
        error = e.message;
        return false;
    }
    return true;
}

// Order is kept for cells, heaps and drops. The search list is not part of the result; RunSearch
// hands it over separately.
SettleInput ToSettleInput(const Scenario& scenario) {
    SettleInput input;
    for (const auto& g : scenario.grounds) input.grounds.push_back({g.x, g.y, g.type, g.value});
    for (const auto& h : scenario.heaps) input.heaps.push_back({h.x, h.y, h.values, h.frozen});
    // Bounded by both sizes, so a Scenario that was not filled by ParseScenario, with fewer than 3
    // slots, is also handled.
    for (std::size_t i = 0; i < input.selector.size() && i < scenario.selector.size(); ++i)
        input.selector[i] = scenario.selector[i];
    input.drops = scenario.drops;
    input.limit = scenario.limit;
    input.score = scenario.score;
    return input;
}

std::string ReadStdin() {
    // Stream buffer iterators keep whitespace as it is and read until end of input, so the call
    // blocks until stdin is closed.
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

}  // namespace hex
