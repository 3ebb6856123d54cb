// hexsim's scenario reader (the input of "search" and "settle"): any text is read or refused with
// one short line naming the problem.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "tools/hexsim/Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hex::fuzz::QuietLogs();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    hex::Scenario scenario;
    std::string error;
    if (!hex::ParseScenario(text, scenario, error)) {
        if (error.empty()) hex::fuzz::Broken("a refused scenario names no problem");
        hex::fuzz::CheckLine(error);
        return 0;
    }
    if (scenario.selector.size() != 3) hex::fuzz::Broken("a scenario without its three slots");
    return 0;
}
