/*
 * Turns the bytes of an action table file into saActionTable records. saLoadActionTables fetches
 * the whole file and passes it to saReadActionTables, which reads the count and then the tables
 * one after the other through ReadTable. Durations are checked and their inverses computed before
 * a table joins the list. Both functions clear the list first, so after a failed call it holds at
 * most the tables completed in that call.
 */
#include "SIMU/Src/SimuActor/saActionTable.h"

#include <cmath>

#include "APPLI/Src/GameData/pwdDesignFile.h"
#include "core/krBinaryReader.h"
#include "core/krErrorRegistry.h"

// Indexed by action code; the categories follow from index 51.
const char* const g_ActionNames[saACTION_COUNT + saACTION_CATEGORY_COUNT] = {
    "Neutral",        "Walk",        "Run",           "SwingL",        "SwingR",         "UTurn",
    "Backward",       "WalkDizzy",   "BowlAttack",    "HeadAttackLow", "HeadAttackHigh", "HeadAttackMiddle",
    "HeadChargeOK",   "HandAttack",  "FeetAttack",    "TailAttack",    "Trample",        "HeadChargeFail",
    "TakeaBlowFront", "TakeABlowL",  "TakeABlowR",    "Collapse",      "SideStepL",      "SideStepR",
    "Backstep",       "Scream",      "Winner",        "Chew",          "Wakeup",         "LieDown",
    "Sleep",          "WaitScratch", "WaitSweep",     "WaitFight",     "WaitHappy",      "WaitSad",
    "Fart",           "LJumpOK",     "CrashDownWall", "Sniff",         "TakeAWall",      "FallInTrapp",
    "Stamina",        "QuadPower",   "Invincibility", "Armor",         "GetOut",         "SommerSault",
    "SuperAttack",    "Dance",       "Slip",          "MISC",          "EXPLO",          "RUNAW",
    "SLEEP",          "D_ATT",       "O_ATT",
};

namespace {

bool ReadFloats(krBinaryReader& reader, float* values, int n)
{
    // Stops at the first short read, with the earlier values already stored.
    for (int i = 0; i < n; ++i)
        if (!reader.ReadFloat(values[i]))
            return false;
    return true;
}

bool ReadTable(krBinaryReader& reader, saActionTable& table)
{
    // The file holds h2 first, then h0 and h1.
    if (!reader.ReadInt32(table.m_Header[2]) || !reader.ReadInt32(table.m_Header[0]) ||
        !reader.ReadInt32(table.m_Header[1]))
        return false;
    // File order from here: moves, energy, needs, durations, which isn't the struct's order. The 3
    // header integers and 51 x (2 + 1 + 5 + 1) floats make 12 + 1836 = 1848 bytes,
    // saACTION_TABLE_FILE_BYTES.
    for (saActionMove& move : table.m_Move)
        if (!reader.ReadFloat(move.m_Forward) || !reader.ReadFloat(move.m_Side))
            return false;
    if (!ReadFloats(reader, table.m_Energy, saACTION_COUNT))
        return false;
    for (auto& needs : table.m_Needs)
        if (!ReadFloats(reader, needs, 5))
            return false;
    return ReadFloats(reader, table.m_Duration, saACTION_COUNT);
}

} // namespace

bool saReadActionTables(const void* data, std::size_t size, const char* name, saActionTableList& tables)
{
    tables.clear();
    krBinaryReader reader(data, size, name);
    std::int32_t count = 0;
    if (!reader.ReadCount(count, saMAX_ACTION_TABLES, saACTION_TABLE_FILE_BYTES))
        return false;
    tables.reserve(static_cast<std::size_t>(count));
    for (std::int32_t k = 0; k < count; ++k) {
        // Filled as a local, so a table cut short is dropped whole.
        saActionTable table;
        if (!ReadTable(reader, table))
            return false;
        for (int a = 0; a < saACTION_COUNT; ++a) {
            // The negated comparison also catches NaN, which fails every ordering test; isfinite
            // catches infinity.
            if (!(table.m_Duration[a] > 0.0f) || !std::isfinite(table.m_Duration[a])) {
                krREPORT(krERR_WARNING, "%s: table %d, action %s has duration %g: 1 s used", reader.GetName(), k,
                         g_ActionNames[a], static_cast<double>(table.m_Duration[a]));
                table.m_Duration[a] = 1.0f;
            }
            // A 4 s cycle gives 0.25; a replaced duration gives 1.
            table.m_InvDuration[a] = 1.0f / table.m_Duration[a];
        }
        tables.push_back(table);
    }
    return true;
}

bool saLoadActionTables(const char* path, saActionTableList& tables)
{
    tables.clear();
    pwdArray<std::uint8_t> bytes;
    if (!pwdLoadWholeFile(path, bytes)) {
        krREPORT(krERR_WARNING, "can't open the action tables %s", path);
        return false;
    }
    return saReadActionTables(bytes.begin(), static_cast<std::size_t>(bytes.size()), path, tables);
}
