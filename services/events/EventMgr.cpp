/*
 * Keeps Instance on the newest hub; destroying an older one leaves it alone.
 */
#include "services/events/EventMgr.h"

namespace hex {

EventMgr::EventMgr() {
    Instance = this;
}

EventMgr::~EventMgr() {
    if (Instance == this) Instance = nullptr;
}

}  // namespace hex
