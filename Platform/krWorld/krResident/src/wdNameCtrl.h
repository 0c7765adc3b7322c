// The name registry: every registered resident has one name, unique without
// regard to case, given by default from its class name and changeable by
// the game. Text forms refer to residents by these names.
#pragma once
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>

#include "core/krMemSTL.h"
#include "core/krString.h"
#include "krResident/src/rsResidentID.h"

// Hash and equality of the keys of the world's name maps: the engine's
// string hash over the name folded to lower case, compared without case.
struct wdNoCaseHash {
    std::size_t operator()(const krString& key) const;
};
struct wdNoCaseEqual {
    bool operator()(const krString& a, const krString& b) const { return krString::EqualNoCase(a, b); }
};

class wdNameCtrl {
public:
    // Sets g_pNameCtrl.
    wdNameCtrl();
    virtual ~wdNameCtrl();
    wdNameCtrl(const wdNameCtrl&) = delete;
    wdNameCtrl& operator=(const wdNameCtrl&) = delete;

    // Names the handle's resident after its class followed by the smallest
    // number 0, 1, 2, ... that no entry holds yet.
    void AddDefaultName(const rsResidentID& handle);
    // The name of the handle; empty (reported) when it has none.
    krString GetName(const rsResidentID& handle) const;
    // Gives the handle's resident a new name. A resident that held that name
    // is left without one. False (reported) when the handle has no name.
    bool SetName(const rsResidentID& handle, const krString& name);
    // Removes the handle's name, when it has one.
    void RemoveName(const rsResidentID& handle);
    // The handle registered under the name, without regard to case; the
    // root's handle when nobody holds the name.
    rsResidentID FindByName(const krString& name) const;
    int GetCount() const { return static_cast<int>(m_Names.size()); }

private:
    using NameMap = std::unordered_map<krString, rsResidentID, wdNoCaseHash, wdNoCaseEqual,
                                       krMemSTLAllocator<std::pair<const krString, rsResidentID>>>;
    NameMap::iterator FindHandle(const rsResidentID& handle);
    NameMap::const_iterator FindHandle(const rsResidentID& handle) const;

    NameMap m_Names;
};

extern wdNameCtrl* g_pNameCtrl;
