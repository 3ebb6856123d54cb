#pragma once

#include <cstdint>
#include <vector>

namespace hex {

class Node;
class Component;

// Process-wide table behind the scene handles: index + generation, like an object database. A
// slot is reused most-recently-freed first and its generation moves on, so an old handle to a
// reused slot reads as dead. Main thread only.
class HandleTable {
public:
    struct Entry {
        void* object = nullptr;
        std::uint32_t generation = 1;
        std::uint32_t nextFree = 0xffffffffu;
    };

    static HandleTable& Nodes();       // the table of nodes
    static HandleTable& Components();  // the table of components

    // Registers `object`; returns its index and generation.
    void Add(void* object, std::uint32_t& index, std::uint32_t& generation);
    void Remove(std::uint32_t index);  // the slot's handles read as dead from now on
    void* Get(std::uint32_t index, std::uint32_t generation) const {
        // Index 0 is never handed out, so the zero handle is null.
        if (index == 0 || index >= mEntries.size()) return nullptr;
        const Entry& e = mEntries[index];
        return e.generation == generation ? e.object : nullptr;
    }
    std::size_t Live() const { return mLive; }  // registered objects

private:
    HandleTable();
    std::vector<Entry> mEntries;
    std::uint32_t mFree = 0xffffffffu;
    std::size_t mLive = 0;
};

// Refers to a node across frames. Zero is null; a handle to a destroyed node resolves to null.
struct NodeHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    Node* Get() const { return static_cast<Node*>(HandleTable::Nodes().Get(index, generation)); }
    bool IsAlive() const { return Get() != nullptr; }  // the node still exists
    bool IsNull() const { return index == 0; }         // never referred to a node
    friend bool operator==(NodeHandle, NodeHandle) = default;
};

// Refers to a component across frames; as NodeHandle.
struct ComponentHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    Component* Get() const {
        return static_cast<Component*>(HandleTable::Components().Get(index, generation));
    }
    bool IsAlive() const { return Get() != nullptr; }
    bool IsNull() const { return index == 0; }
    friend bool operator==(ComponentHandle, ComponentHandle) = default;
};

// A typed component handle: `Ref<HexGame> game = hexGame;` ... `if (HexGame* g = game.Get())`.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* component);  // NOLINT: implicit by design, like assigning a pointer
    T* Get() const { return static_cast<T*>(mHandle.Get()); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }  // alive
    ComponentHandle Handle() const { return mHandle; }
    friend bool operator==(const Ref&, const Ref&) = default;

private:
    ComponentHandle mHandle;
};

}  // namespace hex
