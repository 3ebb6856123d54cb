#include "gameplay/TutorialArt.h"

namespace hex::TutorialArt {
namespace {

constexpr const char* kInk = "#3a2a20";
constexpr const char* kGlove = "#ffffff";
constexpr const char* kShade = "#e4e9f2";
constexpr const char* kCuff = "#4f8ff0";

std::string Svg(float box, const std::string& body) {
    const std::string b = std::to_string(static_cast<int>(box));
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + b + "\" height=\"" + b +
           "\" viewBox=\"0 0 " + b + " " + b + "\">" + body + "</svg>";
}

// The glove's parts: the raised index finger, three folded fingers, the palm, the thumb and the
// cuff. Drawn twice: thick in ink for the outline, then filled on top, so the parts read as one
// silhouette.
std::string GloveShapes(const std::string& paint) {
    return "<rect x=\"33\" y=\"22\" width=\"20\" height=\"64\" rx=\"10\" " + paint +
           "/><rect x=\"52\" y=\"60\" width=\"17\" height=\"30\" rx=\"8.5\" " + paint +
           "/><rect x=\"67\" y=\"64\" width=\"17\" height=\"28\" rx=\"8.5\" " + paint +
           "/><rect x=\"82\" y=\"69\" width=\"15\" height=\"26\" rx=\"7.5\" " + paint +
           "/><path d=\"M34 76 L96 80 L96 104 Q96 122 76 122 L56 122 Q42 122 36 110 L20 88 "
           "Q16 80 24 76 Q30 74 34 80 Z\" " +
           paint + "/>";
}

}  // namespace

std::string Hand(bool pressed) {
    const float dy = pressed ? 6.0f : 0.0f;
    std::string body;
    if (pressed) {
        // The ripple where the fingertip touches.
        body +=
            "<circle cx=\"43\" cy=\"26\" r=\"22\" fill=\"none\" stroke=\"#ffe27a\" "
            "stroke-width=\"5\" opacity=\"0.9\"/><circle cx=\"43\" cy=\"26\" r=\"12\" "
            "fill=\"#fff6c8\" opacity=\"0.8\"/>";
    }
    body += "<g transform=\"translate(0 " + std::to_string(dy) + ")\">";
    body += "<g opacity=\"0.25\" transform=\"translate(4 5)\">" + GloveShapes("fill=\"#000000\"") +
            "</g>";
    body += GloveShapes(std::string("fill=\"") + kInk + "\" stroke=\"" + kInk +
                        "\" stroke-width=\"8\" stroke-linejoin=\"round\"");
    body += GloveShapes(std::string("fill=\"") + kGlove + "\"");
    // A little shade down the palm and the cuff at the wrist.
    body += std::string("<path d=\"M40 100 Q60 114 90 100 L92 106 Q70 124 44 110 Z\" fill=\"") +
            kShade + "\"/>";
    body += std::string("<rect x=\"46\" y=\"116\" width=\"48\" height=\"18\" rx=\"6\" fill=\"") +
            kCuff + "\" stroke=\"" + kInk + "\" stroke-width=\"4\"/>";
    body += "</g>";
    return Svg(kHandBox, body);
}

glm::vec2 HandPivot() {
    // The fingertip of the still hand: (43, 22) of the 140 box, y down.
    return {43.0f / kHandBox, 1.0f - 22.0f / kHandBox};
}

std::string HoleRing() {
    return Svg(100.0f,
               "<circle cx=\"50\" cy=\"50\" r=\"47\" fill=\"none\" stroke=\"#ffd54a\" "
               "stroke-width=\"4\"/><circle cx=\"50\" cy=\"50\" r=\"43\" fill=\"none\" "
               "stroke=\"#fff3b0\" stroke-width=\"2\" opacity=\"0.7\"/>");
}

std::string DemoFrame() {
    return Svg(100.0f,
               "<rect x=\"2\" y=\"2\" width=\"96\" height=\"96\" rx=\"10\" fill=\"#5b3d2a\" "
               "stroke=\"#e8b25a\" stroke-width=\"3\"/><rect x=\"6\" y=\"6\" width=\"88\" "
               "height=\"88\" rx=\"7\" fill=\"#2c3e58\"/>");
}

}  // namespace hex::TutorialArt
