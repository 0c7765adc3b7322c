// What food sources and buildings book with the park's finances: food bought
// and admission income. The park's finances (spFinance) implement it; the
// actors and attractions below the park reach them only through this, by a
// pointer the park gives each building and attraction it adds (an
// attraction hands it on to the food sources of its elements).
#pragma once
#include <cstdint>

class spFinanceInterface {
public:
    virtual ~spFinanceInterface() = default;
    virtual void PayFood(std::int32_t amount) = 0;
    virtual void EarnFromBuilding(std::int32_t amount, std::int32_t category) = 0;
};
