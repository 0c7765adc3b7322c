/*
 * Keeps a column of text lines in widgets that the constructor looks up by name. The texts live in
 * the widgets themselves: a push reads each line back from its message widget and writes it one
 * line lower. Clear, SetMessage and PushMessage all write through SetLine, which gives a line's
 * message and background the same text and skips whichever widget is missing.
 */
#include "VIEW/Src/BaseView/bvwMessageLines.h"

#include "core/krErrorRegistry.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetManager.h"

namespace {
constexpr int kScratchLength = 256;

koWidget* FindLineWidget(const char* name)
{
    koWidgetManager* manager = koOverlayWidgetInternalCtrl::GetWidgetManager();
    koWidget* widget = manager && name ? manager->FindWidget(name) : nullptr;
    if (!widget)
        krREPORT(krERR_WARNING, "bvwMessageLines : no widget \"%s\"", name ? name : "");
    return widget;
}

// A widget's text, the empty text while it has none.
const krStringW& TextOf(const koWidget* widget, const krStringW& empty)
{
    // The result may refer to the caller's empty string, so that string must outlive it.
    const krStringW* text = widget ? widget->GetText() : nullptr;
    return text ? *text : empty;
}
} // namespace

bvwMessageLines::bvwMessageLines(const char* containerName, const char* const* messageNames,
                                 const char* const* backgroundNames, int count, bvwInterfaceSound* audio)
    : m_pAudio(audio)
{
    m_Text.Reserve(kScratchLength);
    m_TextW.Reserve(kScratchLength);
    m_pContainer = FindLineWidget(containerName);
    if (count < 0)
        count = 0;
    m_Messages.reserve(static_cast<std::size_t>(count));
    m_Backgrounds.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // A missing widget is stored as null, not skipped, so an index means the same line in both
        // lists.
        m_Messages.push_back(FindLineWidget(messageNames ? messageNames[i] : nullptr));
        m_Backgrounds.push_back(FindLineWidget(backgroundNames ? backgroundNames[i] : nullptr));
    }
    Clear();
}

bvwMessageLines::~bvwMessageLines() = default;

koWidget* bvwMessageLines::GetMessageWidget(int line) const
{
    return line >= 0 && line < GetLineCount() ? m_Messages[static_cast<std::size_t>(line)] : nullptr;
}

koWidget* bvwMessageLines::GetBackgroundWidget(int line) const
{
    return line >= 0 && line < GetLineCount() ? m_Backgrounds[static_cast<std::size_t>(line)] : nullptr;
}

void bvwMessageLines::Show(bool on)
{
    if (m_pContainer)
        m_pContainer->Show(on);
}

void bvwMessageLines::SetLine(int line, const krStringW& text)
{
    // A widget is emptied by a null text (an empty one would leave it as
    // it is).
    const krStringW* given = text.IsEmpty() ? nullptr : &text;
    if (koWidget* message = GetMessageWidget(line))
        message->SetText(given);
    if (koWidget* background = GetBackgroundWidget(line))
        background->SetText(given);
}

void bvwMessageLines::Clear()
{
    const krStringW empty;
    for (int i = 0; i < GetLineCount(); ++i)
        SetLine(i, empty);
}

void bvwMessageLines::SetMessage(const krStringW& text)
{
    Clear();
    if (GetLineCount() > 0)
        SetLine(0, text);
}

void bvwMessageLines::PushMessage(const krStringW& text)
{
    const krStringW empty;
    for (int i = GetLineCount() - 1; i >= 1; --i) {
        // The text is copied through the scratch text: a widget given its
        // own text back would read a buffer it is replacing.
        m_TextW = TextOf(GetMessageWidget(i - 1), empty);
        SetLine(i, m_TextW);
    }
    if (GetLineCount() > 0)
        SetLine(0, text);
}
