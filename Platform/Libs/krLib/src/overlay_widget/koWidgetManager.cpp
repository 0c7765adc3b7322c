/*
 * Builds a tree of overlay widgets, finds them by id or name, and drives their input, updates and
 * drawing. Loading turns each section of a document into a widget, or applies it to an existing
 * one. Input is collected in the shared m_Input record and handed to the root. Init makes that
 * root, and without it input and updates reach no widget. Removal has two stages: a widget leaves
 * the tree at once, but is deleted only by DeleteQueued, which Update runs before it walks the
 * tree.
 */
#include "overlay_widget/koWidgetManager.h"

#include <cctype>
#include <cstring>

#include "Port/win32/Win32Time.h"
#include "core/krErrorRegistry.h"
#include "core/krINI.h"
#include "core/krMem.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgFontDx8.h"
#include "overlay_widget/koFontCtrl.h"
#include "overlay_widget/koGraphicCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koViewportScope.h"
#include "overlay_widget/koTextCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetComboBox.h"
#include "overlay_widget/koWidgetCurve.h"
#include "overlay_widget/koWidgetEditText.h"
#include "overlay_widget/koWidgetGroupBox.h"
#include "overlay_widget/koWidgetListBox.h"
#include "overlay_widget/koWidgetProgressBar.h"
#include "overlay_widget/koWidgetRender.h"
#include "overlay_widget/koWidgetScrollBar.h"

// Shared by all managers and 16 bits wide, so it returns to 0 after 65535. It is only an argument
// to Add; the widget's id is what Add returns.
std::uint16_t koWidgetManager::s_WidgetCounter = 0;
koWidgetManager::TickSource koWidgetManager::s_pTickSource = nullptr;

namespace {

struct KindName {
    const char* m_pName;
    int m_Kind;
};
// The TYPE words of a section, compared without regard to case by KindFromName; a word not listed
// here gives koKIND_NONE.
constexpr KindName kKindNames[] = {
    {"WIDGET", koKIND_WIDGET}, {"BUTTON", koKIND_BUTTON},   {"EDIT", koKIND_EDIT},       {"PROGRESS", koKIND_PROGRESS},
    {"GROUP", koKIND_GROUP},   {"HSCROLL", koKIND_HSCROLL}, {"VSCROLL", koKIND_VSCROLL}, {"LIST", koKIND_LIST},
    {"COMBO", koKIND_COMBO},   {"CURVE", koKIND_CURVE},     {"RENDER", koKIND_RENDER},
};

// Tooltip look.
constexpr float kTooltipDepth = 0.0001f;
// These are ARGB words: a half transparent blue fill, an opaque blue outline and opaque cyan text.
constexpr std::uint32_t kTooltipFill = 0x7F0000FFu;
constexpr std::uint32_t kTooltipOutline = 0xFF0000FFu;
constexpr std::uint32_t kTooltipText = 0xFF00FFFFu;

} // namespace

// A tick source, when set, replaces the system clock for the frame times measured in Update.
std::uint32_t koWidgetManager::GetTicks() { return s_pTickSource ? s_pTickSource() : port::timeGetTime(); }

koWidgetManager::koWidgetManager()
{
    ResetState();
    // A manager made while another interface is registered leaves that one
    // alone; Init takes the singleton over.
    if (!koOverlayWidgetInternalCtrl::GetWidgetManager())
        koOverlayWidgetInternalCtrl::Clear();
}

// The registration is cleared only if it is this manager's, so destroying another one leaves the
// active interface in place.
koWidgetManager::~koWidgetManager()
{
    if (koOverlayWidgetInternalCtrl::GetWidgetManager() == this)
        koOverlayWidgetInternalCtrl::Clear();
    m_RemovalQueue.clear();
    // ReplaceWidget has taken these widgets out of the id map, so they can no longer be reached by
    // id and are deleted from this list.
    for (koWidget* widget : m_Replaced)
        krDELETE(widget);
    m_Replaced.clear();
}

