#pragma once

namespace hex {

// The static `Instance` of a single-instance component: set when the component is created,
// cleared when it is destroyed (if it still is the instance). Statics never own the component.
//   class App : public Component, public SingleInstance<App> { ... };  App::Instance()->...
// Instance() is a function so that the cast to T happens only once T is fully constructed.
template <class T>
class SingleInstance {
public:
    static T* Instance() { return sInstance ? static_cast<T*>(sInstance) : nullptr; }

protected:
    SingleInstance() { sInstance = this; }
    ~SingleInstance() {
        if (sInstance == this) sInstance = nullptr;
    }
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

private:
    static inline SingleInstance* sInstance = nullptr;
};

}  // namespace hex
