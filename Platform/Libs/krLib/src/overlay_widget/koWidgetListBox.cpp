/*
 * Runs a scrolled table whose scroll bar, container and cells are widgets looked up by ID. Most
 * setters and the AddLine calls go through OnEvent, while CreateParts builds the bar and container
 * that Refresh then sizes. Update takes the first visible line from the bar, corrects the bar's
 * range, places the line widgets and updates the visible cells. Draw paints from that same state,
 * so its row arithmetic has to agree with LayoutLines and RowUnderMouse.
 */
#include "overlay_widget/koWidgetListBox.h"

#include "core/krErrorRegistry.h"
#include "core/krINI.h"
#include "core/krMem.h"
#include "graph/kgFontDx8.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetManager.h"
#include "overlay_widget/koWidgetScrollBar.h"

namespace {

constexpr float kListDepth = 0.0002f;

} // namespace

koWidgetListBox::koWidgetListBox() { SetKind(koKIND_LIST); }

koWidgetListBox::~koWidgetListBox()
{
    // Only the line records are deleted here; the cell and container widgets they name belong to
    // the widget manager.
    for (koWidgetListBoxLine* line : m_Lines)
        krDELETE(line);
    m_Lines.clear();
}

koWidget* koWidgetListBox::GetContainer() const { return koOverlayWidgetInternalCtrl::GetWidget(m_ContainerID); }

koWidgetVScrollBar* koWidgetListBox::GetScrollBar() const
{
    // The kind check guards the cast: a widget of another kind under this ID gives null.
    koWidget* bar = koOverlayWidgetInternalCtrl::GetWidget(m_ScrollID);
    return bar && bar->GetKind() == koKIND_VSCROLL ? static_cast<koWidgetVScrollBar*>(bar) : nullptr;
}

koWidgetListBoxLine* koWidgetListBox::GetLine(int index) const
{
    return index >= 0 && index < GetLineCount() ? m_Lines[static_cast<std::size_t>(index)] : nullptr;
}

int koWidgetListBox::GetColumnWidth(int column) const
{
    return column >= 0 && column < kMaxColumns ? m_ColumnWidths[column] : 0;
}

int koWidgetListBox::GetVisibleLineCount() const
{
    // No line height yet (or a refused one): nothing is visible.
    if (m_LineHeight <= 0)
        return 0;
    // Only whole lines count: a height of 100 with lines of 30 gives a capacity of 3. With 5 lines
    // and the first visible at 3, the rest is 2, so 2 is returned.
    const int capacity = koWholePixels(m_Height) / m_LineHeight;
    const int rest = GetLineCount() - m_FirstVisible;
    return rest < capacity ? (rest > 0 ? rest : 0) : capacity;
}

float koWidgetListBox::ScrollBarWidthNow() const
{
    const koWidget* bar = GetScrollBar();
    return bar ? bar->GetWidth() : static_cast<float>(m_ScrollWidth);
}

void koWidgetListBox::CreateParts()
{
    koWidgetManager* manager = koOverlayWidgetInternalCtrl::GetWidgetManager();
    // A container ID other than -1 means the parts were already made, so a second call does
    // nothing.
    if (!manager || m_ContainerID != -1)
        return;
    m_ContainerID = manager->NewWidget(this);
    if (koWidget* container = manager->GetWidget(m_ContainerID)) {
        container->SetName(krString("LbCtnr"));
        container->ShowAndEnable(true);
        // This has to follow ShowAndEnable, or the container would end up shown; Draw paints the
        // visible cells itself.
        container->Show(false);
        container->SetFlag42(true);
    }
    m_ScrollID = manager->NewVScrollBar(this);
    if (koWidget* bar = manager->GetWidget(m_ScrollID)) {
        bar->SetName(krString("LbVs"));
        bar->ShowAndEnable(true);
    }
    // Gives the bar its size and position before the bar creates its own parts below.
    Refresh();
    if (koWidget* bar = manager->GetWidget(m_ScrollID))
        bar->CreateParts();
}

