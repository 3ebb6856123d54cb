/*
 * Keeps a small model of the Java side in memory. Objects and proxies draw their ids from one
 * counter and live in one table, while calls are appended as text to a log and then answered from
 * the results or failures a test has set. The last object passed to each method is remembered,
 * which is how the lookup helpers find the proxy or int field behind a method name and how the
 * broadcast helpers reach the game's handlers.
 */
#include "tests/services/platform/RecordingAndroidBridge.h"

#include <stdexcept>

#include "services/platform/MyAndroid.h"

namespace hex::testing {

RecordingAndroidBridge::RecordingAndroidBridge() {
    // Install comes before the reset, so that the bridge object MyAndroid builds next is created
    // on this recorder. The pointer it returns is kept for the destructor.
    mPrevious = AndroidBridge::Install(this);
    MyAndroid::ResetBridgeObject();
}

RecordingAndroidBridge::~RecordingAndroidBridge() {
    // Puts back whatever was installed before, so nested recorders must be destroyed in reverse
    // order of creation. The reset then drops an object whose id means something only to this
    // recorder.
    AndroidBridge::Install(mPrevious);
    MyAndroid::ResetBridgeObject();
}

std::size_t RecordingAndroidBridge::CountCalls(std::string_view method) const {
    // The dot and the parenthesis delimit the name, so counting "Show" does not count
    // "ShowBanner". A matching entry adds one, however often the text occurs in it.
    const std::string needle = "." + std::string(method) + "(";
    std::size_t count = 0;
    for (const std::string& call : mCalls) count += call.find(needle) != std::string::npos;
    return count;
}

std::string RecordingAndroidBridge::ArgsText(const Args& args) {
    std::string text;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) text += ", ";
        text += JavaValueToString(args[i]);
    }
    return text;
}

JavaValue RecordingAndroidBridge::Answer(std::string_view method) {
    // Failure is checked first, so a method given both a result and a failure throws. Callers log
    // before they ask for the answer, so a failing call still appears in the record.
    if (mFailing.count(method)) {
        throw AndroidJavaException("java.lang.RuntimeException in " + std::string(method));
    }
    const auto it = mResults.find(method);
    return it == mResults.end() ? JavaValue{} : it->second;
}

JavaRef RecordingAndroidBridge::NewObject(std::string_view className, const Args& args) {
    mCalls.push_back("new " + std::string(className) + "(" + ArgsText(args) + ")");
    const std::uint32_t id = mNextId++;
    Object object;
    object.className = std::string(className);
    // Only a sole object argument counts as wrapping. Ids start at 1, which leaves 0 in wraps free
    // to mean that nothing is wrapped.
    if (args.size() == 1) {
        if (const JavaRef* ref = std::get_if<JavaRef>(&args[0])) object.wraps = ref->id;
    }
    mObjects.emplace(id, std::move(object));
    return JavaRef{id};
}

JavaValue RecordingAndroidBridge::CallStatic(std::string_view className, std::string_view method,
                                             const Args& args) {
    mCalls.push_back("static " + std::string(className) + "." + std::string(method) + "(" +
                     ArgsText(args) + ")");
    return Answer(method);
}

JavaValue RecordingAndroidBridge::Call(JavaRef object, std::string_view method, const Args& args) {
    const auto it = mObjects.find(object.id);
    // An unknown object does not stop the call: it is logged with "?" as its class, for example
    // "?#7.stop()", and answered as usual.
    const std::string owner = it == mObjects.end() ? std::string("?") : it->second.className;
    mCalls.push_back(owner + "#" + std::to_string(object.id) + "." + std::string(method) + "(" +
                     ArgsText(args) + ")");
    // Remembered before Answer, so the argument can be looked up even if the call throws. A later
    // call without a sole object argument leaves the earlier entry in place.
    if (args.size() == 1) {
        if (const JavaRef* ref = std::get_if<JavaRef>(&args[0])) {
            mLastArgument[std::string(method)] = ref->id;
        }
    }
    return Answer(method);
}

void RecordingAndroidBridge::SetIntField(JavaRef object, std::string_view field,
                                         std::int32_t value) {
    const auto it = mObjects.find(object.id);
    // Unlike Call, this needs a known object, because the value has to be stored on it. It throws
    // before anything is logged.
    if (it == mObjects.end()) throw AndroidJavaException("no object #" + std::to_string(object.id));
    mCalls.push_back(it->second.className + "#" + std::to_string(object.id) + "." +
                     std::string(field) + " = " + std::to_string(value));
    it->second.intFields[std::string(field)] = value;
}

JavaRef RecordingAndroidBridge::RegisterProxy(std::shared_ptr<AndroidJavaProxy> proxy) {
    const std::uint32_t id = mNextId++;
    mCalls.push_back("proxy " + proxy->JavaInterface() + "#" + std::to_string(id));
    Object object;
    object.className = "proxy";
    // The proxy is copied here and moved only into mProxies below, so both tables share ownership
    // of it.
    object.proxy = proxy;
    mObjects.emplace(id, std::move(object));
    mProxies.emplace(id, std::move(proxy));
    return JavaRef{id};
}

const RecordingAndroidBridge::Object& RecordingAndroidBridge::ArgumentOf(
    std::string_view method) const {
    const auto it = mLastArgument.find(method);
    if (it == mLastArgument.end()) {
        throw std::logic_error("no call of " + std::string(method) + " took an object");
    }
    // at() throws std::out_of_range if the object passed was not created by this bridge.
    return mObjects.at(it->second);
}

std::shared_ptr<AndroidJavaProxy> RecordingAndroidBridge::ProxyOf(std::string_view method) const {
    const Object* object = &ArgumentOf(method);
    // Follows a single level of wrapping: a receiver built around a proxy is resolved, a wrapper
    // around such a receiver is not.
    if (!object->proxy && object->wraps) object = &mObjects.at(object->wraps);
    if (!object->proxy) throw std::logic_error(std::string(method) + " was given no proxy");
    return object->proxy;
}

std::int32_t RecordingAndroidBridge::IntFieldOf(std::string_view method,
                                                std::string_view field) const {
    const Object& object = ArgumentOf(method);
    const auto it = object.intFields.find(field);
    if (it == object.intFields.end()) {
        throw std::logic_error("field " + std::string(field) + " was never set");
    }
    return it->second;
}

void RecordingAndroidBridge::Broadcast(std::string_view method, JavaIntent intent) {
    // The handler runs inside this call. The shared pointer returned by ProxyOf keeps the proxy
    // alive until Invoke is done.
    ProxyOf(method)->Invoke("onReceive", {JavaRef{}, std::move(intent)});
}

void RecordingAndroidBridge::BroadcastCode(std::string_view method, std::string name,
                                           std::int32_t code) {
    JavaIntent intent;
    intent.PutIntExtra(std::move(name), code);
    Broadcast(method, std::move(intent));
}

void RecordingAndroidBridge::ReceiveInt(std::string_view method, std::int32_t code) {
    ProxyOf(method)->Invoke("onReceiveInt", {code});
}

}  // namespace hex::testing
