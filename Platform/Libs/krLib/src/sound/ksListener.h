// The one 3-D listener of the process, reached through
// ksSoundInternalCtrl::GetListener. Its parameter calls do nothing while it
// is not valid (no initialised engine when it was made).
#pragma once
#include "sound/ksSoundTypes.h"

class ksListenerHardDx8;

class ksListener {
public:
    ksListener() = default;
    ~ksListener();
    ksListener(const ksListener&) = delete;
    ksListener& operator=(const ksListener&) = delete;

    bool Init();
    bool IsValid() const { return m_bValid; }
    void Get3DParams(ksListener3DParams* out);
    void Set3DParams(const ksListener3DParams& params, bool deferred);

private:
    bool m_bValid = false;
    ksListenerHardDx8* m_pHard = nullptr;
};