void koWidgetListBox::CopyFrom(const koWidget& other)
{
    // Only settings are copied here; the lines, the selection, the scroll position and the part
    // IDs remain this list's own.
    if (other.GetKind() == koKIND_LIST) {
        const auto& list = static_cast<const koWidgetListBox&>(other);
        m_ListFlags = list.m_ListFlags;
        m_ScrollWidth = list.m_ScrollWidth;
        m_LineHeight = list.m_LineHeight;
        m_ColumnCount = list.m_ColumnCount;
        m_SelectedColor = list.m_SelectedColor;
        m_SeparatorColor = list.m_SeparatorColor;
        for (int i = 0; i < kMaxColumns; ++i)
            m_ColumnWidths[i] = list.m_ColumnWidths[i];
    }
    koWidget::CopyFrom(other);
}

void koWidgetListBox::ReadProperties(krINI& d, const char* sectionName)
{
    koWidget::ReadProperties(d, sectionName);
    const krString section(sectionName);
    const char* s = section.GetText();
    std::uint32_t colour = 0;
    // The colour is packed with alpha in the top byte, then red, green and blue: 0x80FF4020 gives
    // red 255, green 64, blue 32 and alpha 128.
    const auto channel = [&colour](int shift) { return static_cast<int>((colour >> shift) & 0xFFu); };
    // Each colour key acts only when the section has it: ReadColor answers
    // true for a missing key too, and would then switch the separators and
    // both mouse highlights on in the colour of the last key read (a list
    // given only a chosen-line colour drew the cell under the mouse over the
    // chosen line's name in that colour).
    const auto readColour = [&](const char* key) { return d.FindValue(s, key) && ReadColor(d, s, key, colour); };
    if (d.FindValue(s, "LB_VSCROLL_WIDTH"))
        m_ScrollWidth = d.GetInt(s, "LB_VSCROLL_WIDTH", 0);
    if (readColour("LB_SELECTED_SEPARATOR_COLOR"))
        SetSeparatorColor(channel(16), channel(8), channel(0), channel(24));
    if (readColour("LB_SELECTED_LINE_COLOR"))
        SetSelectedLineColor(channel(16), channel(8), channel(0), channel(24));
    if (readColour("LB_HIGHLIGHT_LINE_COLOR"))
        SetHighlightLineColor(channel(16), channel(8), channel(0), channel(24));
    if (readColour("LB_HIGHLIGHT_CELL_COLOR"))
        SetHighlightCellColor(channel(16), channel(8), channel(0), channel(24));
    if (d.FindValue(s, "LB_LINE_HEIGHT")) {
        const std::int32_t height = d.GetInt(s, "LB_LINE_HEIGHT", 0);
        if (height > 0)
            SetLineHeight(height);
        else
            krREPORT(krERR_WARNING, "koWidgetListBox::ReadProperties () : %s : LB_LINE_HEIGHT %d refused", s, height);
    }
    if (d.FindValue(s, "LB_NB_COLUMNS")) {
        const std::int32_t count = d.GetInt(s, "LB_NB_COLUMNS", 1);
        // The upper limit is the size of m_ColumnWidths; a refused count leaves the old one in
        // force.
        if (count >= 1 && count <= kMaxColumns)
            SetColumnCount(count);
        else
            krREPORT(krERR_WARNING, "koWidgetListBox::ReadProperties () : %s : LB_NB_COLUMNS %d refused (1 to %d)", s,
                     count, kMaxColumns);
    }
    if (d.FindValue(s, "LB_FIRST_LINE_SEPARATOR"))
        SetFirstLineSeparator((d.GetInt(s, "LB_FIRST_LINE_SEPARATOR", 0) & 1) != 0);
    if (d.FindValue(s, "LB_LINE_SEPARATOR"))
        SetLineSeparator((d.GetInt(s, "LB_LINE_SEPARATOR", 0) & 1) != 0);
    char key[32];
    // Runs after the column count is read, since that count decides which keys are looked up. A
    // missing width key sets that column to 0.
    for (int i = 0; i < m_ColumnCount; ++i) {
        std::snprintf(key, sizeof key, "LB_COLUMN%d_WIDTH", i);
        SetColumnWidth(i, d.GetInt(s, key, 0));
    }
}

