// The list box's events, its lines and word wrapping.
#include <cstdio>
#include <string>

#include "core/krMem.h"
#include "graph/kgFontDx8.h"
#include "overlay_widget/koFontCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetListBox.h"
#include "overlay_widget/koWidgetManager.h"
#include "overlay_widget/koWidgetRender.h"

namespace {

void SetBit(std::uint32_t& flags, std::uint32_t bit, bool on) { flags = on ? flags | bit : flags & ~bit; }

} // namespace

// Each case updates a field or calls one of the line methods, and then the code, handled or not,
// goes on to koWidget::OnEvent, whose result is returned. What a to d carry depends on the code:
// numbers, switches, colour channels or pointers cast to koEventArg.
bool koWidgetListBox::OnEvent(int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d)
{
    // Only the lowest bit of a decides: 1 and -1 switch a flag on, 0 and 2 switch it off.
    const bool on = (a & 1) != 0;
    switch (code) {
    case koEV_LIST_FLAG4: SetBit(m_ListFlags, kFlag4, on); break;
    case koEV_LIST_NO_CLICK_SELECT: SetBit(m_ListFlags, kNoClickSelect, on); break;
    // This case and the next keep the two separator flags opposite, so after either event one is
    // set and the other clear. Sending koEV_LIST_LINE_SEPARATOR with 0, for instance, turns
    // kFirstSeparator on.
    case koEV_LIST_LINE_SEPARATOR:
        SetBit(m_ListFlags, kAllSeparators, on);
        SetBit(m_ListFlags, kFirstSeparator, !on);
        break;
    case koEV_LIST_FIRST_LINE_SEPARATOR:
        SetBit(m_ListFlags, kFirstSeparator, on);
        SetBit(m_ListFlags, kAllSeparators, !on);
        break;
    case koEV_LIST_LINE_HEIGHT:
        // A height below 1 would divide by zero in every row computation;
        // the list keeps its height.
        if (a > 0) {
            m_LineHeight = static_cast<std::int32_t>(a);
            m_LaidOutFirst = -1;
        }
        break;
    case koEV_LIST_SEPARATOR_COLOR: m_SeparatorColor = koPackColor(a, b, c, d); break;
    case koEV_LIST_SELECTED_COLOR: m_SelectedColor = koPackColor(a, b, c, d); break;
    // The index is stored without a range check; -1 stands for no selection.
    case koEV_LIST_SELECTION: m_Selected = static_cast<std::int32_t>(a); break;
    // AppendLine reads the count when it builds a line, so lines already in the list keep the
    // cells they were made with.
    case koEV_LIST_COLUMN_COUNT:
        // The width table has 16 places: counts outside 1 .. 16 are clamped.
        m_ColumnCount = a < 1 ? 1 : (a > kMaxColumns ? kMaxColumns : static_cast<std::int32_t>(a));
        break;
    case koEV_LIST_COLUMN_WIDTH:
        if (a >= 0 && a < kMaxColumns) {
            m_ColumnWidths[a] = static_cast<std::int32_t>(b);
            m_LaidOutFirst = -1;
        }
        break;
    case koEV_LIST_ADD_LINE:
        // a is the address of the caller's line pointer, which receives the new line, or null if
        // it could not be made. With a zero a no line is added at all. b is the kind for the whole
        // line.
        if (auto** out = reinterpret_cast<koWidgetListBoxLine**>(a))
            *out = AppendLine(nullptr, static_cast<int>(b));
        break;
    case koEV_LIST_ADD_LINE_KINDS:
        // b points to a table with one kind for each column. With a null table AppendLine falls
        // back to the single kind, here a plain widget for each cell.
        if (auto** out = reinterpret_cast<koWidgetListBoxLine**>(a))
            *out = AppendLine(reinterpret_cast<const koListBoxKinds*>(b), koKIND_WIDGET);
        break;
    case koEV_LIST_REMOVE_LINE: RemoveLineAt(static_cast<int>(a)); break;
    case koEV_LIST_CLEAR:
        // Clearing the selection first means that RemoveLineAt has none to move or clear for each
        // line it takes out.
        OnEvent(koEV_LIST_SELECTION, -1);
        // Lines go from the last to the first, so the erase in RemoveLineAt never has to shift the
        // ones that remain.
        while (!m_Lines.empty())
            RemoveLineAt(GetLineCount() - 1);
        break;
    case koEV_LIST_FIRST_VISIBLE: m_FirstVisible = static_cast<std::int32_t>(a); break;
    case koEV_LIST_HIGHLIGHT_LINE: SetBit(m_ListFlags, kHighlightLine, on); break;
    case koEV_LIST_HIGHLIGHT_CELL: SetBit(m_ListFlags, kHighlightCell, on); break;
    case koEV_LIST_HIGHLIGHT_LINE_COLOR: m_HighlightLineColor = koPackColor(a, b, c, d); break;
    case koEV_LIST_HIGHLIGHT_CELL_COLOR: m_HighlightCellColor = koPackColor(a, b, c, d); break;
    default: break;
    }
    return koWidget::OnEvent(code, a, b, c, d);
}

