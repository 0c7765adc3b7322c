/*
 * Keeps a map from names to resident handles, with default names made from the class name and a
 * number. Lookup by name uses the hash, while lookup by handle walks the whole map, so GetName,
 * SetName and RemoveName cost time in proportion to the number of names. The constructor publishes
 * the object in g_pNameCtrl.
 */
#include "krResident/src/wdNameCtrl.h"

#include "core/krErrorRegistry.h"
#include "krResident/src/rsResident.h"

wdNameCtrl* g_pNameCtrl = nullptr;

namespace {

constexpr std::size_t kInitialNames = 100;

char LowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

std::size_t wdNoCaseHash::operator()(const krString& key) const
{
    // Letters A to Z are folded first, so "AB" and "ab" both give 160: 97 * 2 = 194, then 194 ^
    // 98. The signed cast makes bytes above 127 hash alike whether or not char is signed.
    std::uint32_t h = 0;
    const char* text = key.GetText();
    for (int i = 0; i < key.GetLength(); ++i)
        h = (h * 2) ^
            static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(LowerCase(text[i]))));
    return h;
}

wdNameCtrl::wdNameCtrl()
{
    m_Names.reserve(kInitialNames);
    g_pNameCtrl = this;
}

wdNameCtrl::~wdNameCtrl()
{
    if (g_pNameCtrl == this)
        g_pNameCtrl = nullptr;
}

wdNameCtrl::NameMap::iterator wdNameCtrl::FindHandle(const rsResidentID& handle)
{
    for (auto it = m_Names.begin(); it != m_Names.end(); ++it)
        if (it->second == handle)
            return it;
    return m_Names.end();
}

wdNameCtrl::NameMap::const_iterator wdNameCtrl::FindHandle(const rsResidentID& handle) const
{
    for (auto it = m_Names.begin(); it != m_Names.end(); ++it)
        if (it->second == handle)
            return it;
    return m_Names.end();
}

void wdNameCtrl::AddDefaultName(const rsResidentID& handle)
{
    const rsResident* resident = handle.Get();
    if (!resident)
        return;
    krString name;
    // Takes the lowest free number: with 0 and 1 in use the name ends in 2, and a number freed by
    // a removal is used again. The name is rebuilt in each round, or the digits would pile up.
    for (std::uint32_t n = 0;; ++n) {
        name.Assign(resident->GetClassName());
        name.AppendValue(static_cast<std::int32_t>(n), "%u");
        if (m_Names.find(name) == m_Names.end())
            break;
    }
    m_Names.emplace(std::move(name), handle);
}

krString wdNameCtrl::GetName(const rsResidentID& handle) const
{
    auto it = FindHandle(handle);
    if (it == m_Names.end()) {
        krREPORT(krERR_WARNING, "ID inconnu dans wdNameCtrl::GetName");
        return krString();
    }
    return it->first;
}

bool wdNameCtrl::SetName(const rsResidentID& source, const krString& newName)
{
    // The handle or the name may live in the entry that goes: keep copies.
    const rsResidentID handle(source);
    const krString name(newName);
    auto it = FindHandle(handle);
    if (it == m_Names.end()) {
        krREPORT(krERR_WARNING, "ID inconnu dans wdNameCtrl::SetName");
        return false;
    }
    // The old entry goes first, so a rename that changes just the letter case is stored in its new
    // spelling. If another resident has the name, its entry is handed to this handle and that
    // resident loses the name.
    m_Names.erase(it);
    auto found = m_Names.find(name);
    if (found == m_Names.end())
        m_Names.emplace(name, handle);
    else
        found->second = handle;
    return true;
}

void wdNameCtrl::RemoveName(const rsResidentID& source)
{
    const rsResidentID handle(source);
    auto it = FindHandle(handle);
    if (it != m_Names.end())
        m_Names.erase(it);
}

rsResidentID wdNameCtrl::FindByName(const krString& name) const
{
    auto it = m_Names.find(name);
    // An unknown name gives the default handle, which is the root, so callers cannot tell the two
    // apart by the result.
    return it == m_Names.end() ? rsResidentID() : it->second;
}
