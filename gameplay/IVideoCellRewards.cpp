/*
 * Forwards the three video-cell offers straight to MyPlatformUtils and holds no state; each
 * success callback is moved along, so this object keeps no copy of it.
 */
#include "gameplay/IVideoCellRewards.h"

#include <utility>

#include "services/platform/MyPlatformUtils.h"

namespace hex {

bool PlatformVideoCellRewards::IsVideoOK() {
    return MyPlatformUtils::IsVideoOK();
}

void PlatformVideoCellRewards::PlayVideo(const SSParam& ssParam, SuccessCallback onSuccess) {
    MyPlatformUtils::PlayVideo(ssParam, std::move(onSuccess));
}

void PlatformVideoCellRewards::Share(std::string_view shareTag, SuccessCallback onSuccess) {
    MyPlatformUtils::Share(shareTag, std::move(onSuccess));
}

}  // namespace hex
