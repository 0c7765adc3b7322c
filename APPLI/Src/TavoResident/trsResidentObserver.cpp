/*
 * Holds the program-wide pointer to the observer list, initially null.
 */
#include "APPLI/Src/TavoResident/trsResidentObserver.h"

trsResidentObserverList* g_pResidentObservers = nullptr;
