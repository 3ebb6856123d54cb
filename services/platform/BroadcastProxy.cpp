#include "services/platform/BroadcastProxy.h"

#include <string>

#include "engine/log/MyLog.h"

namespace hex {

void BroadcastProxy::Invoke(std::string_view method, const std::vector<JavaValue>& args) {
    if (method == "onReceive") {
        if (!onReceiveDelegate) return;
        const JavaIntent* intent = args.size() == 2 ? std::get_if<JavaIntent>(&args[1]) : nullptr;
        if (!intent) {
            MyLog::Error("====> BroadcastProxy onReceive without an intent, " +
                         std::to_string(args.size()) + " arguments");
            return;
        }
        const JavaRef* context = std::get_if<JavaRef>(&args[0]);
        onReceiveDelegate(context ? *context : JavaRef{}, *intent);
    } else if (method == "onReceiveInt") {
        if (!onReceiveIntParam) return;
        const std::int32_t* value =
            args.size() == 1 ? std::get_if<std::int32_t>(&args[0]) : nullptr;
        if (!value) {
            MyLog::Error("====> BroadcastProxy onReceiveInt without an int");
            return;
        }
        onReceiveIntParam(*value);
    }
}

}  // namespace hex
