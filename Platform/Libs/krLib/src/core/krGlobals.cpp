#include "core/krGlobals.h"

#include <cstdlib>
#include <new>

#include "Port/fs/PortPath.h"
#include "Port/win32/Win32Date.h"
#include "core/krCRC32.h"
#include "core/krChronoManager.h"
#include "core/krClock.h"
#include "core/krDataPathList.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "core/krString.h"

int g_bShutdown = 0;

namespace {
// Both are constant-initialised (zero), so they are valid whichever unit's
// static initialisation runs first.
int s_InitCount = 0;
alignas(krGlobals) unsigned char s_Storage[sizeof(krGlobals)];
krGlobals* s_pGlobals = nullptr;

const char* const kBuildType = "RELEASE";
const char* const kVersionText = "21Fev2002";
} // namespace

void krGlobalsDeleteObject(void* block, const char* file, int line)
{
    if (g_pMem)
        g_pMem->Free(block, krMEM_OBJECT, file, line);
}

void krGlobals::TrimErrorLog(const char* path)
{
    if (port::fs::Size(path) > static_cast<long long>(kErrorLogLimit))
        port::fs::Delete(path);
}

krGlobals::krGlobals()
{
    // 1. The scratch strings and the clock pointers start empty (members).
    // 2. The error registry with the core message kinds.
    m_pErrorRegistry = new (std::nothrow) krErrorRegistry;
    if (m_pErrorRegistry)
        krRegisterCoreErrorKinds(m_pErrorRegistry);
    // 3. The memory manager (plain new: it cannot allocate through itself).
    m_pMem = new (std::nothrow) krMem;

    // 4. Trim the old error log.
    port::SYSTEMTIME now{};
    port::GetLocalTime(&now);
    TrimErrorLog("ErrorLog.txt");

    // 5. The start banner, on the silent kind.
    krREPORT(krERR_ASSERT_SILENT,
             "\n\n**************************************************\nStart : %s version %s , "
             "%02d/%02d %02d:%02d:%02d\n**************************************************",
             kBuildType, kVersionText, now.wDay, now.wMonth, now.wHour, now.wMinute, now.wSecond);

    // 6. The destroy list, from the C heap.
    m_pDestroyList = static_cast<DestroyEntry*>(std::calloc(kInitialDestroyCapacity, sizeof(DestroyEntry)));
    m_DestroyCapacity = m_pDestroyList ? kInitialDestroyCapacity : 0;
    m_DestroyCount = 0;

    // 7.
    g_bShutdown = 0;

    // 8. The CRC-32 table.
    krBuildCRC32Table(krCRC32_POLYNOMIAL);

    // 9. The data-path and archive lists, and the INI parser's scratch strings.
    if (g_pMem) {
        m_pIniKey = krNEW(krMEM_SLOT_DEFAULT, krString);
        m_pIniValue = krNEW(krMEM_SLOT_DEFAULT, krString);
        m_pDataPaths = krNEW(krMEM_SLOT_DEFAULT, krDataPathList);
        krDataPathList::SetCurrent(m_pDataPaths);
        m_pArchives = krNEW(krMEM_SLOT_DEFAULT, krStringList);
    }
}

void krGlobals::PushDestroyEntry(void* object, Deleter deleter)
{
    if (m_DestroyCount >= m_DestroyCapacity) {
        // Only reached when an earlier growth failed: keep the list intact.
        krREPORT(krERR_FAILED, "destroy list full: object %p will not be destroyed at exit", object);
        return;
    }
    m_pDestroyList[m_DestroyCount].m_pObject = object;
    m_pDestroyList[m_DestroyCount].m_pDeleter = deleter;
    ++m_DestroyCount;
    if (m_DestroyCount >= m_DestroyCapacity - 1) {
        // The list always keeps one free entry; a failed growth keeps the old
        // array and its entries.
        int capacity = m_DestroyCapacity * 2;
        void* grown = std::realloc(m_pDestroyList, static_cast<std::size_t>(capacity) * sizeof(DestroyEntry));
        if (!grown) {
            krREPORT(krERR_FAILED, "destroy list: out of memory growing to %d entries", capacity);
            return;
        }
        m_pDestroyList = static_cast<DestroyEntry*>(grown);
        for (int i = m_DestroyCapacity; i < capacity; ++i)
            m_pDestroyList[i] = DestroyEntry{nullptr, nullptr};
        m_DestroyCapacity = capacity;
    }
}

void krGlobals::UnwindDestroyList()
{
    for (int i = m_DestroyCount - 1; i >= 0; --i) {
        DestroyEntry entry = m_pDestroyList[i];
        m_pDestroyList[i] = DestroyEntry{nullptr, nullptr};
        if (entry.m_pObject && entry.m_pDeleter)
            entry.m_pDeleter(entry.m_pObject);
    }
    m_DestroyCount = 0;
}

void krGlobals::InitChrono()
{
    if (!m_pClock)
        m_pClock = new (std::nothrow) krClockQPC;
    if (!m_pChronoManager)
        m_pChronoManager = new (std::nothrow) krChronoManager;
}

krGlobals::~krGlobals()
{
    // 1. The scratch strings.
    if (m_pIniKey)
        m_pIniKey->Clear();
    if (m_pIniValue)
        m_pIniValue->Clear();
    krDELETE(m_pIniKey);
    krDELETE(m_pIniValue);
    m_pIniKey = m_pIniValue = nullptr;

    // 2. The destroy list, last pushed first.
    if (m_pDestroyList)
        UnwindDestroyList();

    // 3. The data-path and archive lists.
    if (krDataPathList::GetCurrent() == m_pDataPaths)
        krDataPathList::SetCurrent(nullptr);
    krDELETE(m_pDataPaths);
    krDELETE(m_pArchives);
    m_pDataPaths = nullptr;
    m_pArchives = nullptr;

    // 4. The clock and the chrono manager (its records go back to the memory
    // manager, so before it).
    delete m_pClock;
    delete m_pChronoManager;
    m_pClock = nullptr;
    m_pChronoManager = nullptr;

    // 5. The destroy-list array.
    std::free(m_pDestroyList);
    m_pDestroyList = nullptr;
    m_DestroyCapacity = 0;

    // 6. The memory manager: usage report, banner and leak report. Nothing may
    // allocate after this.
    delete m_pMem;
    m_pMem = nullptr;

    // 7. The error registry.
    delete m_pErrorRegistry;
    m_pErrorRegistry = nullptr;

    // 8.
    g_bShutdown = 1;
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
