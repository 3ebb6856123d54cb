#pragma once

#include <string>
#include <utility>

namespace hex {

// A sound asset as the asset loader hands it out. A backend derives from it to hold its decoded
// data; the silent backend uses it as is. Shared by the loader cache and every player using it.
class AudioClip {
public:
    explicit AudioClip(std::string name, double lengthSeconds = 0.0)
        : mName(std::move(name)), mLengthSeconds(lengthSeconds) {}
    virtual ~AudioClip() = default;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return mName; }
    double LengthSeconds() const { return mLengthSeconds; }

private:
    std::string mName;
    double mLengthSeconds;
};

}  // namespace hex
