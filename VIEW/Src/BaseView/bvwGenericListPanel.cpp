/*
 * Lays a list over a fixed set of widget rows, one page at a time. Show, Refresh and the paging
 * steps run FillRows, then UpdatePagingButtons, then UpdateRows, because the buttons read the
 * counts that the fill sets. The paging buttons reach their panel through the widget binding. Row
 * buttons are looked up in a shared registry of live panels instead, which each panel joins in its
 * constructor and leaves in its destructor.
 */
#include "VIEW/Src/BaseView/bvwGenericListPanel.h"

#include <algorithm>

#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgPrimitiveBatcher.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetManager.h"

namespace {

// The live panels, searched for the row a button belongs to.
std::vector<bvwGenericListPanel*>& LivePanels()
{
    // Built at the first call, so it exists before the first panel registers, whenever that panel
    // is constructed.
    static std::vector<bvwGenericListPanel*> s_Panels;
    return s_Panels;
}

} // namespace

// A negative row count becomes 0, as the cast to size_t for reserve would otherwise turn it into a
// huge number. No virtual is called here, since the derived panel does not exist yet.
bvwGenericListPanel::bvwGenericListPanel(std::int32_t rowsPerPage, const char* panelName, const char* previousName,
                                         const char* nextName)
    : m_RowsPerPage(rowsPerPage > 0 ? rowsPerPage : 0)
{
    m_pPanel = bvwFindWidget(panelName);
    m_pPrevious = bvwFindWidget(previousName);
    m_pNext = bvwFindWidget(nextName);
    if (m_pPrevious) {
        m_pPrevious->CreateCallbacks()->OnButtonUp = &OnPreviousUp;
        bvwBindWidget(m_pPrevious, this);
    }
    if (m_pNext) {
        m_pNext->CreateCallbacks()->OnButtonUp = &OnNextUp;
        bvwBindWidget(m_pNext, this);
    }
    m_Rows.reserve(static_cast<std::size_t>(m_RowsPerPage));
    for (std::int32_t i = 0; i < m_RowsPerPage; ++i) {
        // Each row is allocated on its own, so the m_Data address that GetRowData hands out holds
        // until FreeRows.
        Row* row = new Row;
        row->m_Data.m_Row = i;
        row->m_Data.m_pPanel = this;
        m_Rows.push_back(row);
    }
    LivePanels().push_back(this);
}