// Sets the fields back to their starting values and deletes no widget.
void koWidgetManager::ResetState()
{
    m_RootID = -1;
    m_Input = koWidgetInput();
    for (std::int32_t& entry : m_ButtonMap)
        entry = 0;
    // Window button 2 acts as widget button 1; the others act as button 0 until MapMouseButton
    // changes them.
    m_ButtonMap[2] = 1;
    m_bTextEntry = false;
    m_bHintDisplay = true;
    m_FrameTime = 0.0f;
    m_RepeatClock = 0;
    m_RepeatPeriod = kDefaultRepeatPeriod;
    // Makes the next Update take its own time as the starting point, so that frame lasts 0.
    m_bTicked = false;
}

// Forgets the root's id as well, so input and updates find no root until Init has run again.
void koWidgetManager::Reset()
{
    ResetState();
    if (koOverlayWidgetInternalCtrl::GetWidgetManager() == this)
        koOverlayWidgetInternalCtrl::Clear();
}

bool koWidgetManager::Init()
{
    koOverlayWidgetInternalCtrl::Init(this);
    koWidget* root = NewOfKind(koKIND_WIDGET);
    m_RootID = AddWidget(nullptr, root);
    const krString name("ROOT");
    root->SetName(name);
    root->SetPosition(0.0f, 0.0f);
    root->SetSize(kRootSize, kRootSize);
    // Smaller depths are nearer, and AddWidget puts each level 0.001 in front of its parent: a
    // widget three levels below the root starts at 0.997.
    root->SetZPriority(1.0f);
    root->Show(true);
    root->Enable(true);
    root->SetFlag42(true);
    root->SetHover(true);
    root->SetFocus(true);
    return true;
}

koWidget* koWidgetManager::GetRoot() const { return GetWidget(m_RootID); }

koWidget* koWidgetManager::GetWidget(std::int32_t id) const { return static_cast<koWidget*>(Get(id)); }

int koWidgetManager::KindFromName(const char* name)
{
    for (const KindName& k : kKindNames)
        if (krString::StrCmpI(name, k.m_pName) == 0)
            return k.m_Kind;
    return koKIND_NONE;
}

bool koWidgetManager::ParseListCell(const char* text, int& line, int& item)
{
    if (!text || text[0] != 'L' || !std::isdigit(static_cast<unsigned char>(text[1])))
        return false;
    int p = 1;
    int value = text[p++] - '0';
    if (std::isdigit(static_cast<unsigned char>(text[p])))
        value = value * 10 + (text[p++] - '0');
    if (text[p++] != 'i' || !std::isdigit(static_cast<unsigned char>(text[p])))
        return false;
    int number = 0;
    while (std::isdigit(static_cast<unsigned char>(text[p]))) {
        // Further digits are read but not counted once the number reaches 100000, so it never
        // exceeds 999999 and cannot overflow.
        if (number < 100000)
            number = number * 10 + (text[p] - '0');
        ++p;
    }
    if (text[p] != 0)
        return false;
    line = value;
    item = number;
    return true;
}

// The widget returned has no id, parent or place in the tree yet; AddWidget supplies those, and
// CreateParts is a separate call. An unknown kind gives null.
koWidget* koWidgetManager::NewOfKind(int kind)
{
    switch (kind) {
    case koKIND_WIDGET: return krNEW(krMEM_SLOT_OVERLAY, koWidget);
    case koKIND_BUTTON: return krNEW(krMEM_SLOT_OVERLAY, koWidgetButton);
    case koKIND_PROGRESS: return krNEW(krMEM_SLOT_OVERLAY, koWidgetProgressBar);
    case koKIND_GROUP: return krNEW(krMEM_SLOT_OVERLAY, koWidgetGroupBox);
    case koKIND_HSCROLL: return krNEW(krMEM_SLOT_OVERLAY, koWidgetHScrollBar);
    case koKIND_VSCROLL: return krNEW(krMEM_SLOT_OVERLAY, koWidgetVScrollBar);
    case koKIND_LIST: return krNEW(krMEM_SLOT_OVERLAY, koWidgetListBox);
    case koKIND_EDIT: return krNEW(krMEM_SLOT_OVERLAY, koWidgetEditText);
    case koKIND_COMBO: return krNEW(krMEM_SLOT_OVERLAY, koWidgetComboBox);
    case koKIND_CURVE: return krNEW(krMEM_SLOT_OVERLAY, koWidgetCurve);
    case koKIND_RENDER: return krNEW(krMEM_SLOT_OVERLAY, koWidgetRender);
    default: return nullptr;
    }
}

