// The base of the paged list panels (the dinosaur list, the enclosure
// list): a panel of fixed rows described in the interface file (a frame
// per row holding a text and a button), one item per row and page, two
// buttons stepping through the pages. The base keeps the paging, shows and
// hides rows, draws a row's picture (a render texture such as a portrait)
// over its button and hands a click on a row's button to the view's
// handler; the derived panel supplies and fills the items.
#pragma once
#include <cstdint>
#include <vector>
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"

#include "core/krString.h"
#include "graph/kgTextureCtrl.h"
#include "overlay_widget/koWidgetCallbacks.h"

class bvwGenericListPanel;

// What a row's button carries to the view's click handler (look it up with
// bvwGenericListPanel::GetRowData on the button the handler receives).
struct bvwListRowData {
    void* m_pData = nullptr;
    std::int32_t m_Row = 0;
    bvwGenericListPanel* m_pPanel = nullptr;
};

using bvwListRowHandler = void (*)(koWidget* widget, int button, koWidgetInput* input);

class bvwGenericListPanel {
public:
    // Finds the panel and the two paging buttons among all widgets and
    // gives the buttons their handlers; the rows start empty.
    bvwGenericListPanel(std::int32_t rowsPerPage, const char* panelName, const char* previousName,
                        const char* nextName);
    virtual ~bvwGenericListPanel();
    bvwGenericListPanel(const bvwGenericListPanel&) = delete;
    bvwGenericListPanel& operator=(const bvwGenericListPanel&) = delete;

    // --- virtual operations ---
    // Shows and enables (or hides and disables) the row's frame; a row with
    // a picture draws it on its button only while shown.
    virtual void ShowRow(std::int32_t row, bool on);
    // Whether the items changed since the last fill.
    virtual bool HasListChanged() = 0;
    // Fills the rows of the current page; clamps the page and sets the page
    // and item counts.
    virtual void FillRows() = 0;
    // Per-frame update of the shown rows.
    virtual void UpdateRows() {}

    void SetRow(std::int32_t row, const char* textName, const char* buttonName, const char* frameName);
    void SetRowWithPicture(std::int32_t row, const char* textName, const char* buttonName, const char* frameName,
                           const kgRenderTextureID& picture);
    // Every row's button gets the handler as its button-up handler and the
    // row's data {data, row, panel}; a null handler removes it.
    void SetRowHandler(bvwListRowHandler handler, void* data);
    // Shows (page 0, fill, paging buttons, row update) or hides the panel.
    void Show(bool on);
    // Refills when the list changed, then the row update.
    void Refresh();
    void ShowAllRows(bool on);
    // Releases the rows (the derived destructors call it).
    void FreeRows();

    // The row data of a row button; null for another widget.
    static const bvwListRowData* GetRowData(const koWidget* button);

    std::int32_t GetRowsPerPage() const { return m_RowsPerPage; }
    std::int32_t GetPageCount() const { return m_PageCount; }
    std::int32_t GetItemCount() const { return m_ItemCount; }
    std::int32_t GetCurrentPage() const { return m_CurrentPage; }
    koWidget* GetPanel() const { return m_pPanel; }
    koWidget* GetPreviousButton() const { return m_pPrevious; }
    koWidget* GetNextButton() const { return m_pNext; }
    koWidget* GetRowText(std::int32_t row) const;
    koWidget* GetRowButton(std::int32_t row) const;
    koWidget* GetRowFrame(std::int32_t row) const;

    // The paging buttons' steps (button 0 only; other buttons do nothing).
    void PreviousPage(int button);
    void NextPage(int button);

protected:
    struct Row {
        kgRenderTextureID m_Picture;
        krStringW m_Text;
        koWidget* m_pText = nullptr;
        koWidget* m_pButton = nullptr;
        koWidget* m_pFrame = nullptr;
        std::uint8_t m_bHasPicture = 0;
        bvwListRowData m_Data;
    };

    // Enables the paging buttons for the current page.
    void UpdatePagingButtons();
    Row* GetRow(std::int32_t row);

    std::int32_t m_RowsPerPage;
    std::int32_t m_PageCount = 0;
    std::int32_t m_ItemCount = 0;
    std::int32_t m_CurrentPage = 0;
    koWidget* m_pPanel = nullptr;
    std::vector<Row*> m_Rows;
    koWidget* m_pNext = nullptr;
    koWidget* m_pPrevious = nullptr;

private:
    static void OnPreviousUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnNextUp(koWidget* widget, int button, koWidgetInput* input);
    static void DrawPicture(koWidget* widget);
};
