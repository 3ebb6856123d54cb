/*
 * One shared flag blocks repeated presses: the first press sets it and schedules the call that
 * clears it.
 */
#include "services/components/PQDC.h"

#include <stdexcept>

#include "engine/task/TaskScheduler.h"

namespace hex {

PQDC::PQDC() : _loading(std::make_shared<bool>(false)) {}

bool PQDC::PreventQuickTwiceClick(double time) {
    if (*_loading) return true;
    TaskScheduler* scheduler = TaskScheduler::Main();
    // Thrown before the flag is set, so a failed call does not leave the button blocked.
    if (!scheduler) throw std::logic_error("PQDC used with no TaskScheduler installed");
    *_loading = true;
    scheduler->Delay(
        time, true, [loading = _loading] { *loading = false; }, nullptr);
    return false;
}

}  // namespace hex