// Gives the widget its id and sequence number and, below a parent, a depth and the parent's text
// colour, font, height and justification. These are starting values, so settings of the widget's
// own must come after this call or they are overwritten. Graphic, border and background are not
// inherited.
std::int32_t koWidgetManager::AddWidget(koWidget* parent, koWidget* widget)
{
    if (!widget)
        return -1;
    ++s_WidgetCounter;
    const std::int32_t id = Add(parent, widget, s_WidgetCounter);
    widget->SetID(id);
    // Sequence numbers record the order of adding, which FindWidget uses to choose between equal
    // names.
    widget->SetSequence(m_NextSequence++);
    if (parent) {
        widget->SetZPriority(parent->GetZPriority() - 0.001f);
        const koWidgetLook& look = parent->GetLook();
        const kgColor text(look.m_TextColor);
        widget->SetTextColor(text.GetRed(), text.GetGreen(), text.GetBlue(), text.GetAlpha());
        if (look.HasFont())
            widget->SetFont(static_cast<int>(look.GetFont()));
        if (look.HasTextHeight())
            widget->SetTextHeight(static_cast<int>(look.GetTextHeight()));
        if (look.HasJustify())
            widget->SetTextJustify(static_cast<int>(look.GetJustify()));
    }
    return id;
}

std::int32_t koWidgetManager::NewWidget(koWidget* parent) { return AddWidget(parent, NewOfKind(koKIND_WIDGET)); }

std::int32_t koWidgetManager::NewButton(koWidget* parent) { return AddWidget(parent, NewOfKind(koKIND_BUTTON)); }

std::int32_t koWidgetManager::NewProgressBar(koWidget* parent) { return AddWidget(parent, NewOfKind(koKIND_PROGRESS)); }

std::int32_t koWidgetManager::NewGroupBox(koWidget* parent) { return AddWidget(parent, NewOfKind(koKIND_GROUP)); }

std::int32_t koWidgetManager::NewHScrollBar(koWidget* parent) { return AddWidget(parent, NewOfKind(koKIND_HSCROLL)); }

std::int32_t koWidgetManager::NewVScrollBar(koWidget* parent) { return AddWidget(parent, NewOfKind(koKIND_VSCROLL)); }

// The kind is checked before the cast, and the scroll bar width is set before the list joins the
// tree.
std::int32_t koWidgetManager::NewListBox(koWidget* parent, std::int32_t scrollBarWidth)
{
    koWidget* widget = NewOfKind(koKIND_LIST);
    if (widget && widget->GetKind() == koKIND_LIST)
        static_cast<koWidgetListBox*>(widget)->SetScrollBarWidth(scrollBarWidth);
    return AddWidget(parent, widget);
}

// Compares names exactly, including case. Where several widgets share a name, the one with the
// lowest sequence number wins, whatever the order of the map. A parent limits the search to its
// direct children; null searches them all.
koWidget* koWidgetManager::FindWidget(const char* name, const koWidget* parent) const
{
    koWidget* found = nullptr;
    for (const auto& entry : GetMap()) {
        koWidget* widget = static_cast<koWidget*>(entry.second);
        if (!widget || std::strcmp(widget->GetName().GetText(), name ? name : "") != 0)
            continue;
        if (parent && widget->GetParentWidget() != parent)
            continue;
        if (!found || widget->GetSequence() < found->GetSequence())
            found = widget;
    }
    return found;
}

