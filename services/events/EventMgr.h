#pragma once

#include "services/events/Signal.h"

namespace hex {

// The app-wide event hub: eight events that decouple where coins, skins, the app's background
// state, authorisation and the host's subscription prompt change from the screens that react.
// One instance lives on the persistent root for the whole run and is reachable through Instance
// while it exists. Listeners subscribe when activated and unsubscribe when deactivated (a
// ScopedConnection held by the listener does that on destruction). Main thread only.
class EventMgr {
public:
    static inline EventMgr* Instance = nullptr;

    EventMgr();
    ~EventMgr();
    EventMgr(const EventMgr&) = delete;
    EventMgr& operator=(const EventMgr&) = delete;

    Signal<> CoinChangeEvent;
    Signal<> HexSkinChangedEvent;
    Signal<> BgSkinChangedEvent;
    Signal<> GameEnterBackgroundEvent;
    Signal<> OnAuthEvent;
    Signal<> SubcribeAgreeEvent;
    Signal<> SubcribeDonotAgreeEvent;
    Signal<int, int> SubcribeTouchEvent;  // (x, y)

    void ExecuteCoinChangeEvent() { CoinChangeEvent.Emit(); }
    void ExecuteHexSkinChangedEvent() { HexSkinChangedEvent.Emit(); }
    void ExecuteBgSkinChangedEvent() { BgSkinChangedEvent.Emit(); }
    void ExecuteGameEnterBackgroundEvent() { GameEnterBackgroundEvent.Emit(); }
    void ExecuteOnAuthEvent() { OnAuthEvent.Emit(); }
    void ExecuteSubcribeAgreeEvent() { SubcribeAgreeEvent.Emit(); }
    void ExecuteSubcribeDonotAgreeEvent() { SubcribeDonotAgreeEvent.Emit(); }
    void ExecuteSubcribeTouchEvent(int x, int y) { SubcribeTouchEvent.Emit(x, y); }
};

}  // namespace hex
