#include "krResident/src/wdResidentCtrl.h"

#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "krResident/src/rsResident.h"
#include "krResident/src/wdNameCtrl.h"
#include "krResident/src/wdPrototype.h"

wdResidentCtrl* g_pResidentCtrl = nullptr;
int wdResidentCtrl::s_State = wdResidentCtrl::kStateNone;
std::int32_t wdResidentCtrl::s_NextID = 0;

namespace {

constexpr std::size_t kInitialEntries = 100;

} // namespace

wdResidentCtrl::wdResidentCtrl()
{
    m_Entries.reserve(kInitialEntries);
    m_pEmptyChildren = krNEW(krMEM_SLOT_DEFAULT, rsResidentIDList);
    g_pResidentCtrl = this;
    s_State = kStateAlive;
}

wdResidentCtrl::~wdResidentCtrl()
{
    // 1. The live handles go while the counts can still be touched.
    m_Live.clear();

    // 2. Every resident still held, without Unregister. The pointers are
    // taken out first: a destructor may still release handles into the map.
    std::vector<rsResident*, krMemSTLAllocator<rsResident*>> residents;
    residents.reserve(m_Entries.size());
    for (auto& [id, entry] : m_Entries) {
        if (entry.m_pResident) {
            residents.push_back(entry.m_pResident);
            entry.m_pResident = nullptr;
        }
    }
    for (rsResident* resident : residents)
        krDELETE(resident);

    // 3. From here on handles touch nothing.
    s_State = kStateGone;
    if (g_pResidentCtrl == this)
        g_pResidentCtrl = nullptr;

    // 4. The shared empty child list; the containers follow with the members.
    krDELETE(m_pEmptyChildren);
    m_pEmptyChildren = nullptr;
}

bool wdResidentCtrl::IsAlive() { return s_State == kStateAlive && g_pResidentCtrl; }

bool wdResidentCtrl::RestartIDs()
{
    if (s_State == kStateAlive)
        return false;
    s_NextID = 0;
    return true;
}

const rsResidentIDList& wdResidentCtrl::GetEmptyChildList()
{
    static const rsResidentIDList s_None;
    return IsAlive() && g_pResidentCtrl->m_pEmptyChildren ? *g_pResidentCtrl->m_pEmptyChildren : s_None;
}

void wdResidentCtrl::Enter(rsResident* resident, std::int32_t id)
{
    m_Entries[id] = wdResidentEntry{id, 0, resident};
    m_Live.push_back(rsResidentID(id));
}

wdResidentEntry* wdResidentCtrl::Find(std::int32_t id)
{
    auto it = m_Entries.find(id);
    return it == m_Entries.end() ? nullptr : &it->second;
}

void wdResidentCtrl::CreateWorld()
{
    krREPORT(krERR_WARNING, "Creer l'objet 0");
    if (Find(0)) {
        krREPORT(krERR_WARNING, "The world's root exists already in wdResidentCtrl::CreateWorld");
        return;
    }
    rsResident* tree = g_pPrototype ? g_pPrototype->FindByName("rs3DTree") : nullptr;
    rsResident* prototype = tree ? g_pPrototype->FindByClassID(tree->GetClassID()) : nullptr;
    rsResident* root = prototype ? prototype->CreateInstance() : nullptr;
    if (!root) {
        krREPORT(krERR_FAILED, "No rs3DTree prototype: the world has no root");
        return;
    }
    // The root is the first resident of a run; it keeps id 0 even when a
    // registry of an earlier world numbered residents before it.
    if (s_NextID == 0)
        ++s_NextID;
    Enter(root, 0);
    if (g_pNameCtrl) {
        const rsResidentID handle(0);
        g_pNameCtrl->AddDefaultName(handle);
        root->SetID(0);
        g_pNameCtrl->SetName(handle, krString("World"));
    } else {
        root->SetID(0);
    }
}

std::int32_t wdResidentCtrl::Create(std::int32_t classID)
{
    rsResident* prototype = g_pPrototype ? g_pPrototype->FindByClassID(classID) : nullptr;
    rsResident* resident = prototype ? prototype->CreateInstance() : nullptr;
    if (!resident) {
        krREPORT(krERR_WARNING, "No prototype of class %d in wdResidentCtrl::Create", classID);
        return -1;
    }
    const std::int32_t id = s_NextID++;
    Enter(resident, id);
    if (g_pNameCtrl)
        g_pNameCtrl->AddDefaultName(rsResidentID(id));
    resident->SetID(id);
    return id;
}

std::int32_t wdResidentCtrl::Register(rsResident* resident)
{
    const std::int32_t id = s_NextID++;
    Enter(resident, id);
    return id;
}

rsResident* wdResidentCtrl::Get(std::int32_t id) const
{
    auto it = m_Entries.find(id);
    return it == m_Entries.end() ? nullptr : it->second.m_pResident;
}

void wdResidentCtrl::AddRef(std::int32_t id)
{
    if (id == 0)
        return;
    if (wdResidentEntry* entry = Find(id))
        ++entry->m_RefCount;
}

void wdResidentCtrl::Release(std::int32_t id)
{
    if (id == 0)
        return;
    if (wdResidentEntry* entry = Find(id))
        --entry->m_RefCount;
}

std::int32_t wdResidentCtrl::GetRefCount(std::int32_t id) const
{
    auto it = m_Entries.find(id);
    return it == m_Entries.end() ? -1 : it->second.m_RefCount;
}

void wdResidentCtrl::DestroyLater(std::int32_t id) { m_DestroyQueue.push_back(id); }

void wdResidentCtrl::FlushDestroyed()
{
    // Read by index: Unregister and destructors may queue more ids, which
    // this flush takes too.
    for (std::size_t i = 0; i < m_DestroyQueue.size(); ++i) {
        const std::int32_t id = m_DestroyQueue[i];
        bool deleteResident = true;
        if (rsResident* resident = Get(id))
            deleteResident = resident->Unregister();
        Destroy(id, deleteResident);
    }
    m_DestroyQueue.clear();
}

void wdResidentCtrl::Destroy(std::int32_t id, bool deleteResident)
{
    auto live = m_Live.begin();
    while (live != m_Live.end() && live->GetID() != id)
        ++live;
    if (live == m_Live.end()) {
        krREPORT(krERR_WARNING, "Destruction d'une ID(%d) inconnue", id);
        return;
    }
    if (deleteResident) {
        // The entry stays while the destructor runs, so the handles it
        // releases still find it; the half-destroyed object is no longer
        // handed out.
        wdResidentEntry* entry = Find(id);
        if (entry && entry->m_pResident) {
            rsResident* resident = entry->m_pResident;
            entry->m_pResident = nullptr;
            krDELETE(resident);
        }
    }
    // A destructor may have changed the live list: look again.
    live = m_Live.begin();
    while (live != m_Live.end() && live->GetID() != id)
        ++live;
    if (live != m_Live.end())
        m_Live.erase(live);
    m_Entries.erase(id);
}
