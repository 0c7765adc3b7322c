// A set of actions handed to a show or fence behaviour: two values, a flag
// and the action records in order.
#pragma once
#include <cstdint>

#include "APPLI/Src/GameData/pwdArray.h"

class pwdActionRecord;
class pwdDesignDataBase;
class krStringList;

class pwdActionSet {
public:
    // Sets the values and resolves the names through the database's action
    // name map, in order. A name without a record is reported and left out.
    // The flag becomes 1 when any action found has its set flag equal to 1.
    void Build(std::int32_t valueA, std::int32_t valueB, const char* const* names, int count,
               const pwdDesignDataBase& base);
    void Build(std::int32_t valueA, std::int32_t valueB, const krStringList& names, const pwdDesignDataBase& base);

    int GetCount() const { return m_Actions.size(); }
    pwdActionRecord* GetAction(int index) const { return m_Actions[index]; }

    std::int32_t m_ValueA = 0;
    std::int32_t m_ValueB = 0;
    std::uint8_t m_Flag = 0;
    pwdArray<pwdActionRecord*> m_Actions;
};
