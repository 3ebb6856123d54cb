// The asset catalogues ("cfgs/resQueue", "cfgs/resManual"): any text is read or refused, every
// entry kept is a string member, and the message names a few broken members in a short line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "services/res/ResCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hex::fuzz::QuietLogs();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    hex::ResCatalogue catalogue;
    std::string error;
    const bool read = catalogue.Parse(text, error);
    hex::fuzz::CheckLine(error);
    if (!read) {
        if (catalogue.size() != 0) hex::fuzz::Broken("a refused catalogue keeps entries");
        return 0;
    }
    for (const auto& [alias, key] : catalogue.Entries()) {
        const std::string* found = catalogue.Find(alias);
        if (found == nullptr) hex::fuzz::Broken("an entry is not found by its alias");
    }
    return 0;
}
