// The facade through which the game audio plays every sound. Each audio owner
// makes its own engine, initialises it on the main window, loads one or more
// description files into it and updates it once a frame. Without a sound
// device Init leaves the engine uninitialised: LoadDatabase answers false,
// there is no database, and every other call is a harmless no-op, so the game
// runs silent.
#pragma once
#include <cstdint>

#include "Port/win32/Win32Types.h"
#include "core/krClock.h"
#include "sound/ksSoundDatabase.h"
#include "sound/ksWaveFile.h"

class ksSoundEngineHardDx8;
class ksListener;

struct ksSoundEngineSetup {
    port::HWND m_hWindow = nullptr;
    std::int32_t m_InitCOM = 0;
    std::int32_t m_CooperativeLevel = 2; // priority
    ksWaveFormat m_PrimaryFormat{2, 22050, 16};
    std::uint8_t m_bCreateListener = 0;
};

class ksSoundEngine {
public:
    ksSoundEngine();
    ~ksSoundEngine();
    ksSoundEngine(const ksSoundEngine&) = delete;
    ksSoundEngine& operator=(const ksSoundEngine&) = delete;

    void Init(const ksSoundEngineSetup& setup);
    // The first call makes the database from the file; later calls merge the
    // file into it. False before a successful Init or for an unreadable file
    // given to a later call.
    bool LoadDatabase(const char* path);
    void Update();
    bool Play(ksSoundHandle handle);
    // Releases a sound made by the database at once; false for a handle that
    // names no live sound.
    bool Stop(ksSoundHandle handle);

    ksSoundDatabase* GetDatabase() const { return m_pDatabase; }
    bool IsInitialised() const { return m_bInitialised; }
    ksSoundEngineHardDx8* GetDevice() const { return m_pDevice; }
    // Milliseconds between the last two updates.
    std::int32_t GetElapsed() const { return m_Elapsed; }
    // The clock updates read (the engine clock when the globals have one).
    // Tests drive the start delays with a clock of their own.
    void SetClock(krClock* clock);

private:
    bool m_bInitialised = false;
    ksSoundEngineHardDx8* m_pDevice = nullptr;
    ksSoundDatabase* m_pDatabase = nullptr;
    std::int64_t m_LastUpdateTime = 0;
    std::int32_t m_Elapsed = 0;
    krClock* m_pClock = nullptr;
    krClockQPC m_OwnClock;
};

// The process-wide sound state: the current engine and the one listener.
class ksSoundInternalCtrl {
public:
    static ksSoundEngine* GetEngine();
    static void SetEngine(ksSoundEngine* engine);
    // A new listener, initialised (the previous one is destroyed).
    static ksListener* CreateListener();
    // The listener, made and initialised on first use.
    static ksListener* GetListener();
    static void DestroyListener();
};
