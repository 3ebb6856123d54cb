/*
 * Keeps one process-wide list of back actions in the order they were pushed and runs the newest
 * one that can respond. A BackStackEntry pushes itself when enabled and removes itself by id when
 * disabled, so re-enabling a dialog moves it to the top. Back takes one action per call and leaves
 * the entry in the list; it goes when its node dies or its owner removes it.
 */
#include "engine/ui/BackStack.h"

#include <algorithm>
#include <vector>

#include "engine/scene/Node.h"

namespace hex {
namespace {

struct Entry {
    BackStack::Id id;
    NodeHandle node;
    std::function<void()> onBack;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

// Starts at 1, so the 0 a BackStackEntry holds while disabled is not the id of the first entry.
BackStack::Id sNext = 1;

}  // namespace

BackStack::Id BackStack::Push(NodeHandle node, std::function<void()> onBack) {
    const Id id = sNext++;
    Entries().push_back({id, node, std::move(onBack)});
    return id;
}

void BackStack::Remove(Id id) {
    std::erase_if(Entries(), [id](const Entry& e) { return e.id == id; });
}

bool BackStack::Back() {
    auto& entries = Entries();
    std::erase_if(entries, [](const Entry& e) { return !e.node.IsAlive(); });
    // Counts down from the newest entry; testing before the decrement keeps the unsigned index
    // from wrapping on an empty list.
    for (std::size_t i = entries.size(); i-- > 0;) {
        Node* node = entries[i].node.Get();
        if (!node || !node->ActiveInHierarchy() || node->IsDestroyRequested()) continue;
        // The action may change the stack: run a copy.
        std::function<void()> action = entries[i].onBack;
        if (action) {
            action();
        } else {
            node->Destroy();
        }
        return true;
    }
    return false;
}

std::size_t BackStack::Size() {
    std::size_t n = 0;
    for (const Entry& e : Entries()) n += e.node.IsAlive() ? 1u : 0u;
    return n;
}

void BackStack::Clear() {
    Entries().clear();
}

void BackStackEntry::OnEnable() {
    // A callback, not the std::function itself: SetOnBack may be called after registration.
    Ref<BackStackEntry> self = this;
    mId = BackStack::Push(GetNode().Handle(), [self] {
        BackStackEntry* entry = self.Get();
        if (!entry) return;
        if (entry->mOnBack) {
            std::function<void()> fn = entry->mOnBack;
            fn();
        } else {
            entry->GetNode().Destroy();
        }
    });
}

void BackStackEntry::OnDisable() {
    BackStack::Remove(mId);
    mId = 0;
}

}  // namespace hex
