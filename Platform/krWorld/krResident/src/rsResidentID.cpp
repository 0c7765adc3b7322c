/*
 * Makes each handle a counted reference to a registry id: construction adds a reference,
 * destruction releases it and assignment moves it. Each registry call is preceded by an IsAlive
 * test, so handles may outlive the registry. Only the id is stored, and Get looks the object up
 * anew each time.
 */
#include "krResident/src/rsResidentID.h"

#include "krResident/src/wdResidentCtrl.h"

rsResidentID::rsResidentID(std::int32_t id) : m_ID(id)
{
    if (wdResidentCtrl::IsAlive())
        g_pResidentCtrl->AddRef(m_ID);
}

rsResidentID::rsResidentID(const rsResidentID& other) : m_ID(other.m_ID)
{
    if (wdResidentCtrl::IsAlive())
        g_pResidentCtrl->AddRef(m_ID);
}

rsResidentID& rsResidentID::operator=(const rsResidentID& other)
{
    // Equal ids need no change of count. Going on would release before adding, which could drop
    // the last reference for a moment.
    if (this == &other || m_ID == other.m_ID)
        return *this;
    if (wdResidentCtrl::IsAlive()) {
        g_pResidentCtrl->Release(m_ID);
        g_pResidentCtrl->AddRef(other.m_ID);
    }
    m_ID = other.m_ID;
    return *this;
}

rsResidentID::~rsResidentID()
{
    if (wdResidentCtrl::IsAlive())
        g_pResidentCtrl->Release(m_ID);
}

void rsResidentID::CreateResident(std::int32_t classID)
{
    const std::int32_t id = wdResidentCtrl::IsAlive() ? g_pResidentCtrl->Create(classID) : -1;
    *this = rsResidentID(id);
}

void rsResidentID::Destroy() const
{
    // Only asks for later destruction; the handle keeps its id and its reference.
    if (wdResidentCtrl::IsAlive())
        g_pResidentCtrl->DestroyLater(m_ID);
}

rsResident* rsResidentID::Get() const { return wdResidentCtrl::IsAlive() ? g_pResidentCtrl->Get(m_ID) : nullptr; }

bool rsResidentIDList::AddUnique(const rsResidentID& handle)
{
    for (const rsResidentID& h : *this)
        if (h == handle)
            return false;
    push_back(handle);
    return true;
}

bool rsResidentIDList::Remove(const rsResidentID& handle)
{
    for (auto it = begin(); it != end(); ++it) {
        if (*it == handle) {
            // erase invalidates the iterator, so the loop must be left at once. The remaining
            // handles keep their order.
            erase(it);
            return true;
        }
    }
    return false;
}
