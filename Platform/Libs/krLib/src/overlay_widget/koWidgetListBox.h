// A vertically scrolled table of lines. Every cell of a line is a widget of
// its own kind (text, button, edit field, gauge, curve, render view); the
// list box lays out and draws only the visible lines, highlights the line
// and cell under the mouse and the selected line, and reports clicks as
// selection events. AddText word-wraps a text into lines of one column.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetListBoxLine.h"

class kgFontDx8;
class koWidgetVScrollBar;

enum koListBoxEvent : int {
    koEV_LIST_FLAG4 = 58,
    koEV_LIST_NO_CLICK_SELECT = 59,
    koEV_LIST_LINE_SEPARATOR = 60,
    koEV_LIST_FIRST_LINE_SEPARATOR = 61,
    koEV_LIST_LINE_HEIGHT = 62,
    koEV_LIST_SEPARATOR_COLOR = 63,
    koEV_LIST_SELECTED_COLOR = 64,
    koEV_LIST_SELECTION = 65,
    koEV_LIST_SELECTED_COLUMN = 66,
    koEV_LIST_COLUMN_COUNT = 67,
    koEV_LIST_COLUMN_WIDTH = 68,
    koEV_LIST_ADD_LINE = 69,
    koEV_LIST_ADD_LINE_KINDS = 70,
    koEV_LIST_REMOVE_LINE = 71,
    koEV_LIST_CLEAR = 72,
    koEV_LIST_FIRST_VISIBLE = 73,
    koEV_LIST_HIGHLIGHT_LINE = 74,
    koEV_LIST_HIGHLIGHT_CELL = 75,
    koEV_LIST_HIGHLIGHT_LINE_COLOR = 76,
    koEV_LIST_HIGHLIGHT_CELL_COLOR = 77,
};

// The kind list of event 70: `m_pKinds` points to one kind per column.
struct koListBoxKinds {
    std::int32_t m_Count = 0;
    const std::int32_t* m_pKinds = nullptr;
};

class koWidgetListBox : public koWidget {
public:
    static constexpr int kMaxColumns = 16;
    // List flags.
    static constexpr std::uint32_t kHighlightLine = 1u << 0;
    static constexpr std::uint32_t kHighlightCell = 1u << 1;
    static constexpr std::uint32_t kFirstSeparator = 1u << 2;
    static constexpr std::uint32_t kAllSeparators = 1u << 3;
    static constexpr std::uint32_t kFlag4 = 1u << 4;
    static constexpr std::uint32_t kNoClickSelect = 1u << 5;

    koWidgetListBox();
    ~koWidgetListBox() override;

    void CreateParts() override;
    void CopyFrom(const koWidget& other) override;
    void ReadProperties(krINI& description, const char* section) override;
    void SetSize(float width, float height) override;
    void Refresh() override;
    koEventArg Update(bool hoverTracking, bool focusTracking) override;
    void Draw() override;
    koEventArg OnMouseMove(koWidgetInput* input) override;
    void OnButtonDown(int button, koWidgetInput* input) override;
    void OnButtonUp(int button, koWidgetInput* input) override;
    bool OnEvent(int code, koEventArg a = 0, koEventArg b = 0, koEventArg c = 0, koEventArg d = 0) override;

