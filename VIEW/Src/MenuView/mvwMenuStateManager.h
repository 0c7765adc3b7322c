// The menu's page manager: a view-state machine holding the nine pages.
#pragma once
#include <cstdint>

#include "VIEW/Src/BaseView/bvwViewStateManager.h"

class mvwMenuState;
struct mvwMenuContext;

class mvwMenuStateManager {
public:
    mvwMenuStateManager() = default;
    // Deletes every page.
    virtual ~mvwMenuStateManager() = default;
    mvwMenuStateManager(const mvwMenuStateManager&) = delete;
    mvwMenuStateManager& operator=(const mvwMenuStateManager&) = delete;

    // Constructs and files the nine pages, in id order, on the context.
    void AddPages(mvwMenuContext* context);
    // The current page hides while a video plays and shows when it ends.
    void SetVideoRunning(bool running);
    virtual void Update(float realTime) { m_States.Update(realTime); }
    bool SetState(std::int32_t page) { return m_States.SetState(page); }

    mvwMenuState* GetCurrentPage() const;
    mvwMenuState* GetPage(std::int32_t page) const;
    std::int32_t GetCurrentID() const { return m_States.GetCurrentID(); }
    bvwViewStateManager& GetStates() { return m_States; }

private:
    bvwViewStateManager m_States;
};
