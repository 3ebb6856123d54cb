#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hex {

// The platform a build targets. Stored and compared as its plain integer value; the server
// client keeps the active one in its own static switch and initialises it from kActivePlatform.
enum class MyPlatform : int {
    MgA_Kelo = 0,         // mini-game host A
    MgB_Kelo = 1,         // mini-game host B
    Vd_Android_Kelo = 2,  // vendor Android app (this build)
};

// The platform this build runs as.
inline constexpr MyPlatform kActivePlatform = MyPlatform::Vd_Android_Kelo;

// Per-platform names. A value outside the enumeration is a programming error: logged, then
// thrown as GameError with the same text.
class MyPlatformExt {
public:
    // The key every server request carries: "KeloMgA", "mgb_kelo", "Vd_Android_Kelo".
    static std::string GetPlatformKey(MyPlatform platform);
    // The game's display name on that platform (nothing in the game shows it).
    static std::string GetPlatformName(MyPlatform platform);
    // The platform an option or setting names: its enumeration name ("MgA_Kelo") or its key
    // ("KeloMgA"). Nothing for any other text.
    static std::optional<MyPlatform> FromName(std::string_view name);
};

}  // namespace hex
