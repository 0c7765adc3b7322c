// A one-line text field the player edits after clicking it: a blinking
// cursor, insert and overwrite modes and a maximum length. Typing reaches
// it through the widget manager's text entry.
#pragma once
#include <cstdint>

#include "overlay_widget/koWidget.h"

enum koEditEvent : int {
    koEV_EDIT_TYPE = 47,
    // 48 (text entry) is koEV_EDIT_ENTRY.
    koEV_EDIT_MAX_LENGTH = 49,
    koEV_EDIT_TO_UPPER = 50,
    koEV_EDIT_TO_LOWER = 51,
    koEV_EDIT_CURSOR = 52,
    koEV_EDIT_INSERT = 53,
};

// Virtual-key codes the field answers.
constexpr std::uint32_t koVK_END = 0x23;
constexpr std::uint32_t koVK_HOME = 0x24;
constexpr std::uint32_t koVK_LEFT = 0x25;
constexpr std::uint32_t koVK_RIGHT = 0x27;
constexpr std::uint32_t koVK_INSERT = 0x2D;
constexpr std::uint32_t koVK_DELETE = 0x2E;

class koWidgetEditText : public koWidget {
public:
    // Half a blink of the cursor, in milliseconds.
    static constexpr std::uint32_t kBlinkPeriod = 500;

    koWidgetEditText();
    ~koWidgetEditText() override = default;

    void CopyFrom(const koWidget& other) override;
    void ReadProperties(krINI& description, const char* section) override;
    void SetFocus(bool on) override;
    void Draw() override;
    void OnButtonDown(int button, koWidgetInput* input) override;
    bool OnEvent(int code, koEventArg a = 0, koEventArg b = 0, koEventArg c = 0, koEventArg d = 0) override;
    bool IsInTextEntry() const override { return m_bEntry; }

    void SetEntryMode(bool on) { OnEvent(koEV_EDIT_ENTRY, on); }
    void SetMaxLength(int length) { OnEvent(koEV_EDIT_MAX_LENGTH, length); }
    void SetCursor(int index) { OnEvent(koEV_EDIT_CURSOR, index); }
    void SetInsertMode(bool on) { OnEvent(koEV_EDIT_INSERT, on); }

    int GetEditType() const { return m_EditType; }
    int GetMaxLength() const { return m_MaxLength; }
    int GetCursor() const { return m_Cursor; }
    bool IsInsertMode() const { return m_bInsert; }
    bool IsToUpper() const { return m_bToUpper; }
    bool IsToLower() const { return m_bToLower; }
    // The process-wide blink phase at that tick count: flips at most every
    // half period.
    static bool BlinkPhase(std::uint32_t ticks);

private:
    void ApplyKey(std::uint32_t code);
    int TextLength() const { return m_pText ? m_pText->GetLength() : 0; }

    std::int32_t m_EditType = 0;
    std::int32_t m_MaxLength = -1;
    std::int32_t m_Cursor = 0;
    bool m_bInsert = true;
    bool m_bEntry = false;
    bool m_bToUpper = false;
    bool m_bToLower = false;
};
