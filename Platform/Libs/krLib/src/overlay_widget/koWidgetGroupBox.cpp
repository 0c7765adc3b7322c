/*
 * Makes the button children of a container exclude one another: a press with button 0 first
 * releases the others, then goes to the base class, and last an empty selection is repaired if the
 * flag asks for it. SelectButton does the like from code, through quiet state changes.
 */
#include "overlay_widget/koWidgetGroupBox.h"

#include "core/krINI.h"
#include "overlay_widget/koWidgetButton.h"

namespace {

koWidgetButton* AsButton(koWidget* widget)
{
    return widget && widget->GetKind() == koKIND_BUTTON ? static_cast<koWidgetButton*>(widget) : nullptr;
}

} // namespace

koWidgetGroupBox::koWidgetGroupBox() { SetKind(koKIND_GROUP); }

void koWidgetGroupBox::ReadProperties(krINI& d, const char* section)
{
    koWidget::ReadProperties(d, section);
    const krString name(section);
    // Without the key the flag keeps its value; only the lowest bit counts, so 2 reads as off.
    if (d.FindValue(name.GetText(), "GB_NO_EMPTY_SELECTION"))
        m_bNoEmptySelection = (d.GetInt(name.GetText(), "GB_NO_EMPTY_SELECTION", 0) & 1) != 0;
}

void koWidgetGroupBox::OnButtonDown(int button, koWidgetInput* input)
{
    koWidgetButton* pressed = button == 0 ? AsButton(m_pHovered) : nullptr;
    if (pressed) {
        for (krTreeNode* node : m_Children) {
            koWidgetButton* other = AsButton(static_cast<koWidget*>(node));
            if (other && other != pressed && other->GetState() != koBUTTON_NORMAL)
                other->SetState(koBUTTON_NORMAL);
        }
    }
    koWidget::OnButtonDown(button, input);
    // The press may have removed or changed the hovered child.
    pressed = button == 0 ? AsButton(m_pHovered) : nullptr;
    // A press that left the button normal would leave the group empty, so it goes down again.
    if (pressed && m_bNoEmptySelection && pressed->GetState() == koBUTTON_NORMAL)
        pressed->SetState(koBUTTON_DOWN);
}

void koWidgetGroupBox::SelectButton(koWidgetButton* button)
{
    for (krTreeNode* node : m_Children) {
        koWidgetButton* child = AsButton(static_cast<koWidget*>(node));
        if (child && child->GetState() == koBUTTON_DOWN)
            child->SetStateQuiet(koBUTTON_NORMAL);
    }
    if (button)
        button->SetStateQuiet(koBUTTON_DOWN);
}
