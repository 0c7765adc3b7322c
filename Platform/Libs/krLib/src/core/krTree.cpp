#include "core/krTree.h"

#include "core/krErrorRegistry.h"

krTreeNode::~krTreeNode() { m_Children.clear(); }

void krTreeNode::ClearChildren() { m_Children.clear(); }

void krTreeNode::AddChild(krTreeNode* child) { m_Children.push_back(child); }

void krTreeNode::RemoveChild(krTreeNode* child) { m_Children.remove(child); }

krTree::~krTree() { DeleteObjects(); }

std::int32_t krTree::Add(krTreeNode* parent, krTreeNode* object, int kind)
{
    if (!object)
        return -1;
    const std::uint32_t high = (static_cast<std::uint32_t>(kind) & 0xFFFFu) << 16;
    std::int32_t id = 0;
    // Each id that is taken (or that would read as the failure value -1)
    // moves the serial on; the registry holds finitely many objects, so the
    // search ends within its size plus two steps.
    for (;;) {
        ++m_Serial;
        id = static_cast<std::int32_t>(high + m_Serial);
        if (id != -1 && m_Map.find(id) == m_Map.end())
            break;
        krREPORT(krERR_WARNING, "krTree::Add : id %d is already taken, the next free one is used", id);
    }
    m_Map[id] = object;
    if (parent) {
        parent->AddChild(object);
        object->SetParent(parent);
    }
    return id;
}

krTreeNode* krTree::Get(std::int32_t id) const
{
    auto it = m_Map.find(id);
    return it == m_Map.end() ? nullptr : it->second;
}

krTreeNode* krTree::Remove(std::int32_t id)
{
    auto it = m_Map.find(id);
    if (it == m_Map.end())
        return nullptr;
    krTreeNode* object = it->second;
    m_Map.erase(it);
    return object;
}

bool krTree::Insert(std::int32_t id, krTreeNode* object)
{
    return object && id != -1 && m_Map.emplace(id, object).second;
}

void krTree::DeleteAll()
{
    DeleteObjects();
    m_Map.clear();
    m_Serial = 0;
}

void krTree::DeleteObjects()
{
    // Highest id first: children registered after their parent with the same
    // kind go before it. Each entry is cleared before its object goes, so a
    // destructor that looks objects up finds no freed one.
    for (auto it = m_Map.rbegin(); it != m_Map.rend(); ++it) {
        krTreeNode* object = it->second;
        it->second = nullptr;
        krDELETE(object);
    }
}
