#pragma once

#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace hex {

// What an asset load yields: one shared object of a known type, or nothing. The type is the one
// the loader made it with (a backend's clip derived from AudioClip is made as an AudioClip), and
// As<T>() answers only for exactly that type, the way a typed load of another kind gives nothing.
class LoadedAsset {
public:
    LoadedAsset() = default;

    template <class T>
    static LoadedAsset Of(std::shared_ptr<T> object) {
        using U = std::remove_cv_t<T>;
        LoadedAsset a;
        if (object != nullptr) {
            a.mObject = std::const_pointer_cast<U>(std::move(object));
            a.mType = typeid(U);
        }
        return a;
    }

    // The object as T, or null when empty or of another type.
    template <class T>
    std::shared_ptr<T> As() const {
        if (mObject == nullptr || mType != std::type_index(typeid(std::remove_cv_t<T>))) return {};
        return std::static_pointer_cast<T>(mObject);
    }

    template <class T>
    bool Is() const {
        return mObject != nullptr && mType == std::type_index(typeid(std::remove_cv_t<T>));
    }

    bool IsEmpty() const { return mObject == nullptr; }
    explicit operator bool() const { return mObject != nullptr; }
    std::type_index Type() const { return mType; }  // typeid(void) when empty

private:
    std::shared_ptr<void> mObject;
    std::type_index mType = typeid(void);
};

}  // namespace hex
