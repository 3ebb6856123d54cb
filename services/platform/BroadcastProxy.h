#pragma once

#include <cstdint>
#include <functional>

#include "services/platform/AndroidBridge.h"

namespace hex {

// The game-side receiver of a companion result, implementing the companion interface
// "com.ardenvale.tilemoor.vendor.ads.BroadcastReceiverInterface": "onReceive"(context, intent)
// runs onReceiveDelegate, "onReceiveInt"(int) runs onReceiveIntParam; a call with no handler set,
// or with arguments of the wrong kinds (logged), does nothing. One proxy per request, never
// reused; the bridge keeps it alive while the companion holds it.
class BroadcastProxy : public AndroidJavaProxy {
public:
    static constexpr const char* kInterface =
        "com.ardenvale.tilemoor.vendor.ads.BroadcastReceiverInterface";

    using ReceiveDelegate = std::function<void(JavaRef context, const JavaIntent& intent)>;
    using ReceiveIntDelegate = std::function<void(std::int32_t value)>;

    BroadcastProxy() : AndroidJavaProxy(kInterface) {}

    ReceiveDelegate onReceiveDelegate;
    ReceiveIntDelegate onReceiveIntParam;

    void Invoke(std::string_view method, const std::vector<JavaValue>& args) override;
};

}  // namespace hex
