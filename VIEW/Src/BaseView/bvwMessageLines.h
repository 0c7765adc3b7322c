// The scrolling message lines: a container with a column of message
// widgets (line 1 on top), each over a background widget that carries the
// same text. A pushed message enters on line 1 and the oldest one falls off
// the last line.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"
#include "core/krString.h"

class koWidget;
class bvwInterfaceSound;

class bvwMessageLines {
public:
    // Finds every widget by name and empties every line. The two name lists
    // hold `count` names each. A widget the description lacks is reported;
    // its line then does without it.
    bvwMessageLines(const char* containerName, const char* const* messageNames, const char* const* backgroundNames,
                    int count, bvwInterfaceSound* audio);
    ~bvwMessageLines();
    bvwMessageLines(const bvwMessageLines&) = delete;
    bvwMessageLines& operator=(const bvwMessageLines&) = delete;

    // Shows or hides the container.
    void Show(bool on);
    // Empties every line, then writes the text on line 1.
    void SetMessage(const krStringW& text);
    // Scrolls every line down by one and writes the text on line 1.
    void PushMessage(const krStringW& text);
    // Empties every line.
    void Clear();

    int GetLineCount() const { return static_cast<int>(m_Messages.size()); }
    // Line i (0 = line 1); null outside the list or for a missing widget.
    koWidget* GetMessageWidget(int line) const;
    koWidget* GetBackgroundWidget(int line) const;
    koWidget* GetContainer() const { return m_pContainer; }

private:
    void SetLine(int line, const krStringW& text);

    using WidgetList = std::vector<koWidget*, krMemSTLAllocator<koWidget*, krMEM_SLOT_OVERLAY>>;

    krString m_Text;
    krStringW m_TextW;
    koWidget* m_pContainer = nullptr;
    WidgetList m_Messages;
    WidgetList m_Backgrounds;
    // Kept for the lines' sounds; they play none yet.
    [[maybe_unused]] bvwInterfaceSound* m_pAudio = nullptr;
};
