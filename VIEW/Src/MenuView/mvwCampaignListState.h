// What the two pages listing the campaigns (the campaign choice and the
// cinematics) share: a list with a line per campaign, a start button that
// is enabled while a line is chosen, and a cancel button.
#pragma once
#include <cstdint>

#include "VIEW/Src/MenuView/mvwMenuState.h"

class snoCampaign;
class snoCampaignDataBase;

class mvwCampaignListState : public mvwMenuState {
public:
    int GetSelection() const { return m_Selected; }

protected:
    // The page widget, its list and its start and cancel buttons by name,
    // bound to the page's handlers.
    struct Widgets {
        const char* m_pPage;
        const char* m_pList;
        const char* m_pStart;
        const char* m_pCancel;
    };
    mvwCampaignListState(std::int32_t page, const char* name, mvwMenuContext* context, const Widgets& widgets,
                         void (*onButtonUp)(koWidget*, int, koWidgetInput*),
                         void (*onListEvent)(koWidget*, int, koEventArg, koEventArg, koEventArg, koEventArg));
    ~mvwCampaignListState() override;

    // The context's campaigns, null when there are none.
    const snoCampaignDataBase* Campaigns() const;
    // Enters the page with its background, nothing chosen, and the list
    // filled with a button line per campaign showing lineText's text.
    void EnterWithLines(const char* background, const krStringW* (*lineText)(const snoCampaign& campaign));
    // A line chosen in the list: a negative line, or the chosen line again,
    // unselects; a line without an enabled button, or one that "known" says
    // is no campaign, is refused (its button set back to normal). True when
    // the line is taken: it is then the selection and start is enabled.
    bool SelectListLine(int line, bool known);

    koWidgetListBox* m_pList = nullptr;
    koWidget* m_pStart = nullptr;
    koWidget* m_pCancel = nullptr;
    int m_Selected = -1;
};
