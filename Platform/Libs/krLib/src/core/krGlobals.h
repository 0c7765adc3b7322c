// The engine's one global object: it creates the error registry and the
// memory manager before any static object that allocates or reports, and
// takes them down after all of them.
#pragma once

class krErrorRegistry;
class krMem;

class krGlobals {
public:
    // In this order: the error registry with the core message kinds, then the
    // memory manager.
    krGlobals();
    // In reverse: the memory manager (usage report, banner and leak report),
    // then the error registry last, so the leak report is still delivered.
    ~krGlobals();
    krGlobals(const krGlobals&) = delete;
    krGlobals& operator=(const krGlobals&) = delete;

    // The engine globals; null before static initialisation reaches them and
    // after the process's exit handling has taken them down.
    static krGlobals* Get();

    krErrorRegistry* GetErrorRegistry() const { return m_pErrorRegistry; }
    krMem* GetMem() const { return m_pMem; }

private:
    krErrorRegistry* m_pErrorRegistry = nullptr;
    krMem* m_pMem = nullptr;
};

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