void koWidgetListBox::SetSeparatorColor(int r, int g, int b, int a)
{
    OnEvent(koEV_LIST_LINE_SEPARATOR, 1);
    OnEvent(koEV_LIST_SEPARATOR_COLOR, r, g, b, a);
}

void koWidgetListBox::SetHighlightLineColor(int r, int g, int b, int a)
{
    // The flag is tested first so that a list already highlighting gets no second switch-on event.
    if (!(m_ListFlags & kHighlightLine))
        OnEvent(koEV_LIST_HIGHLIGHT_LINE, 1);
    OnEvent(koEV_LIST_HIGHLIGHT_LINE_COLOR, r, g, b, a);
}

void koWidgetListBox::SetHighlightCellColor(int r, int g, int b, int a)
{
    if (!(m_ListFlags & kHighlightCell))
        OnEvent(koEV_LIST_HIGHLIGHT_CELL, 1);
    OnEvent(koEV_LIST_HIGHLIGHT_CELL_COLOR, r, g, b, a);
}

koWidgetListBoxLine* koWidgetListBox::AddLine(int kind)
{
    koWidgetListBoxLine* line = nullptr;
    // The address of the local pointer travels as an event argument, and the handler returns the
    // new line through it; if nothing is written there, the caller gets null.
    OnEvent(koEV_LIST_ADD_LINE, reinterpret_cast<koEventArg>(&line), kind);
    return line;
}

koWidgetListBoxLine* koWidgetListBox::AddLineOfKinds(const koListBoxKinds& kinds)
{
    koWidgetListBoxLine* line = nullptr;
    OnEvent(koEV_LIST_ADD_LINE_KINDS, reinterpret_cast<koEventArg>(&line), reinterpret_cast<koEventArg>(&kinds));
    return line;
}

void koWidgetListBox::SetSize(float width, float height)
{
    koWidget::SetSize(width, height);
    Refresh();
}

void koWidgetListBox::Refresh()
{
    koWidget* bar = GetScrollBar();
    koWidget* container = GetContainer();
    if (!bar || !container)
        return;
    // With a list 200 wide and a bar of 16, the bar sits at 184 and the container gets the 184 to
    // its left.
    const float barWidth = static_cast<float>(m_ScrollWidth);
    bar->SetSize(barWidth, m_Height);
    bar->SetPositionRelative(m_Width - barWidth, 0.0f);
    container->SetPositionRelative(0.0f, 0.0f);
    container->SetSize(m_Width - bar->GetWidth(), m_Height);
    // A single column follows the list's width, so a width set for it earlier is replaced here.
    if (m_ColumnCount == 1)
        SetColumnWidth(0, koWholePixels(m_Width - barWidth));
    // Forces the next LayoutLines to run even though the first visible line has not moved.
    m_LaidOutFirst = -1;
    koWidget::Refresh();
}

void koWidgetListBox::LayoutLines()
{
    // Placing every line is skipped while the first visible line stands still. Code that changes
    // line heights, column widths or the set of lines must therefore reset m_LaidOutFirst to -1,
    // or the widgets stay where they were.
    if (m_FirstVisible == m_LaidOutFirst)
        return;
    m_LaidOutFirst = m_FirstVisible;
    const koWidget* container = GetContainer();
    const float width = container ? container->GetWidth() : m_Width;
    const float height = static_cast<float>(m_LineHeight > 0 ? m_LineHeight : 0);
    for (int j = 0; j < GetLineCount(); ++j) {
        const koWidgetListBoxLine* line = m_Lines[static_cast<std::size_t>(j)];
        koWidget* lineWidget = line->GetContainer();
        if (!lineWidget)
            continue;
        lineWidget->SetSizeQuiet(width, height);
        lineWidget->SetPositionQuiet(m_X, m_Y + static_cast<float>(j - m_FirstVisible) * height);
        float offset = 0.0f;
        for (int i = 0; i < line->GetCellCount(); ++i) {
            if (koWidget* cell = line->GetCell(i)) {
                cell->MoveInsideParent(offset, 0.0f);
                cell->ResizeIfChanged(static_cast<float>(GetColumnWidth(i)), height);
            }
            // Advances even when the cell's widget is gone, so later cells keep to their columns.
            offset += static_cast<float>(GetColumnWidth(i));
        }
    }
}

