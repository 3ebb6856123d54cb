#pragma once

#include <stdexcept>
#include <string>

namespace hex {

// A mistake in our own code or content wiring (an unknown alias, an invalid prop type, a tile
// colour outside 1..8). Thrown after the same text has been logged; tests assert on the text.
class GameError : public std::runtime_error {
public:
    explicit GameError(const std::string& message) : std::runtime_error(message) {}
};

// Logs `message` as an error line of the rules layer's log, then throws it as a GameError.
[[noreturn]] void RaiseGameError(const std::string& message);

}  // namespace hex
