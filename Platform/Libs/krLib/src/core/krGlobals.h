// The engine's one global object. Built by static initialisation before any
// static object that allocates, reports or registers, it creates the error
// registry, the memory manager, the destroy list, the CRC-32 table and the
// data-path and archive lists; at exit it unwinds the destroy list and takes
// everything down in reverse, ending with the memory report and the registry.
#pragma once
#include <cstddef>

class krErrorRegistry;
class krMem;
class krString;
class krStringList;
class krDataPathList;
class krClock;
class krChronoManager;

// 0 while the engine globals live; 1 once their destruction is complete.
// Destructors of engine handles test it and then skip releasing into tables
// that are already gone.
extern int g_bShutdown;

class krGlobals {
public:
    static constexpr int kInitialDestroyCapacity = 32;
    static constexpr unsigned long kErrorLogLimit = 204800;

    krGlobals();
    ~krGlobals();
    krGlobals(const krGlobals&) = delete;
    krGlobals& operator=(const krGlobals&) = delete;

    // The engine globals; null before static initialisation reaches them and
    // after the process's exit handling has taken them down.
    static krGlobals* Get();

    // Hands a long-lived object to the destroy list: at exit it is destroyed
    // through its (virtual) destructor and freed through the memory manager,
    // in reverse order of pushing. The object must come from krNEW.
    template <class T>
    static T* PushDestroy(T* object)
    {
        return Get() ? Get()->AddToDestroyList(object) : object;
    }
    // The same on this instance of the globals.
    template <class T>
    T* AddToDestroyList(T* object)
    {
        if (object)
            PushDestroyEntry(object, &DestroyAs<T>);
        return object;
    }

    // Creates the global clock and an empty chrono manager (once).
    void InitChrono();

    krErrorRegistry* GetErrorRegistry() const { return m_pErrorRegistry; }
    krMem* GetMem() const { return m_pMem; }
    krString* GetIniKey() const { return m_pIniKey; }
    krString* GetIniValue() const { return m_pIniValue; }
    krDataPathList* GetDataPaths() const { return m_pDataPaths; }
    krStringList* GetArchives() const { return m_pArchives; }
    krClock* GetClock() const { return m_pClock; }
    krChronoManager* GetChronoManager() const { return m_pChronoManager; }
    int GetDestroyCount() const { return m_DestroyCount; }
    int GetDestroyCapacity() const { return m_DestroyCapacity; }

    // Deletes "ErrorLog.txt" of the working directory when it is larger than
    // the limit. Nothing writes that file; it is only trimmed.
    static void TrimErrorLog(const char* path);

    // Unwinds the destroy list now (last pushed first). The destructor does
    // this too; tests use it to check the order.
    void UnwindDestroyList();

private:
    using Deleter = void (*)(void* object);
    struct DestroyEntry {
        void* m_pObject;
        Deleter m_pDeleter;
    };

    template <class T>
    static void DestroyAs(void* object);
    void PushDestroyEntry(void* object, Deleter deleter);

    krString* m_pIniKey = nullptr;
    krString* m_pIniValue = nullptr;
    DestroyEntry* m_pDestroyList = nullptr;
    int m_DestroyCapacity = 0;
    int m_DestroyCount = 0;
    krMem* m_pMem = nullptr;
    krErrorRegistry* m_pErrorRegistry = nullptr;
    krDataPathList* m_pDataPaths = nullptr;
    krStringList* m_pArchives = nullptr;
    krClock* m_pClock = nullptr;
    krChronoManager* m_pChronoManager = nullptr;
};

void krGlobalsDeleteObject(void* block, const char* file, int line);

template <class T>
void krGlobals::DestroyAs(void* object)
{
    T* typed = static_cast<T*>(object);
    void* block = typed;
    if constexpr (__is_polymorphic(T))
        block = dynamic_cast<void*>(typed);
    typed->~T();
    krGlobalsDeleteObject(block, __FILE__, __LINE__);
}

// Every translation unit that includes this header (through the memory
// manager's header, every unit that allocates) holds one of these ahead of
// its own static objects. The first one constructed builds the engine
// globals and the last one destroyed takes them down, so the globals exist
// before any such static object is built and outlive all of them.
struct krGlobalsInit {
    krGlobalsInit();
    ~krGlobalsInit();
};
static krGlobalsInit s_krGlobalsInit;
