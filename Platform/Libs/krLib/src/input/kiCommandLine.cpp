#include "input/kiCommandLine.h"

#include "core/krGlobals.h"
#include "core/krInstruction.h"
#include "core/krMem.h"
#include "input/kiInputDx8.h"
#include "input/kiKeyTranslator.h"

kiCommandLine* g_pCommandLine = nullptr;

namespace {

constexpr int kScanEscape = 1;
constexpr int kScanBackspace = 14;
constexpr int kScanEnter = 28;
constexpr int kScanLeftShift = 42;
constexpr int kScanRightShift = 54;
constexpr int kScanF11 = 87;
constexpr int kScanKeypadEnter = 156;
constexpr int kScanRightAlt = 184;
constexpr int kScanDelete = 211;

} // namespace

kiCommandLine* kiCommandLine::Create()
{
    if (g_pCommandLine)
        return g_pCommandLine;
    kiCommandLine* line = krNEW(krMEM_SLOT_OVERLAY, kiCommandLine);
    if (!line)
        return nullptr;
    g_pCommandLine = line;
    krGlobals::PushDestroy(line);
    return line;
}

kiCommandLine::~kiCommandLine()
{
    if (g_pCommandLine == this)
        g_pCommandLine = nullptr;
}

void kiCommandLine::Empty()
{
    // The buffer stays for the next line.
    if (m_Text.IsAllocated())
        m_Text.SetLength(0);
}

void kiCommandLine::Update()
{
    if (g_pInput)
        g_pInput->Update();
    const std::uint8_t* current = g_pCurKeys;
    const std::uint8_t* previous = g_pPrevKeys;
    if (!current || !previous)
        return;
    auto pressed = [current, previous](int s) { return current[s] && !previous[s]; };

    if (pressed(kScanF11) && !m_Text.IsEmpty()) {
        if (g_pInstruction)
            g_pInstruction->ExecuteLine(m_Text);
        Empty();
    }
    if (pressed(kScanEscape) || pressed(kScanEnter) || pressed(kScanF11) || pressed(kScanKeypadEnter))
        Empty();

    const kiKeyTranslator* translator = g_pKeyTranslator;
    const bool shift = current[kScanLeftShift] || current[kScanRightShift];
    const bool altGr = current[kScanRightAlt] != 0;
    for (int s = 2; s <= 254; ++s) {
        if (!pressed(s))
            continue;
        if (translator && translator->IsPrintable(s)) {
            const char c = shift   ? translator->GetShiftChar(s)
                           : altGr ? translator->GetAltGrChar(s)
                                   : translator->GetChar(s);
            m_Text.AppendChar(c);
        } else if ((s == kScanBackspace || s == kScanDelete) && !m_Text.IsEmpty()) {
            m_Text.SetLength(m_Text.GetLength() - 1);
        }
        if (m_Text.GetLength() > kMaxLength)
            Empty();
    }
}
