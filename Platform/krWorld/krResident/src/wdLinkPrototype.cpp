#include "krResident/src/wdLinkPrototype.h"

#include "core/krMem.h"
#include "krResident/src/lkMatrix.h"

namespace {

struct LinkClass {
    std::int32_t classID;
    const lkLink* prototype;
};

// The prototype links live as long as the process; they hold nothing but
// their defaults, so they need no set-up and no destruction order.
const LinkClass* Find(std::int32_t classID)
{
    static const lkMatrix s_Matrix;
    static const LinkClass s_Classes[] = {{lkMatrix::kClassID, &s_Matrix}};
    for (const LinkClass& entry : s_Classes)
        if (entry.classID == classID)
            return &entry;
    return nullptr;
}

} // namespace

const lkLink* wdLinkPrototype::FindByClassID(std::int32_t classID)
{
    const LinkClass* entry = Find(classID);
    return entry ? entry->prototype : nullptr;
}

const char* wdLinkPrototype::FindName(std::int32_t classID)
{
    const LinkClass* entry = Find(classID);
    return entry ? entry->prototype->GetClassName() : nullptr;
}

lkLink* wdLinkPrototype::CreateLink(std::int32_t classID)
{
    const lkLink* prototype = FindByClassID(classID);
    return prototype ? prototype->CreateInstance() : nullptr;
}
