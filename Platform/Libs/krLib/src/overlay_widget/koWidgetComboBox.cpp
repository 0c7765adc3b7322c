/*
 * Builds a drop-down from three child widgets: a list, an edit that shows the choice and a button.
 * The parts are kept as ids and looked up again at each use, so the code copes with a part that is
 * gone. CreateParts makes them once, Refresh places them from the combo's size, and the open event
 * shows or hides the list and changes the combo's height. OnButtonUp drives that event from clicks
 * and copies the chosen text into the edit.
 */
#include "overlay_widget/koWidgetComboBox.h"

#include "core/krINI.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetEditText.h"
#include "overlay_widget/koWidgetListBox.h"
#include "overlay_widget/koWidgetManager.h"
#include "overlay_widget/koWidgetScrollBar.h"

namespace {

// Gives null when the widget is not found or has another kind; the kind check is what makes the
// static_cast in the three getters valid.
koWidget* Part(std::int32_t id, int kind)
{
    koWidget* widget = koOverlayWidgetInternalCtrl::GetWidget(id);
    return widget && widget->GetKind() == kind ? widget : nullptr;
}

} // namespace

koWidgetComboBox::koWidgetComboBox() { SetKind(koKIND_COMBO); }

koWidgetListBox* koWidgetComboBox::GetList() const
{
    return static_cast<koWidgetListBox*>(Part(m_ListID, koKIND_LIST));
}

koWidgetEditText* koWidgetComboBox::GetEdit() const
{
    return static_cast<koWidgetEditText*>(Part(m_EditID, koKIND_EDIT));
}

koWidgetButton* koWidgetComboBox::GetButton() const
{
    return static_cast<koWidgetButton*>(Part(m_ButtonID, koKIND_BUTTON));
}

void koWidgetComboBox::CreateParts()
{
    koWidgetManager* manager = koOverlayWidgetInternalCtrl::GetWidgetManager();
    // The list id doubles as the mark that the parts exist, so a second call does nothing.
    if (!manager || m_ListID != -1)
        return;
    m_ListID = manager->NewListBox(this, m_ScrollWidth);
    if (koWidget* list = manager->GetWidget(m_ListID)) {
        list->SetName(krString("CbLb"));
        list->ShowAndEnable(true);
    }
    m_EditID = manager->AddWidget(this, manager->NewOfKind(koKIND_EDIT));
    if (koWidget* edit = manager->GetWidget(m_EditID)) {
        edit->SetName(krString("CbEdit"));
        edit->Show(true);
        edit->Enable(false);
    }
    m_ButtonID = manager->NewButton(this);
    if (koWidgetButton* button = GetButton()) {
        button->SetName(krString("CbBtnDeploy"));
        button->MakePushButton();
        button->ShowAndEnable(true);
    }
    // Refresh returns early unless all three parts exist, so it runs after the last one is made
    // and before the parts create their own children.
    Refresh();
    for (std::int32_t id : {m_EditID, m_ListID, m_ButtonID})
        if (koWidget* part = manager->GetWidget(id))
            part->CreateParts();
    // Closing comes last because the list must first take its height from the full combo. With
    // height 200 and reduced height 20 the list gets 180, and then the combo shrinks to 20.
    Open(false);
}

void koWidgetComboBox::CopyFrom(const koWidget& other)
{
    if (other.GetKind() == koKIND_COMBO) {
        const auto& combo = static_cast<const koWidgetComboBox&>(other);
        // The part ids are left out, so the copy does not refer to the other combo's children and
        // can create its own.
        m_bOpen = combo.m_bOpen;
        m_ReducedHeight = combo.m_ReducedHeight;
        m_ScrollWidth = combo.m_ScrollWidth;
    }
    koWidget::CopyFrom(other);
}

void koWidgetComboBox::ReadProperties(krINI& d, const char* sectionName)
{
    koWidget::ReadProperties(d, sectionName);
    const krString section(sectionName);
    const char* s = section.GetText();
    if (d.FindValue(s, "CB_REDUCED_HEIGHT"))
        m_ReducedHeight = d.GetInt(s, "CB_REDUCED_HEIGHT", 0);
    if (d.FindValue(s, "CB_VSCROLL_WIDTH"))
        m_ScrollWidth = d.GetInt(s, "CB_VSCROLL_WIDTH", 0);
}

void koWidgetComboBox::ReadPartProperties(krINI& d, const char* sectionName)
{
    const krString section(sectionName);
    const char* s = section.GetText();
    // The line height is stored in the list itself, so this has an effect only once CreateParts
    // has made the list.
    if (d.FindValue(s, "CB_LB_LINE_HEIGHT"))
        if (koWidgetListBox* list = GetList())
            list->SetLineHeight(d.GetInt(s, "CB_LB_LINE_HEIGHT", 0));
}

void koWidgetComboBox::SetSize(float width, float height)
{
    koWidget::SetSize(width, height);
    Refresh();
}

void koWidgetComboBox::Refresh()
{
    koWidget* button = GetButton();
    koWidget* edit = GetEdit();
    koWidget* list = GetList();
    if (!button || !edit || !list)
        return;
    // With width 120, height 200, reduced height 20 and scroll width 16, the button is 16 by 20 at
    // x 104, the edit 104 by 20 at the origin and the list 120 by 180 at y 20.
    const float r = static_cast<float>(m_ReducedHeight);
    const float s = static_cast<float>(m_ScrollWidth);
    button->SetSize(s, r);
    button->SetPositionRelative(m_Width - s, 0.0f);
    edit->SetSize(m_Width - s, r);
    edit->SetPositionRelative(0.0f, 0.0f);
    list->SetSize(m_Width, m_Height - r);
    list->SetPositionRelative(0.0f, r);
    koWidget::Refresh();
}

bool koWidgetComboBox::OnEvent(int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d)
{
    if (code == koEV_COMBO_OPEN) {
        m_bOpen = (a & 1) != 0;
        if (koWidget* list = GetList()) {
            list->ShowAndEnable(m_bOpen);
            const float r = static_cast<float>(m_ReducedHeight);
            // SetSize would run Refresh, which at the closed height would set the list's height to
            // r - r = 0 and lose the value needed for the next opening.
            SetSizeQuiet(m_Width, m_bOpen ? r + list->GetHeight() : r);
        }
    }
    return koWidget::OnEvent(code, a, b, c, d);
}

void koWidgetComboBox::OnButtonUp(int button, koWidgetInput* input)
{
    koWidgetListBox* list = GetList();
    if (button == 0 && m_pHovered) {
        if (m_pHovered->GetID() == m_ButtonID) {
            // Clicks on the scroll bar are left out in the next branch, so scrolling does not
            // close the list.
            Open(!m_bOpen);
        } else if (list && m_pHovered == list && list->GetHoveredChild() != list->GetScrollBar()) {
            Open(false);
            // If there is no selected line, first cell or text, the list still closes and the edit
            // keeps its old text.
            const koWidgetListBoxLine* line = list->GetLine(list->GetSelection());
            const koWidget* cell = line ? line->GetCell(0) : nullptr;
            koWidgetEditText* edit = GetEdit();
            if (cell && edit && cell->GetText())
                edit->SetText(cell->GetText());
        }
    }
    koWidget::OnButtonUp(button, input);
}
