#include "core/krGlobals.h"

#include <new>

#include "core/krErrorRegistry.h"
#include "core/krMem.h"

namespace {
// Both are constant-initialised (zero), so they are valid whichever unit's
// static initialisation runs first.
int s_InitCount = 0;
alignas(krGlobals) unsigned char s_Storage[sizeof(krGlobals)];
krGlobals* s_pGlobals = nullptr;
} // namespace

krGlobals::krGlobals()
{
    m_pErrorRegistry = new (std::nothrow) krErrorRegistry;
    if (m_pErrorRegistry)
        krRegisterCoreErrorKinds(m_pErrorRegistry);
    m_pMem = new (std::nothrow) krMem;
}

krGlobals::~krGlobals()
{
    // The memory manager reports and leaves g_pMem clear; nothing may
    // allocate after this.
    delete m_pMem;
    m_pMem = nullptr;
    delete m_pErrorRegistry;
    m_pErrorRegistry = nullptr;
}

krGlobals* krGlobals::Get() { return s_pGlobals; }

krGlobalsInit::krGlobalsInit()
{
    if (s_InitCount++ == 0)
        s_pGlobals = new (s_Storage) krGlobals;
}

krGlobalsInit::~krGlobalsInit()
{
    if (--s_InitCount == 0) {
        s_pGlobals->~krGlobals();
        s_pGlobals = nullptr;
    }
}
