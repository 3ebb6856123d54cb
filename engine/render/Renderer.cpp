/*
 * Picks the material a renderer draws with and keeps the shared list of enabled renderers, where
 * each one remembers its own slot so adding and removing need no search.
 */
#include "engine/render/Renderer.h"

#include <utility>

namespace hex {
namespace {

std::vector<Renderer*>& EnabledList() {
    static std::vector<Renderer*> list;
    return list;
}

std::uint64_t gNextSequence = 1;

}  // namespace

Renderer::Renderer() : mSequence(gNextSequence++) {}

Renderer::~Renderer() {
    // OnDisable runs before destruction; this covers a renderer destroyed without it.
    Unlist();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    mShared = std::move(material);
    // A reference obtained from GetMaterial() must not be used past this point.
    mInstance.reset();
}

Material& Renderer::GetMaterial() {
    if (!mInstance) mInstance = mShared ? mShared->Clone() : std::make_shared<Material>();
    return *mInstance;
}

const Material& Renderer::DrawMaterial() const {
    static const Material kDefault;
    if (mInstance) return *mInstance;
    if (mShared) return *mShared;
    return kDefault;
}

const std::vector<Renderer*>& Renderer::Enabled() {
    return EnabledList();
}

void Renderer::List() {
    if (mEnabledIndex != kNotListed) return;
    auto& list = EnabledList();
    mEnabledIndex = list.size();
    list.push_back(this);
}

// Fills the freed slot with the last entry: removing B from [A, B, C] leaves [A, C], with C's
// index changed from 2 to 1.
void Renderer::Unlist() {
    if (mEnabledIndex == kNotListed) return;
    auto& list = EnabledList();
    Renderer* last = list.back();
    list[mEnabledIndex] = last;
    last->mEnabledIndex = mEnabledIndex;
    list.pop_back();
    // Must come after the index update above, which writes to this same object when it is the last
    // entry.
    mEnabledIndex = kNotListed;
}

}  // namespace hex