// Finds the widget named by PARENT and reads EQUIVALENT. For a list cell both results are
// redirected, parent to the line's container and equivalent to the cell's name, so that
// CreateWidget can find the cell with an ordinary search. An unknown parent name gives null.
koWidget* koWidgetManager::ReadParent(krINI& d, const char* section, bool& hasEquivalent, krString& equivalent)
{
    d.Get(section, "PARENT", "NULL");
    const krString parentName(d.GetValueText());
    koWidget* parent = FindWidget(parentName.GetText(), nullptr);
    hasEquivalent = d.Get(section, "EQUIVALENT", nullptr);
    equivalent.Assign(d.GetValueText());
    int line = 0, item = 0;
    if (hasEquivalent && parent && parent->GetKind() == koKIND_LIST &&
        ParseListCell(equivalent.GetText(), line, item)) {
        // A list-box cell: the lines up to the one named are appended, the
        // cell takes the section's kind, and the cell is looked for under
        // its line's container (by the name the list gave it).
        auto* list = static_cast<koWidgetListBox*>(parent);
        // Missing lines are appended up to the one asked for: L3i1 on a list with one line adds
        // three. The break is needed because a failed AddLine would leave the count unchanged and
        // the loop without an end.
        while (list->GetLineCount() <= line)
            if (!list->AddLine(koKIND_WIDGET))
                break;
        koWidgetListBoxLine* entry = list->GetLine(line);
        if (entry) {
            d.Get(section, "TYPE", "NULL");
            const int kind = KindFromName(d.GetValueText());
            koWidget* cell = entry->GetCell(item);
            // Changing the kind puts another widget in the cell's place, so the pointer has to be
            // fetched again.
            if (cell && kind != koKIND_NONE && cell->GetKind() != kind && entry->ChangeCellKind(item, kind))
                cell = entry->GetCell(item);
            // The cell's own name can differ from the text in the document: L03i1 leads to the
            // cell named L3i1.
            if (cell)
                equivalent.Assign(cell->GetName().GetText());
            if (koWidget* container = entry->GetContainer())
                parent = container;
        }
    }
    return parent;
}

// Finds or makes the widget for one section, then applies the section to it. An existing widget
// named by EQUIVALENT keeps its kind and parts here and only has its properties read. Returns
// false when TYPE is unknown, the nesting is too deep or no widget could be made.
bool koWidgetManager::CreateWidget(krINI& d, const char* sectionName)
{
    const krString section(sectionName ? sectionName : "");
    const char* s = section.GetText();
    d.Get(s, "TYPE", "NULL");
    const int kind = KindFromName(d.GetValueText());
    bool hasEquivalent = false;
    krString equivalent;
    koWidget* parent = ReadParent(d, s, hasEquivalent, equivalent);
    koWidget* widget = hasEquivalent ? FindWidget(equivalent.GetText(), parent) : nullptr;
    if (kind == koKIND_NONE)
        return false;
    int depth = 0;
    // Counts the parent and all its ancestors, so a widget directly below the root has depth 1.
    // The limit holds only for new widgets, not for ones already in the tree.
    for (const koWidget* w = parent; w; w = w->GetParentWidget())
        ++depth;
    if (!widget && depth >= kMaxDepth) {
        krREPORT(krERR_WARNING, "koWidgetManager::CreateWidget () : %s : nested deeper than %d widgets", s, kMaxDepth);
        return false;
    }
    const bool created = widget == nullptr;
    if (created) {
        widget = NewOfKind(kind);
        if (!widget) {
            krREPORT(krERR_WARNING, "koWidgetManager::CreateWidget () : %s : no widget of kind %d", s, kind);
            return false;
        }
        // Must come before ReadProperties, so that values in the section replace those inherited
        // from the parent.
        AddWidget(parent, widget);
    }
    widget->ReadProperties(d, s);
    // A new widget always gets its parts, also when an EQUIVALENT named no
    // existing widget: a kind without its parts is not usable.
    if (created)
        widget->CreateParts();
    // Comes after CreateParts, because a new widget has no parts to set up before that.
    widget->ReadPartProperties(d, s);
    return true;
}

// The result tells only whether the document could be read; a section that fails in CreateWidget
// does not change it.
bool koWidgetManager::Load(const char* fileName)
{
    krINI document;
    if (!fileName || !document.Load(fileName, true))
        return false;
    LoadDocument(document);
    return true;
}

// Takes the document's own sections in order and its includes afterwards, each in the same way. A
// PARENT must therefore already exist when its child's section is reached: an included document
// can name widgets of the including one, but not the other way round. Sections starting with # are
// skipped.
void koWidgetManager::LoadDocument(krINI& document)
{
    for (int i = 0; i < document.GetSectionCount(); ++i) {
        const char* name = document.GetSectionName(i);
        if (name && name[0] != '#')
            CreateWidget(document, name);
    }
    for (int i = 0; i < document.GetIncludeCount(); ++i)
        if (krINI* include = document.GetInclude(i))
            LoadDocument(*include);
}

