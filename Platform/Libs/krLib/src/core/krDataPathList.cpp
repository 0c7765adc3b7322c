#include "core/krDataPathList.h"

krDataPathList* krDataPathList::s_pCurrent = nullptr;

krDataPathList::~krDataPathList()
{
    // A list that is going away is no longer searched.
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}