koEventArg koWidgetListBox::Update(bool hoverTracking, bool focusTracking)
{
    koWidgetScrollBar* bar = GetScrollBar();
    if (bar) {
        // The bar's position is the source of the first visible line; one set elsewhere is
        // overridden here on the next update.
        OnEvent(koEV_LIST_FIRST_VISIBLE, bar->GetScrollPosition());
        const int n = GetLineCount();
        const int capacity = m_LineHeight > 0 ? koWholePixels(m_Height) / m_LineHeight : 0;
        if (n < capacity) {
            // All lines fit, so the bar is held at position 0 with range 1; the test avoids
            // setting it again on each update.
            if (bar->GetScrollPosition() != 0 || bar->GetRange() != 1)
                bar->SetScrollPosition(0, 1);
            OnEvent(koEV_LIST_FIRST_VISIBLE, 0);
        } else if (n - capacity + 1 != bar->GetRange()) {
            // The range is the number of possible first lines: 10 lines with room for 4 give 7,
            // positions 0 to 6. A changed range sends the list back to the top.
            bar->SetScrollPosition(0, n - capacity + 1);
            OnEvent(koEV_LIST_FIRST_VISIBLE, 0);
        }
    }
    // Comes after the first visible line is settled, so the cells updated below are already in
    // place.
    LayoutLines();
    const int visible = GetVisibleLineCount();
    for (int j = m_FirstVisible; j < m_FirstVisible + visible; ++j) {
        const koWidgetListBoxLine* line = GetLine(j);
        for (int i = 0; line && i < line->GetCellCount(); ++i)
            if (koWidget* cell = line->GetCell(i))
                cell->Update(false, false);
    }
    return koWidget::Update(hoverTracking, focusTracking);
}

int koWidgetListBox::ColumnAt(float x) const
{
    // Walks the right edges: with the list at 10 and widths 50 and 80, x 59 is column 0 and x 60
    // is column 1. Anything past the last edge counts as the last column.
    float edge = m_X;
    for (int i = 0; i < m_ColumnCount; ++i) {
        edge += static_cast<float>(GetColumnWidth(i));
        if (x < edge)
            return i;
    }
    return m_ColumnCount - 1;
}

int koWidgetListBox::RowUnderMouse(const koWidgetInput* input) const
{
    if (!input || m_LineHeight <= 0)
        return -1;
    const int dy = input->y - static_cast<int>(m_Y);
    // The sign is tested before dividing, because -5 / 20 is 0 in C++ and a point just above the
    // list would count as row 0. The row may lie past the last line, so callers compare it with
    // the visible count.
    return dy < 0 ? -1 : dy / m_LineHeight;
}