bool koWidgetManager::LoadTextFile(const char* fileName)
{
    koTextCtrl* texts = koOverlayWidgetInternalCtrl::GetTextCtrl();
    return texts && texts->SetFile(fileName);
}

bool koWidgetManager::LoadGraphicFile(const char* fileName)
{
    koGraphicCtrl* graphics = koOverlayWidgetInternalCtrl::GetGraphicCtrl();
    return graphics && graphics->Load(fileName);
}

// Puts each widget in the queue before its own children; DeleteQueued walks backwards, so children
// are deleted before their parents.
void koWidgetManager::QueueSubtree(koWidget* widget)
{
    for (krTreeNode* node : widget->GetChildren()) {
        koWidget* child = static_cast<koWidget*>(node);
        m_RemovalQueue.push_back(child->GetID());
        QueueSubtree(child);
    }
}

// Takes the widget, or only its children, out of the tree and queues the ids. The objects live on
// until DeleteQueued, so a widget can be removed from within its own event handling.
void koWidgetManager::RemoveWidget(koWidget* widget, bool withItself)
{
    if (!widget)
        return;
    ++m_TreeVersion;
    koWidget* parent = widget->GetParentWidget();
    if (withItself) {
        if (parent) {
            // The parent drops its hover and focus before the child goes, so neither is left on a
            // widget that is about to be deleted.
            parent->ClearHoverAndFocus();
            parent->RemoveChild(widget);
        } else {
            widget->ClearHoverAndFocus();
        }
        m_RemovalQueue.push_back(widget->GetID());
        QueueSubtree(widget);
    } else {
        // Only the children go; the widget stays where it is.
        widget->ClearHoverAndFocus();
        // The children must be queued before ClearChildren, since QueueSubtree finds them through
        // the child list.
        QueueSubtree(widget);
        widget->ClearChildren();
    }
    m_bTextEntry = false;
}

// The replacement takes over the old widget's id, sequence number, parent and place among the
// children, so stored ids and searches by name order still hold. With old as 7 and the replacement
// as 12, both ids are removed and the replacement goes back in as 7. The old object is kept in
// m_Replaced until DeleteQueued.
void koWidgetManager::ReplaceWidget(koWidget* old, koWidget* replacement)
{
    if (!old || !replacement || old == replacement)
        return;
    ++m_TreeVersion;
    koWidget* parent = old->GetParentWidget();
    if (parent)
        parent->ReplaceChildPointer(old, replacement);
    replacement->SetParent(parent);
    const std::int32_t id = old->GetID();
    Remove(id);
    Remove(replacement->GetID());
    Insert(id, replacement);
    replacement->SetID(id);
    replacement->SetSequence(old->GetSequence());
    old->SetParent(nullptr);
    old->SetID(-1);
    m_Replaced.push_back(old);
}

void koWidgetManager::DeleteQueued()
{
    if (m_RemovalQueue.empty() && m_Replaced.empty())
        return;
    ++m_TreeVersion;
    for (auto it = m_RemovalQueue.rbegin(); it != m_RemovalQueue.rend(); ++it) {
        krTreeNode* widget = Remove(*it);
        // The root can be removed like any other widget; resetting its id makes GetRoot find
        // nothing afterwards.
        if (widget && *it == m_RootID)
            m_RootID = -1;
        krDELETE(widget);
    }
    m_RemovalQueue.clear();
    for (koWidget* widget : m_Replaced)
        krDELETE(widget);
    m_Replaced.clear();
}

void koWidgetManager::Update()
{
    const std::uint32_t now = GetTicks();
    // The first call has no earlier tick to compare with, so it measures a frame time of 0.
    if (!m_bTicked) {
        m_LastTick = now;
        m_bTicked = true;
    }
    // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
    // 32.
    m_FrameTime = static_cast<float>(now - m_LastTick);
    m_LastTick = now;
    DeleteQueued();
    if (koWidget* root = GetRoot())
        root->Update(true, true);
}

// Follows the hovered child of each level down to the last one. Returns the root itself when none
// of its children is hovered, and null only without a root.
koWidget* koWidgetManager::GetDeepestHovered() const
{
    koWidget* widget = GetRoot();
    while (widget && widget->GetHoveredChild())
        widget = widget->GetHoveredChild();
    return widget;
}

