/*
 * Accepts the social calls with empty bodies; because IsVideoOK answers false, a caller that asks
 * it first can skip offering a video.
 */
#include "services/platform/SocialCommon.h"

namespace hex {

void SocialCommon::PlayVideo(const SSParam&, std::function<void()>) {}
void SocialCommon::Share(std::string_view, std::function<void()>) {}
void SocialCommon::Vibrate() {}
void SocialCommon::Report1(std::string_view) {}
void SocialCommon::ContactService() {}
void SocialCommon::SetClipboard(std::string_view) {}
bool SocialCommon::IsVideoOK() {
    return false;
}

}  // namespace hex