// Builds a container widget below the list's own container, fills it with one cell per column and
// only then enters the line in m_Lines. A non-null kinds takes precedence over singleKind. Returns
// null when there is no manager or the list or line has no container.
koWidgetListBoxLine* koWidgetListBox::AppendLine(const koListBoxKinds* kinds, int singleKind)
{
    koWidgetManager* manager = koOverlayWidgetInternalCtrl::GetWidgetManager();
    koWidget* lines = GetContainer();
    if (!manager || !lines)
        return nullptr;
    if (m_Lines.empty())
        m_NextLineIndex = 0;
    const int index = m_NextLineIndex++;
    auto* line = krNEW(krMEM_SLOT_OVERLAY, koWidgetListBoxLine);
    line->m_Index = index;
    char name[32];
    line->m_ContainerID = manager->NewWidget(lines);
    koWidget* container = manager->GetWidget(line->m_ContainerID);
    // The line is not in m_Lines yet, so it can simply be freed here.
    if (!container) {
        krDELETE(line);
        return nullptr;
    }
    {
        std::snprintf(name, sizeof name, "Cntr%d", index);
        container->SetName(krString(name));
        container->ShowAndEnable(true);
        container->Show(false);
        container->SetFlag42(true);
    }
    for (int column = 0; column < m_ColumnCount; ++column) {
        int kind = singleKind;
        // Columns past the end of the table become plain widgets: with three columns and an
        // m_Count of 2, the third is koKIND_WIDGET.
        if (kinds)
            kind = kinds->m_pKinds && column < kinds->m_Count ? kinds->m_pKinds[column] : koKIND_WIDGET;
        koWidget* cell = nullptr;
        // Only these five kinds are made inside a cell. Others that NewOfKind knows, such as
        // koKIND_LIST or koKIND_COMBO, leave cell null and end as plain widgets.
        switch (kind) {
        case koKIND_BUTTON:
        case koKIND_EDIT:
        case koKIND_PROGRESS:
        case koKIND_CURVE:
        case koKIND_RENDER: cell = manager->NewOfKind(kind); break;
        default: break;
        }
        // A kind this toolkit cannot make gives a plain cell.
        if (!cell)
            cell = manager->NewOfKind(koKIND_WIDGET);
        koWidgetListBoxCell entry;
        // AddWidget sets the depth and copies the container's text look into the cell, so it has
        // to come before the cell's own settings below.
        entry.m_ID = manager->AddWidget(container, cell);
        std::snprintf(name, sizeof name, "L%di%d", index, column);
        cell->SetName(krString(name));
        if (cell->GetKind() == koKIND_BUTTON)
            static_cast<koWidgetButton*>(cell)->MakePushButton();
        cell->ShowAndEnable(true);
        cell->SetFlag42(true);
        // Replaces the depth AddWidget chose. With the list's container at 0.5, the line's
        // container is at 0.499 and the cell moves from 0.498 to 0.499.
        if (!kinds)
            cell->SetZPriority(lines->GetZPriority() - 0.001f);
        // A scene drawn in a cell stays in front of the list's own depths.
        if (cell->GetKind() == koKIND_RENDER)
            static_cast<koWidgetRender*>(cell)->SetDepthRange(0.0f, container->GetZPriority() - 0.001f);
        cell->CreateParts();
        line->m_Cells.push_back(entry);
    }
    m_Lines.push_back(line);
    m_LaidOutFirst = -1;
    return line;
}

// The line object is freed here, but its widgets are only detached and queued; the manager deletes
// them in DeleteQueued. An index for which GetLine finds nothing is ignored.
void koWidgetListBox::RemoveLineAt(int index)
{
    koWidgetListBoxLine* line = GetLine(index);
    if (!line)
        return;
    m_LaidOutFirst = -1;
    // The container is looked up through the line, so this must happen before the line is freed.
    if (koWidgetManager* manager = koOverlayWidgetInternalCtrl::GetWidgetManager())
        if (koWidget* container = line->GetContainer())
            manager->RemoveWidget(container, true);
    m_Lines.erase(m_Lines.begin() + index);
    krDELETE(line);
    // The selection follows its line: cleared with it, moved up when a line
    // above it goes.
    if (index == m_Selected)
        OnEvent(koEV_LIST_SELECTION, -1);
    else if (index < m_Selected)
        OnEvent(koEV_LIST_SELECTION, m_Selected - 1);
    ClearHoverAndFocus();
}

