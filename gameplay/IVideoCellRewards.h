#pragma once

#include <functional>
#include <string_view>

#include "services/platform/SSParam.h"

namespace hex {

// The reward offers behind a video cell: a rewarded video when one is available, else a share.
// Success callbacks run on the main thread, on a later frame than the request, at most once; an
// offer that is not completed never calls back. The board input holds one; tests use a
// recording fake, the game the platform facade.
class IVideoCellRewards {
public:
    using SuccessCallback = std::function<void()>;
    virtual ~IVideoCellRewards() = default;

    virtual bool IsVideoOK() = 0;
    virtual void PlayVideo(const SSParam& ssParam, SuccessCallback onSuccess) = 0;
    virtual void Share(std::string_view shareTag, SuccessCallback onSuccess) = 0;
};

// The platform facade's offers (MyPlatformUtils): what the game uses.
class PlatformVideoCellRewards final : public IVideoCellRewards {
public:
    bool IsVideoOK() override;
    void PlayVideo(const SSParam& ssParam, SuccessCallback onSuccess) override;
    void Share(std::string_view shareTag, SuccessCallback onSuccess) override;
};

// No offer ever completes: video cells stay locked. For hosts without the platform bridge.
class LockedVideoCellRewards final : public IVideoCellRewards {
public:
    bool IsVideoOK() override { return false; }
    void PlayVideo(const SSParam&, SuccessCallback) override {}
    void Share(std::string_view, SuccessCallback) override {}
};

}  // namespace hex
