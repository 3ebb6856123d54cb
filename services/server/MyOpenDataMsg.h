#pragma once

#include <string>

namespace hex {

// The message record of a mini-game host's friends-ranking context. Nothing in this game sends
// it; it is kept for the host builds.
struct MyOpenDataMsg {
    std::string type;
    std::string openId;
};

}  // namespace hex