// Fills lines greedily and reports them to the sink, knowing nothing of widgets. The first NewLine
// comes before any text, so an empty text still gives one line. With a width of 50, blanks of 5
// and three words of 20, x runs 20, 25, 45, 50; the third word would reach 70 and starts a new
// line.
void koWidgetListBox::WrapText(const char16_t* text, int length, float columnWidth, WrapSink& sink)
{
    const auto isBlank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    const auto isBreak = [](char16_t c) { return c == u'\r' || c == u'\n'; };
    const char16_t blank = u' ';
    const float blankWidth = sink.Measure(&blank, 1);
    sink.NewLine();
    float x = 0.0f;
    int i = 0;
    while (i < length) {
        const char16_t c = text[i];
        // Each break character starts a line of its own, so two line feeds in a row leave an empty
        // line between the texts.
        if (isBreak(c)) {
            sink.NewLine();
            x = 0.0f;
            ++i;
        } else if (isBlank(c)) {
            if (x + blankWidth > columnWidth) {
                sink.NewLine();
                x = blankWidth;
            } else {
                // A tab is written, and was measured, as a single space.
                sink.Append(&blank, 1);
                x += blankWidth;
            }
            ++i;
        } else {
            int end = i;
            while (end < length && !isBlank(text[end]) && !isBreak(text[end]))
                ++end;
            const float width = sink.Measure(text + i, end - i);
            // A word is never split: one wider than the column goes whole onto a new line.
            if (x + width > columnWidth) {
                sink.NewLine();
                x = width;
            } else {
                x += width;
            }
            sink.Append(text + i, end - i);
            i = end;
        }
    }
}

// Unpacks the list's own look into separate arguments; -1 stands for a font or height that is
// unset.
void koWidgetListBox::AddText(const krStringW& text, int column)
{
    const kgColor colour(m_Look.m_TextColor);
    AddTextStyled(text, column, m_Look.HasFont() ? static_cast<int>(m_Look.GetFont()) : -1,
                  m_Look.HasTextHeight() ? static_cast<int>(m_Look.GetTextHeight()) : -1, colour.GetRed(),
                  colour.GetGreen(), colour.GetBlue(), colour.GetAlpha());
}

// Adds one list line for each wrapped line of text and writes only into the given column. A column
// outside the current count adds nothing.
void koWidgetListBox::AddTextStyled(const krStringW& text, int column, int font, int textHeight, int r, int g, int b,
                                    int a)
{
    // Links WrapText to the list: NewLine appends a line and remembers its cell, Append extends
    // that cell's text. While cell is null, text is dropped.
    struct Sink : WrapSink {
        koWidgetListBox* list;
        int column, font, height, r, g, b, a;
        kgFontDx8* fontObject = nullptr;
        koWidget* cell = nullptr;
        krStringW scratch;
        std::u16string joined;
        void NewLine() override
        {
            koWidgetListBoxLine* line = list->AddLine(koKIND_WIDGET);
            cell = line ? line->GetCell(column) : nullptr;
            if (!cell)
                return;
            if (height >= 0 && static_cast<int>(cell->GetLook().GetTextHeight()) != height)
                cell->SetTextHeight(height);
            if (font >= 0 && static_cast<int>(cell->GetLook().GetFont()) != font)
                cell->SetFont(font);
            // 13 is 1 + 4 + 8: left aligned and centred vertically.
            cell->SetTextJustify(13);
            cell->SetTextColor(r, g, b, a);
        }
        void Append(const char16_t* text, int count) override
        {
            if (!cell)
                return;
            const krStringW* current = cell->GetText();
            joined.assign(current ? current->GetText() : u"");
            joined.append(text, static_cast<std::size_t>(count));
            scratch.Assign(joined.c_str());
            cell->SetText(&scratch);
        }
        float Measure(const char16_t* text, int count) override
        {
            // Without a font everything measures 0, so only break characters start new lines,
            // given a column width of zero or more.
            if (!fontObject || count <= 0)
                return 0.0f;
            std::int32_t w = 0, h = 0;
            fontObject->GetTextExtent(text, 0, 0, count, w, h);
            return static_cast<float>(w);
        }
    } sink;
    if (column < 0 || column >= m_ColumnCount)
        return;
    if (!(m_ListFlags & kNoClickSelect))
        OnEvent(koEV_LIST_NO_CLICK_SELECT, 1);
    sink.list = this;
    sink.column = column;
    sink.font = font;
    sink.height = textHeight;
    sink.r = r;
    sink.g = g;
    sink.b = b;
    sink.a = a;
    if (koFontCtrl* fonts = koOverlayWidgetInternalCtrl::GetFontCtrl())
        sink.fontObject = fonts->GetFontByIndex(font);
    WrapText(text.GetText(), text.GetLength(), static_cast<float>(GetColumnWidth(column)), sink);
}
