// Object tree: a registry that hands out 32-bit ids to the objects it owns
// and links each new object below a parent, so that the objects form a
// hierarchy. The window manager keeps its window objects in one; the widget
// manager keeps its widgets in another.
#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <map>

#include "core/krMemSTL.h"

// An element of a tree hierarchy: the list of its children and its parent.
// A node never owns its children; the tree that registered them does.
class krTreeNode {
public:
    using ChildList = std::list<krTreeNode*, krMemSTLAllocator<krTreeNode*, krMEM_SLOT_TREE>>;

    krTreeNode() = default;
    // Empties the child list without deleting the children.
    virtual ~krTreeNode();
    krTreeNode(const krTreeNode&) = delete;
    krTreeNode& operator=(const krTreeNode&) = delete;

    // Every tree element answers true.
    virtual bool IsTreeNode() const { return true; }
    // Empties the child list without deleting the children.
    virtual void ClearChildren();

    // Appends a child pointer at the end of the list.
    void AddChild(krTreeNode* child);
    // Removes every occurrence of the child pointer.
    void RemoveChild(krTreeNode* child);

    const ChildList& GetChildren() const { return m_Children; }
    krTreeNode* GetParent() const { return m_pParent; }
    void SetParent(krTreeNode* parent) { m_pParent = parent; }

protected:
    ChildList m_Children;
    krTreeNode* m_pParent = nullptr;
};

class krTree {
public:
    using Map = std::map<std::int32_t, krTreeNode*, std::less<std::int32_t>,
                         krMemSTLAllocator<std::pair<const std::int32_t, krTreeNode*>, krMEM_SLOT_TREE>>;

    krTree() = default;
    // Deletes every object still registered.
    virtual ~krTree();
    krTree(const krTree&) = delete;
    krTree& operator=(const krTree&) = delete;

    // Registers an object allocated with krNEW and takes ownership of it. The
    // id is (kind x 65536) + serial in 32 bits, the serial counting this
    // registration (the first object gets serial 1; only the low 16 bits of
    // the kind count). An id that is already held (possible once 65536
    // registrations have passed) is never reused: the serial moves on to the
    // next free id and the clash is reported. With a parent, the object is
    // appended to the parent's children and its parent pointer set.
    // -1 for a null object (nothing changes).
    std::int32_t Add(krTreeNode* parent, krTreeNode* object, int kind);
    // The object of an id, or null. A lookup adds nothing to the registry.
    krTreeNode* Get(std::int32_t id) const;
    // Drops the id's entry without deleting its object, which the caller then
    // owns; the object, or null for an id not held.
    krTreeNode* Remove(std::int32_t id);
    // Registers an object under an id the caller chose (no parent link);
    // false, with nothing changed, for a null object, the id -1 or an id
    // already held.
    bool Insert(std::int32_t id, krTreeNode* object);
    // Deletes every registered object, highest id first, then empties the
    // registry and starts the serial again at 0.
    void DeleteAll();

    const Map& GetMap() const { return m_Map; }
    std::int32_t GetSerial() const { return static_cast<std::int32_t>(m_Serial); }

private:
    void DeleteObjects();

    Map m_Map;
    std::uint32_t m_Serial = 0;
};
