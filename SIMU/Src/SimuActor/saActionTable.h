// Dinosaur action codes and the per-family action tables of "Actions.bad".
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"

enum saActionCode {
    saACTION_NEUTRAL = 0,
    saACTION_WALK = 1,
    saACTION_RUN = 2,
    saACTION_LJUMPOK = 37,
    saACTION_SOMMERSAULT = 47,
    saACTION_COUNT = 51
};

// Names of the 51 action codes, then the six behaviour categories.
constexpr int saACTION_CATEGORY_COUNT = 6;
extern const char* const g_ActionNames[saACTION_COUNT + saACTION_CATEGORY_COUNT];

// Bytes of one table in the file.
constexpr std::uint32_t saACTION_TABLE_FILE_BYTES = 1848;
// Most tables a file may announce (one per body family).
constexpr std::int32_t saMAX_ACTION_TABLES = 64;

struct saActionMove {
    float m_Forward = 0.0f; // per cycle, percent of the trunk length
    float m_Side = 0.0f;
};

// One body family's table.
struct saActionTable {
    std::int32_t m_Header[3] = {}; // h0, h1, h2
    saActionMove m_Move[saACTION_COUNT];
    float m_Duration[saACTION_COUNT] = {}; // seconds of one cycle
    float m_InvDuration[saACTION_COUNT] = {};
    float m_Energy[saACTION_COUNT] = {};   // spent by one full cycle
    float m_Needs[saACTION_COUNT][5] = {}; // cute, danger, spectacular, conventional, taming
};

using saActionTableList = std::vector<saActionTable, krMemSTLAllocator<saActionTable>>;

// Reads "Actions.bad" (binary, no header): an int32 count, then the tables.
// A missing file leaves the list empty; a count the bytes cannot hold and a
// short file are reported and keep the tables read before. A duration that
// is not a positive finite number is reported and replaced by 1 second, so
// no inverse duration is infinite.
bool saLoadActionTables(const char* path, saActionTableList& tables);
// The same over bytes in memory (the name is used in reports).
bool saReadActionTables(const void* data, std::size_t size, const char* name, saActionTableList& tables);