void koWidgetListBox::Draw()
{
    koWidget::Draw();
    if (m_LineHeight <= 0)
        return;
    const float z0 = m_ZPriority - kListDepth;
    const float lineHeight = static_cast<float>(m_LineHeight);
    const float rowHeight = lineHeight + ((m_ListFlags & kAllSeparators) ? 0.0f : 1.0f);
    const float rowWidth = m_Width - ScrollBarWidthNow();
    const int visible = GetVisibleLineCount();
    const koWidgetInput* input = ManagerInput();
    const int row = RowUnderMouse(input);
    const auto rowRect = [&](int k) {
        return koGraphicRect{m_X + 1.0f, m_Y + static_cast<float>(k) * lineHeight + 1.0f, rowWidth, rowHeight};
    };
    if ((m_ListFlags & kHighlightLine) && IsHovered() && row >= 0 && row < visible)
        m_Look.DrawFilledRect(rowRect(row), z0, m_HighlightLineColor);
    if ((m_ListFlags & kHighlightCell) && IsHovered() && row >= 0 && row < visible && input) {
        const int column = ColumnAt(static_cast<float>(input->x));
        float left = m_X + 1.0f;
        for (int i = 0; i < column; ++i)
            left += static_cast<float>(GetColumnWidth(i));
        koGraphicRect r = rowRect(row);
        r.x = left;
        r.width = static_cast<float>(GetColumnWidth(column));
        const float z = z0 - 0.003f;
        m_Look.DrawFilledRect(r, z < 0.0f ? 0.0f : z, m_HighlightCellColor);
    }
    if (m_Selected >= m_FirstVisible && m_Selected < m_FirstVisible + visible)
        m_Look.DrawFilledRect(rowRect(m_Selected - m_FirstVisible), z0 - 0.002f, m_SelectedColor);
    if ((m_ListFlags & kAllSeparators) && m_ColumnCount > 1) {
        const koWidget* bar = GetScrollBar();
        const float barX = bar ? bar->GetX() : m_X + m_Width;
        float x = m_X;
        for (int i = 0; i < m_ColumnCount; ++i) {
            x += static_cast<float>(GetColumnWidth(i));
            // Column separators stop at the scroll bar, or at the list's right edge when there is
            // no bar.
            if (x >= barX)
                break;
            m_Look.DrawFilledRect(koGraphicRect{x, m_Y + 1.0f, 1.0f, m_Height - 3.0f}, z0, m_SeparatorColor);
        }
    }
    if (GetLineCount() == 0 || GetLineCount() < m_FirstVisible + 1)
        return;
    for (int j = m_FirstVisible; j < m_FirstVisible + visible; ++j) {
        const float bottom = m_Y + static_cast<float>(j - m_FirstVisible + 1) * lineHeight;
        const bool separator =
            (m_ListFlags & kAllSeparators) || ((m_ListFlags & kFirstSeparator) && j == 0 && m_FirstVisible == 0);
        if (separator && bottom < m_Y + m_Height)
            m_Look.DrawFilledRect(
                koGraphicRect{m_X + 1.0f, bottom, m_Width - static_cast<float>(m_ScrollWidth) - 2.0f, 1.0f}, z0,
                m_SeparatorColor);
        const koWidgetListBoxLine* line = m_Lines[static_cast<std::size_t>(j)];
        for (int i = 0; i < line->GetCellCount(); ++i)
            if (koWidget* cell = line->GetCell(i); cell && cell->IsVisible())
                cell->Draw();
    }
}

koEventArg koWidgetListBox::OnMouseMove(koWidgetInput* input)
{
    koWidget* bar = GetScrollBar();
    // A wheel turn over the rows is handed to the bar. When the bar itself is hovered this is
    // skipped and the move is left to the base call.
    if (input && input->wheel != 0 && bar && m_pHovered != bar)
        bar->OnMouseMove(input);
    return koWidget::OnMouseMove(input);
}

void koWidgetListBox::OnButtonDown(int button, koWidgetInput* input)
{
    koWidget* bar = GetScrollBar();
    // Presses on the bar are excluded because RowUnderMouse looks only at y and would select the
    // row beside it.
    if (button == 0 && !(m_ListFlags & kNoClickSelect) && input && (!bar || m_pHovered != bar)) {
        const int row = RowUnderMouse(input);
        // A press below the last line leaves the selection as it was.
        if (row >= 0 && row < GetVisibleLineCount()) {
            SetSelection(m_FirstVisible + row);
            SetSelectedColumn(ColumnAt(static_cast<float>(input->x)));
        }
    }
    koWidget::OnButtonDown(button, input);
}

void koWidgetListBox::OnButtonUp(int button, koWidgetInput* input)
{
    // Releasing button 1 clears the selection, wherever the mouse is and even when kNoClickSelect
    // is set.
    if (button == 1)
        SetSelection(-1);
    koWidget::OnButtonUp(button, input);
}