bvwGenericListPanel::~bvwGenericListPanel()
{
    FreeRows();
    bvwUnbindObject(this);
    std::vector<bvwGenericListPanel*>& live = LivePanels();
    // A panel left in the registry would have GetRowData walk freed memory.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// May run more than once, as the rows are cleared at the end. The draw callback goes only if it is
// still DrawPicture, so one set by someone else stays.
void bvwGenericListPanel::FreeRows()
{
    for (Row* row : m_Rows) {
        if (row->m_pButton) {
            if (koWidgetCallbacks* callbacks = row->m_pButton->GetCallbacks())
                if (callbacks->OnDraw == &DrawPicture)
                    callbacks->OnDraw = nullptr;
        }
        row->m_Picture.Release();
        delete row;
    }
    m_Rows.clear();
}

bvwGenericListPanel::Row* bvwGenericListPanel::GetRow(std::int32_t row)
{
    return row >= 0 && static_cast<std::size_t>(row) < m_Rows.size() ? m_Rows[static_cast<std::size_t>(row)] : nullptr;
}

koWidget* bvwGenericListPanel::GetRowText(std::int32_t row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < m_Rows.size() ? m_Rows[std::size_t(row)]->m_pText : nullptr;
}

koWidget* bvwGenericListPanel::GetRowButton(std::int32_t row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < m_Rows.size() ? m_Rows[std::size_t(row)]->m_pButton : nullptr;
}

koWidget* bvwGenericListPanel::GetRowFrame(std::int32_t row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < m_Rows.size() ? m_Rows[std::size_t(row)]->m_pFrame : nullptr;
}

// Must come before SetRowHandler, which reaches only the buttons the rows hold at that moment.
void bvwGenericListPanel::SetRow(std::int32_t index, const char* textName, const char* buttonName,
                                 const char* frameName)
{
    Row* row = GetRow(index);
    if (!row)
        return;
    row->m_pText = bvwFindWidget(textName);
    row->m_pButton = bvwFindWidget(buttonName);
    row->m_pFrame = bvwFindWidget(frameName);
    row->m_bHasPicture = 0;
}

void bvwGenericListPanel::SetRowWithPicture(std::int32_t index, const char* textName, const char* buttonName,
                                            const char* frameName, const kgRenderTextureID& picture)
{
    // SetRow clears the picture flag, so the flag is set after it.
    SetRow(index, textName, buttonName, frameName);
    if (Row* row = GetRow(index)) {
        row->m_Picture = picture;
        row->m_bHasPicture = 1;
    }
}

// Searches each live panel row by row; if two panels share a button, the one constructed first
// answers.
const bvwListRowData* bvwGenericListPanel::GetRowData(const koWidget* button)
{
    if (!button)
        return nullptr;
    for (const bvwGenericListPanel* panel : LivePanels())
        for (const Row* row : panel->m_Rows)
            if (row->m_pButton == button)
                return &row->m_Data;
    return nullptr;
}

void bvwGenericListPanel::SetRowHandler(bvwListRowHandler handler, void* data)
{
    for (Row* row : m_Rows) {
        // Cleared together with the handler, so no row keeps a pointer to the data of a user that
        // has let go.
        row->m_Data.m_pData = handler ? data : nullptr;
        if (row->m_pButton)
            row->m_pButton->CreateCallbacks()->OnButtonUp = handler;
    }
}

void bvwGenericListPanel::ShowRow(std::int32_t index, bool on)
{
    Row* row = GetRow(index);
    if (!row)
        return;
    if (row->m_pFrame)
        row->m_pFrame->ShowAndEnable(on);
    if (row->m_bHasPicture && row->m_pButton)
        row->m_pButton->CreateCallbacks()->OnDraw = on ? &DrawPicture : nullptr;
}

void bvwGenericListPanel::ShowAllRows(bool on)
{
    // Goes through the virtual ShowRow, so whatever a derived panel shows along with a row
    // follows.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(m_Rows.size()); ++i)
        ShowRow(i, on);
}

// With 3 pages, page 0 enables only the next button, page 1 both and page 2 only the previous one.
void bvwGenericListPanel::UpdatePagingButtons()
{
    if (m_pPrevious)
        m_pPrevious->Enable(m_CurrentPage != 0);
    if (m_pNext)
        m_pNext->Enable(m_PageCount != 0 && m_CurrentPage < m_PageCount - 1);
}

// Hiding leaves rows and page as they are; each showing starts again at page 0 with a fresh fill.
void bvwGenericListPanel::Show(bool on)
{
    if (m_pPanel)
        m_pPanel->ShowAndEnable(on);
    if (!on)
        return;
    m_CurrentPage = 0;
    FillRows();
    UpdatePagingButtons();
    UpdateRows();
}

void bvwGenericListPanel::Refresh()
{
    // The refill comes before UpdateRows, so a derived panel's row update does not work on items
    // already removed from the source.
    if (HasListChanged()) {
        FillRows();
        UpdatePagingButtons();
    }
    UpdateRows();
}

void bvwGenericListPanel::PreviousPage(int button)
{
    if (button != 0 || m_CurrentPage == 0)
        return;
    --m_CurrentPage;
    FillRows();
    UpdatePagingButtons();
    UpdateRows();
}

// The limit uses the page count of the last fill. If the list has shrunk since, the FillRows below
// clamps the page again.
void bvwGenericListPanel::NextPage(int button)
{
    if (button != 0 || m_PageCount == 0 || m_CurrentPage >= m_PageCount - 1)
        return;
    ++m_CurrentPage;
    FillRows();
    UpdatePagingButtons();
    UpdateRows();
}

void bvwGenericListPanel::OnPreviousUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    // The cast back matches the bvwGenericListPanel pointer that the constructor bound. A widget
    // no longer bound gives null and the click is ignored.
    if (auto* panel = static_cast<bvwGenericListPanel*>(bvwBoundObject(widget)))
        panel->PreviousPage(button);
}

void bvwGenericListPanel::OnNextUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (auto* panel = static_cast<bvwGenericListPanel*>(bvwBoundObject(widget)))
        panel->NextPage(button);
}

void bvwGenericListPanel::DrawPicture(koWidget* widget)
{
    const bvwListRowData* data = GetRowData(widget);
    kgPrimitiveBatcher* batcher = g_pEngineDx8 ? g_pEngineDx8->GetPrimitiveBatcher() : nullptr;
    if (!data || !batcher)
        return;
    // m_Row was set to the row's own position in m_Rows when it was created, so it needs no range
    // check here.
    const Row* row = data->m_pPanel->m_Rows[static_cast<std::size_t>(data->m_Row)];
    if (row->m_Picture.IsEmpty())
        return;
    const float p0[2] = {widget->GetX(), widget->GetY()};
    const float p1[2] = {widget->GetX() + widget->GetWidth(), widget->GetY() + widget->GetHeight()};
    // The small offset keeps the picture from sharing the button's depth: a button at 0.5 has its
    // picture at 0.499.
    batcher->DrawImage2D(p0, p1, widget->GetZPriority() - 0.001f, row->m_Picture, 0, nullptr);
}