koWidget* koWidgetManager::GetDeepestFocused() const
{
    koWidget* widget = GetRoot();
    while (widget && widget->GetFocusedChild())
        widget = widget->GetFocusedChild();
    return widget;
}

void koWidgetManager::Draw()
{
    // Widgets are laid out in screen pixels: whatever viewport was left
    // current by the frame before (a 3-D view, a texture rendered meanwhile),
    // the tree is drawn on the whole screen; the caller's viewport is handed
    // back afterwards.
    const koViewportScope viewport(true);
    if (koWidget* root = GetRoot())
        root->Draw();
    DrawTooltip();
}

// Shows the hint of the deepest hovered widget only; a hint on one of its parents is not used in
// its place. Font 0 is required.
void koWidgetManager::DrawTooltip()
{
    const koWidget* widget = GetDeepestHovered();
    koFontCtrl* fonts = koOverlayWidgetInternalCtrl::GetFontCtrl();
    if (!m_bHintDisplay || !widget || !widget->GetHint() || widget->GetHint()->IsEmpty() || !fonts || !g_pEngineDx8)
        return;
    kgFontDx8* font = fonts->GetFontByIndex(0);
    if (!font)
        return;
    koWidgetLook look;
    look.SetFont(0);
    // Height 0 counts as set and means the font's own height, the same size the hint is measured
    // with below.
    look.SetTextHeight(0);
    look.SetJustify(15);
    look.m_TextColor = kTooltipText;
    const krStringW& hint = *widget->GetHint();
    std::int32_t width = 0, height = 0;
    font->GetTextExtent(hint.GetText(), 0, 0, -1, width, height);
    const koGraphicRect box = ComputeTooltipBox(m_Input.x, m_Input.y, width, height,
                                                static_cast<float>(g_pEngineDx8->GetBackBufferDesc().Width),
                                                static_cast<float>(g_pEngineDx8->GetBackBufferDesc().Height));
    look.DrawFilledRect(box, kTooltipDepth, kTooltipFill);
    look.DrawOutline(box, kTooltipDepth, kTooltipOutline);
    // The text keeps a pixel clear of the outline on both sides, so its last
    // letter never covers the right border.
    const koGraphicRect inner{box.x + 2.0f, box.y, box.width - 4.0f, box.height - 2.0f};
    // A hint 40 wide gives a box of 44 and an inner width of 40, which the text fills exactly,
    // starting 2 pixels in.
    look.DrawText(hint, inner, kTooltipDepth);
}

// Places the box 10 pixels right of and 20 below the pointer, then pulls it back to the right or
// lower screen edge if it would reach that. With x 780, a text 40 wide and a screen of 800, the
// box would run from 790 to 834 and is moved to 756.
koGraphicRect koWidgetManager::ComputeTooltipBox(std::int32_t x, std::int32_t y, std::int32_t textWidth,
                                                 std::int32_t textHeight, float screenWidth, float screenHeight)
{
    koGraphicRect box;
    box.x = static_cast<float>(x + 10);
    box.y = static_cast<float>(y + 20);
    // The outline and a pixel of space on each side of the text.
    box.width = static_cast<float>(textWidth + 4);
    box.height = static_cast<float>(textHeight + 2);
    if (box.x + box.width >= screenWidth)
        box.x = screenWidth - box.width;
    if (box.y + box.height >= screenHeight)
        box.y = screenHeight - box.height;
    return box;
}

// --- input ---

void koWidgetManager::MapMouseButton(int windowButton, int widgetButton)
{
    if (windowButton >= 0 && windowButton < 8)
        m_ButtonMap[windowButton] = widgetButton;
}

int koWidgetManager::GetMappedButton(int windowButton) const
{
    return windowButton >= 0 && windowButton < 8 ? m_ButtonMap[windowButton] : 0;
}

void koWidgetManager::OnMouseMove(std::int32_t x, std::int32_t y)
{
    // A stored position of (-1, -1) counts as not yet known, so the move that follows it reports
    // no distance.
    if (m_Input.x == -1 && m_Input.y == -1) {
        m_Input.dx = 0;
        m_Input.dy = 0;
    } else {
        m_Input.dx = x - m_Input.x;
        m_Input.dy = y - m_Input.y;
    }
    // Wheel turns reach the root through the same OnMouseMove, so a plain move must carry a wheel
    // value of 0.
    m_Input.wheel = 0;
    m_Input.x = x;
    m_Input.y = y;
    if (koWidget* root = GetRoot())
        root->OnMouseMove(&m_Input);
}

