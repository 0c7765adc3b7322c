/*
 * Defines the global finance pointer, which starts out null.
 */
#include "SIMU/Src/SimuBase/spFinanceInterface.h"

spFinanceInterface* g_pFinance = nullptr;
