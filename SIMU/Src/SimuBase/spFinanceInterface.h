// What food sources and buildings book through the park's module-wide
// reference: food bought and admission income. The park's finances
// (spFinance) implement it; the actors and attractions below the park reach
// them only through this.
#pragma once
#include <cstdint>

class spFinanceInterface {
public:
    virtual ~spFinanceInterface() = default;
    virtual void PayFood(std::int32_t amount) = 0;
    virtual void EarnFromBuilding(std::int32_t amount, std::int32_t category) = 0;
};

// The finances of the running park, published by the park when it is
// created; food sources pay their food through it. Null without a park.
extern spFinanceInterface* g_pFinance;