void koWidgetManager::OnMouseWheel(std::uint32_t delta)
{
    // The low 16 bits are read as a signed number: 0xFF88 becomes -120.
    m_Input.wheel = static_cast<std::int16_t>(static_cast<std::uint16_t>(delta));
    m_Input.dx = 0;
    m_Input.dy = 0;
    if (koWidget* root = GetRoot())
        root->OnMouseMove(&m_Input);
    // The record is shared with later button and key events, which must not see this turn again.
    m_Input.wheel = 0;
}

// The focused widget is told first, because clearing the focus tree would leave GetDeepestFocused
// unable to find it.
void koWidgetManager::EndTextEntry()
{
    if (!m_bTextEntry)
        return;
    if (koWidget* focused = GetDeepestFocused())
        focused->OnEvent(koEV_EDIT_ENTRY, 0);
    if (koWidget* root = GetRoot())
        root->ClearFocusTree();
    m_bTextEntry = false;
}

// Text entry ends before the press is delivered, so the widget that receives the press can start
// it anew. The state in m_Input is kept by window button, while the root gets the mapped one: by
// default button 2 sets held[2] and arrives as 1.
void koWidgetManager::PressButton(int windowButton, bool doubleClick)
{
    if (windowButton < 0 || windowButton >= 8)
        return;
    EndTextEntry();
    m_Input.held[windowButton] = 1;
    m_Input.doubleClick[windowButton] = doubleClick ? 1 : 0;
    if (koWidget* root = GetRoot())
        root->OnButtonDown(m_ButtonMap[windowButton], &m_Input);
}

void koWidgetManager::OnButtonDown(int windowButton) { PressButton(windowButton, false); }

void koWidgetManager::OnDoubleClick(int windowButton) { PressButton(windowButton, true); }

void koWidgetManager::OnButtonUp(int windowButton)
{
    if (windowButton < 0 || windowButton >= 8)
        return;
    m_Input.held[windowButton] = 0;
    m_Input.doubleClick[windowButton] = 0;
    if (koWidget* root = GetRoot())
        root->OnButtonUp(m_ButtonMap[windowButton], &m_Input);
}

void koWidgetManager::OnChar(std::uint32_t character)
{
    if (koWidget* root = GetRoot())
        root->OnEvent(koEV_CHAR, static_cast<koEventArg>(character), reinterpret_cast<koEventArg>(&m_Input));
}

// Keys travel as koEV_CHAR, like typed characters, and are told apart by koKEY_CODE_MARK. The mask
// keeps the key code to 16 bits before the mark is added.
void koWidgetManager::OnKeyDown(std::uint32_t virtualKey)
{
    if (koWidget* root = GetRoot())
        root->OnEvent(koEV_CHAR, static_cast<koEventArg>((virtualKey & 0xFFFFu) | koKEY_CODE_MARK),
                      reinterpret_cast<koEventArg>(&m_Input));
}

void koWidgetManager::OnKeyUp(std::uint32_t virtualKey)
{
    if (koWidget* root = GetRoot())
        root->OnEvent(koEV_KEY_UP, static_cast<koEventArg>((virtualKey & 0xFFFFu) | koKEY_CODE_MARK),
                      reinterpret_cast<koEventArg>(&m_Input));
}

// A null widget stands for the deepest focused one, which is the root when nothing below it has
// focus. The widget gets its event on each call, but the focus tree is touched only when the
// manager's text entry state changes.
void koWidgetManager::SetTextEntry(koWidget* widget, bool on)
{
    if (!widget)
        widget = GetDeepestFocused();
    if (!widget)
        return;
    // Sent before the focus tree is changed, in the same order as in EndTextEntry.
    widget->OnEvent(koEV_EDIT_ENTRY, on);
    if (m_bTextEntry != on) {
        if (koWidget* root = GetRoot()) {
            if (on)
                root->FocusChildDirectly(widget);
            else
                root->ClearFocusTree();
        }
    }
    m_bTextEntry = on;
}
