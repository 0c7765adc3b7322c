// The action designs the planners read, converted once from the design
// database's action records: one array per action set handed to the
// attraction behaviours (the general and attack sets, each feature's set).
//
// Record fields to design fields: action values 1 to 3 are the base score,
// the item kind and the trigger type; value 4 the fence percent; values 5 to
// 8 the penalty percent, the penalty duration, the time limit (seconds) and
// the reach rule; the eight values the percents of show types 0 to 7; flag 3
// the feeding flag, flag 2 the notify-element flag, the set flag the
// automatic flag; value 9 the roll's random range; list A the requirements
// {value, attribute, sense}, list B the reach {cells x 10, -, -} in its first
// entry, list C the modifiers {value, need}, list D the roll attributes
// {weight, attribute}. Each step is an outcome: value 1 threshold, the
// integers its action codes, value 2 the display record, the name, the
// items its effects {value, duration seconds, attribute}, value 3 the effect
// kind, value 4 the show notification, value 10 the penalty percent (0 is
// 100) and value 11 the penalty duration. Entries beyond a design's room
// are dropped.
#pragma once
#include <cstdint>
#include <vector>

#include "AI/Src/ParkBehavior/apActionDesign.h"
#include "AI/Src/ShowBehavior/asActionSource.h"
#include "core/krMemSTL.h"

class pwdActionRecord;
class pwdActionSet;

class apActionDesignTable {
public:
    apActionDesignTable() = default;
    ~apActionDesignTable();
    apActionDesignTable(const apActionDesignTable&) = delete;
    apActionDesignTable& operator=(const apActionDesignTable&) = delete;

    // The source for the set: converted on first use, then shared (the set
    // must stay unchanged while the table lives).
    asActionSource Get(const pwdActionSet& set);
    void Clear();

    static void Convert(const pwdActionRecord& record, apActionDesign& design);

private:
    struct Entry {
        const pwdActionSet* m_pSet = nullptr;
        apActionDesign* m_pDesigns = nullptr;
        std::int32_t m_Count = 0;
    };
    std::vector<Entry, krMemSTLAllocator<Entry>> m_Entries;
};
