// One line of a list box: a hidden container widget "Cntr<n>" below the
// list's container part and one cell widget "L<n>i<column>" per column.
// The list box owns the line; the widgets belong to the widget manager.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"

class koWidget;

struct koWidgetListBoxCell {
    std::int32_t m_ID = -1;
};

class koWidgetListBoxLine {
public:
    koWidgetListBoxLine() = default;
    koWidgetListBoxLine(const koWidgetListBoxLine&) = delete;
    koWidgetListBoxLine& operator=(const koWidgetListBoxLine&) = delete;

    // The cell widget of a column; null past the last column.
    koWidget* GetCell(int column) const;
    koWidget* GetContainer() const;
    int GetCellCount() const { return static_cast<int>(m_Cells.size()); }
    // The line's number in its widget names.
    int GetIndex() const { return m_Index; }
    // Puts a widget of another kind in place of the cell's widget (same
    // name, id and place among the container's children); false when the
    // column or the kind does not exist.
    bool ChangeCellKind(int column, int kind);

private:
    friend class koWidgetListBox;
    std::int32_t m_ContainerID = -1;
    int m_Index = 0;
    std::vector<koWidgetListBoxCell, krMemSTLAllocator<koWidgetListBoxCell, krMEM_SLOT_OVERLAY>> m_Cells;
};
