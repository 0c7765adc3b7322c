/*
 * Finds the widgets of one list line and swaps a cell for a widget of another kind. The line holds
 * only IDs, so every access is a fresh lookup.
 */
#include "overlay_widget/koWidgetListBoxLine.h"

#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetManager.h"

koWidget* koWidgetListBoxLine::GetCell(int column) const
{
    if (column < 0 || column >= GetCellCount())
        return nullptr;
    return koOverlayWidgetInternalCtrl::GetWidget(m_Cells[static_cast<std::size_t>(column)].m_ID);
}

koWidget* koWidgetListBoxLine::GetContainer() const { return koOverlayWidgetInternalCtrl::GetWidget(m_ContainerID); }

bool koWidgetListBoxLine::ChangeCellKind(int column, int kind)
{
    koWidgetManager* manager = koOverlayWidgetInternalCtrl::GetWidgetManager();
    koWidget* old = GetCell(column);
    if (!manager || !old)
        return false;
    koWidget* replacement = manager->NewOfKind(kind);
    // The replacement is made first, so an unknown kind leaves the old cell untouched.
    if (!replacement)
        return false;
    manager->AddWidget(GetContainer(), replacement);
    // Adding put the replacement among the container's children; it is taken out again so that
    // ReplaceWidget can give it the old cell's place.
    if (koWidget* container = GetContainer())
        container->RemoveChild(replacement);
    replacement->SetName(old->GetName());
    manager->ReplaceWidget(old, replacement);
    m_Cells[static_cast<std::size_t>(column)].m_ID = replacement->GetID();
    return true;
}