    // --- wrappers ---
    void SetSelection(int line) { OnEvent(koEV_LIST_SELECTION, line); }
    void SetSelectedColumn(int column) { OnEvent(koEV_LIST_SELECTED_COLUMN, column); }
    void SetColumnCount(int count) { OnEvent(koEV_LIST_COLUMN_COUNT, count); }
    void SetColumnWidth(int column, int width) { OnEvent(koEV_LIST_COLUMN_WIDTH, column, width); }
    void SetLineHeight(int height) { OnEvent(koEV_LIST_LINE_HEIGHT, height); }
    void SetLineSeparator(bool on) { OnEvent(koEV_LIST_LINE_SEPARATOR, on); }
    void SetFirstLineSeparator(bool on) { OnEvent(koEV_LIST_FIRST_LINE_SEPARATOR, on); }
    void SetSelectedLineColor(int r, int g, int b, int a) { OnEvent(koEV_LIST_SELECTED_COLOR, r, g, b, a); }
    void SetSeparatorColor(int r, int g, int b, int a);
    void SetHighlightLineColor(int r, int g, int b, int a);
    void SetHighlightCellColor(int r, int g, int b, int a);
    void SetFirstVisibleLine(int line) { OnEvent(koEV_LIST_FIRST_VISIBLE, line); }
    koWidgetListBoxLine* AddLine(int kind);
    koWidgetListBoxLine* AddLineOfKinds(const koListBoxKinds& kinds);
    void RemoveLine(int line) { OnEvent(koEV_LIST_REMOVE_LINE, line); }
    void Clear() { OnEvent(koEV_LIST_CLEAR); }
    // Word-wraps a text into new lines, in the column, in the list's own
    // font, text height and colour (or the given ones).
    void AddText(const krStringW& text, int column);
    void AddTextStyled(const krStringW& text, int column, int font, int textHeight, int r, int g, int b, int a);

    // The pieces of a word-wrapped text: a new line, or a piece of text to
    // append to the current one. `measure` gives a run's width in pixels.
    struct WrapSink {
        virtual ~WrapSink() = default;
        virtual void NewLine() = 0;
        virtual void Append(const char16_t* text, int count) = 0;
        virtual float Measure(const char16_t* text, int count) = 0;
    };
    static void WrapText(const char16_t* text, int length, float columnWidth, WrapSink& sink);

    // --- queries ---
    int GetSelection() const { return m_Selected; }
    int GetColumnCount() const { return m_ColumnCount; }
    int GetLineHeight() const { return m_LineHeight; }
    int GetFirstVisibleLine() const { return m_FirstVisible; }
    int GetLineCount() const { return static_cast<int>(m_Lines.size()); }
    int GetColumnWidth(int column) const;
    int GetVisibleLineCount() const;
    std::uint32_t GetListFlags() const { return m_ListFlags; }
    koWidgetListBoxLine* GetLine(int index) const;
    koWidget* GetContainer() const;
    koWidgetVScrollBar* GetScrollBar() const;
    void SetScrollBarWidth(int width) { m_ScrollWidth = width; }
    std::uint32_t GetSelectedLineColor() const { return m_SelectedColor; }
    std::uint32_t GetSeparatorColor() const { return m_SeparatorColor; }

    // Lays the lines out when the first visible line moved (or after a
    // removal or a clear).
    void LayoutLines();

private:
    koWidgetListBoxLine* AppendLine(const koListBoxKinds* kinds, int singleKind);
    void RemoveLineAt(int index);
    int ColumnAt(float x) const;
    int RowUnderMouse(const koWidgetInput* input) const;
    float ScrollBarWidthNow() const;

    std::uint32_t m_ListFlags = 0;
    std::int32_t m_ScrollID = -1;
    std::int32_t m_ContainerID = -1;
    std::int32_t m_ScrollWidth = 0;
    std::int32_t m_LineHeight = -1;
    std::int32_t m_ColumnCount = 1;
    std::int32_t m_FirstVisible = 0;
    std::int32_t m_LaidOutFirst = -1;
    std::int32_t m_Selected = -1;
    std::uint32_t m_SelectedColor = 0;
    std::uint32_t m_SeparatorColor = 0;
    std::uint32_t m_HighlightLineColor = 0;
    std::uint32_t m_HighlightCellColor = 0;
    std::int32_t m_ColumnWidths[kMaxColumns] = {};
    // The number the next appended line takes in its widget names; back to
    // 0 when the list becomes empty, so names stay unique among its lines.
    int m_NextLineIndex = 0;
    std::vector<koWidgetListBoxLine*, krMemSTLAllocator<koWidgetListBoxLine*, krMEM_SLOT_OVERLAY>> m_Lines;
};
