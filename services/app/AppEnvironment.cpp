/*
 * Holds one process-wide environment pointer, not owned; Install swaps it and returns the old one
 * for restoring.
 */
#include "services/app/AppEnvironment.h"

namespace hex {

namespace {
AppEnvironment* sCurrent = nullptr;
}

AppEnvironment* AppEnvironment::Current() {
    return sCurrent;
}

AppEnvironment* AppEnvironment::Install(AppEnvironment* environment) {
    AppEnvironment* previous = sCurrent;
    sCurrent = environment;
    return previous;
}

}  // namespace hex
