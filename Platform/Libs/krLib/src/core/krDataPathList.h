// The data-path list: directories searched, in the order they were added,
// for a data file that cannot be found under its own name. The engine
// globals hold the list (filled by the krDataLibPath command) and make it
// the one the file layer searches.
#pragma once
#include "core/krString.h"

class krDataPathList : public krStringList {
public:
    krDataPathList() = default;
    ~krDataPathList() override;

    bool AddPath(const char* directory) { return Add(directory); }
    int Count() const { return size(); }
    // Null for an index outside the list.
    const char* Get(int index) const { return (index >= 0 && index < size()) ? (*this)[index].GetText() : nullptr; }
    void Clear() { clear(); }

    // The list searched by krFileFunc::FindDataFile (null: no data paths).
    static krDataPathList* GetCurrent() { return s_pCurrent; }
    static void SetCurrent(krDataPathList* list) { s_pCurrent = list; }

private:
    static krDataPathList* s_pCurrent;
};
