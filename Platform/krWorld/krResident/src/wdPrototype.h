// The prototype registry: one prototype resident per class, found by class
// name (without regard to case) or by class id; the registry creates new
// residents through the prototypes' CreateInstance.
#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>

#include "core/krMemSTL.h"
#include "core/krString.h"
#include "krResident/src/wdNameCtrl.h"

class rsResident;

class wdPrototype {
public:
    // Sets g_pPrototype.
    wdPrototype();
    // Deletes every prototype.
    virtual ~wdPrototype();
    wdPrototype(const wdPrototype&) = delete;
    wdPrototype& operator=(const wdPrototype&) = delete;

    // Takes ownership of the prototype and enters it under its class name;
    // it replaces (and deletes) an earlier prototype of the same name.
    void Add(rsResident* prototype);
    // The prototype of a class name, or null.
    rsResident* FindByName(const char* className) const;
    // The first prototype whose class id matches, or null.
    rsResident* FindByClassID(std::int32_t classID) const;
    int GetCount() const { return static_cast<int>(m_Prototypes.size()); }

private:
    using PrototypeMap = std::unordered_map<krString, rsResident*, wdNoCaseHash, wdNoCaseEqual,
                                            krMemSTLAllocator<std::pair<const krString, rsResident*>>>;
    PrototypeMap m_Prototypes;
};

extern wdPrototype* g_pPrototype;
