#pragma once

#include <memory>

namespace hex {

// The double-press guard of a button: a press within `time` seconds (real time) of the last
// handled one is ignored. Each guarded button owns one (PQDC::Default()). The release is a
// delayed call on no object, so it is never dropped with a screen; it shares the guard's state,
// so a guard destroyed before its release is harmless.
class PQDC {
public:
    static PQDC Default() { return PQDC(); }

    PQDC();
    PQDC(const PQDC&) = delete;
    PQDC& operator=(const PQDC&) = delete;

    // True when a press is already being guarded (the caller ignores this press); otherwise marks
    // the guard, schedules its release after `time` seconds of real time and answers false.
    bool PreventQuickTwiceClick(double time = 0.8);
    bool Loading() const { return *_loading; }  // a press is being guarded

private:
    std::shared_ptr<bool> _loading;
};

}  // namespace hex
