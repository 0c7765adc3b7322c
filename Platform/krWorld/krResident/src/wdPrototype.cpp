/*
 * Keeps one owned resident per class name in a map whose keys ignore case, and publishes itself
 * through g_pPrototype for code that creates residents.
 */
#include "krResident/src/wdPrototype.h"

#include "core/krMem.h"
#include "krResident/src/rsResident.h"

wdPrototype* g_pPrototype = nullptr;

wdPrototype::wdPrototype()
{
    m_Prototypes.reserve(100);
    g_pPrototype = this;
}

wdPrototype::~wdPrototype()
{
    for (auto& [name, prototype] : m_Prototypes)
        krDELETE(prototype);
    m_Prototypes.clear();
    if (g_pPrototype == this)
        g_pPrototype = nullptr;
}

void wdPrototype::Add(rsResident* prototype)
{
    if (!prototype)
        return;
    krString name(prototype->GetClassName());
    auto it = m_Prototypes.find(name);
    // A pointer already stored under its name takes neither branch, so adding it twice does not
    // delete it.
    if (it == m_Prototypes.end()) {
        m_Prototypes.emplace(std::move(name), prototype);
    } else if (it->second != prototype) {
        krDELETE(it->second);
        it->second = prototype;
    }
}

rsResident* wdPrototype::FindByName(const char* className) const
{
    auto it = m_Prototypes.find(krString(className));
    return it == m_Prototypes.end() ? nullptr : it->second;
}

rsResident* wdPrototype::FindByClassID(std::int32_t classID) const
{
    // Walks the map in its unspecified order, so class ids must be unique for the result to be
    // predictable.
    for (const auto& [name, prototype] : m_Prototypes)
        if (prototype->GetClassID() == classID)
            return prototype;
    return nullptr;
}
