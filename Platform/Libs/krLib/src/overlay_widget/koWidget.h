// The base of every widget: a rectangle in screen coordinates with a name,
// a kind, flags, priorities, a look, a text and a hint, and a table of
// handlers the views fill in. Widgets form a tree below the widget manager's
// root; the manager owns them. Every command to a widget goes through
// OnEvent (koWidget_OnEvent.cpp holds it and the input operations).
#pragma once
#include <cstdint>

#include "core/krString.h"
#include "core/krTree.h"
#include "graph/kgColor.h"
#include "overlay_widget/koWidgetCallbacks.h"
#include "overlay_widget/koWidgetLook.h"

class krINI;

// Depth offsets of a widget's elements in front of its background.
constexpr float koWIDGET_GRAPHIC_DEPTH = 0.0001f;
constexpr float koWIDGET_BORDER_DEPTH = 0.0002f;
constexpr float koWIDGET_TEXT_DEPTH = 0.0003f;

// Flag bits.
constexpr std::uint32_t koFLAG_VISIBLE = 1u << 0;
constexpr std::uint32_t koFLAG_ENABLED = 1u << 1;
constexpr std::uint32_t koFLAG_FOCUS = 1u << 2;
constexpr std::uint32_t koFLAG_HOVERED = 1u << 3;
constexpr std::uint32_t koFLAG_MOVABLE = 1u << 4;
constexpr std::uint32_t koFLAG_DRAG_AND_DROP = 1u << 5;
constexpr std::uint32_t koFLAG_BORDER = 1u << 6;
constexpr std::uint32_t koFLAG_BACKGROUND = 1u << 7;
constexpr std::uint32_t koFLAG_DRAGGING = 1u << 8;
constexpr std::uint32_t koFLAG_42 = 1u << 9;
constexpr std::uint32_t koFLAG_ALIGN_LEFT = 1u << 10;
constexpr std::uint32_t koFLAG_ALIGN_UP = 1u << 11;
constexpr std::uint32_t koFLAG_ALIGN_RIGHT = 1u << 12;
constexpr std::uint32_t koFLAG_ALIGN_DOWN = 1u << 13;
constexpr std::uint32_t koFLAG_ALIGN_CENTER = 1u << 14;
constexpr std::uint32_t koFLAG_ALIGN_USER = 1u << 15;

// A length in whole pixels. Lengths are computed from described sizes and
// counts, so one that is not a number or lies beyond any screen is held to a
// range an int can take instead of being converted unchecked.
inline int koWholePixels(float length)
{
    if (!(length > -1.0e9f))
        return length != length ? 0 : -1000000000;
    return length < 1.0e9f ? static_cast<int>(length) : 1000000000;
}

// The ARGB word of a colour event's four arguments (low byte of each).
inline std::uint32_t koPackColor(koEventArg red, koEventArg green, koEventArg blue, koEventArg alpha)
{
    return kgColor(static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue),
                   static_cast<std::uint8_t>(alpha))
        .GetARGB();
}

class koWidget : public krTreeNode {
public:
    koWidget();
    // Reset, then the name is freed; the children are left alone (the
    // manager deletes them).
    ~koWidget() override;

    // --- virtual operations ---
    virtual void Reset();
    virtual void CreateParts() {}
    virtual void CopyFrom(const koWidget& other);
    virtual void ReadProperties(krINI& description, const char* section);
    virtual void ReadPartProperties(krINI& /*description*/, const char* /*section*/) {}
    virtual void SetHover(bool on);
    virtual void SetFocus(bool on);
    virtual void SetPosition(float x, float y);
    virtual void SetSize(float width, float height);
    virtual void Refresh();
    virtual koEventArg Update(bool hoverTracking, bool focusTracking);
    virtual void Draw();
    virtual void DrawSelf();
    virtual void DrawCustom();
    virtual koEventArg OnMouseMove(koWidgetInput* input);
    virtual void OnButtonDown(int button, koWidgetInput* input);
    virtual void OnButtonUp(int button, koWidgetInput* input);
    virtual bool OnEvent(int code, koEventArg a = 0, koEventArg b = 0, koEventArg c = 0, koEventArg d = 0);
    virtual void Notify(int code, koEventArg argument);
    // An edit widget in text-entry mode answers true (keyboard focus then
    // stays on it).
    virtual bool IsInTextEntry() const { return false; }

    // --- handlers ---
    // The handler table, allocated zeroed on first use. (Returned on the
    // first call as well, so a caller may use the result at once.)
    koWidgetCallbacks* CreateCallbacks();
    koWidgetCallbacks* GetCallbacks() const { return m_pCallbacks; }

    // --- geometry ---
    bool Contains(float x, float y) const { return m_X <= x && x < m_X + m_Width && m_Y <= y && y < m_Y + m_Height; }
    koWidget* FindChild(const char* name) const;
    void SetPositionRelative(float x, float y);
    bool MoveInsideParent(float x, float y);
    bool ResizeIfChanged(float width, float height);
    void SetPositionQuiet(float x, float y)
    {
        m_X = x;
        m_Y = y;
    }
    void SetSizeQuiet(float width, float height)
    {
        m_Width = width;
        m_Height = height;
    }
    // Fits the subtree laid out for (old width, old height) to a screen of
    // (new width, new height) by the widgets' ALIGN flags; the root only
    // recurses.
    void ApplyAlignment(float newWidth, float newHeight, float oldWidth, float oldHeight);

    static bool ReadColor(krINI& description, const char* section, const char* key, std::uint32_t& colour);

    // --- wrappers of the events ---
    void Enable(bool on);
    void Show(bool on) { OnEvent(koEV_VISIBLE, on); }
    void ShowAndEnable(bool on);
    void SetDragging(bool on) { OnEvent(koEV_DRAGGING, on); }
    void SetUserMovable(bool on) { OnEvent(koEV_MOVABLE, on); }
    void SetDragAndDrop(bool on) { OnEvent(koEV_DRAG_AND_DROP, on); }
    void SetBorderColor(int red, int green, int blue, int alpha);
    void SetBackColor(int red, int green, int blue, int alpha);
    void SetPriority(int value) { OnEvent(koEV_PRIORITY, value); }
    void SetUserID(std::int32_t value) { OnEvent(koEV_USER_ID, value); }
    void SetName(const krString& name) { OnEvent(koEV_NAME, reinterpret_cast<koEventArg>(&name)); }
    void SetText(const krStringW* text) { OnEvent(koEV_TEXT, reinterpret_cast<koEventArg>(text)); }
    void SetTextColor(int red, int green, int blue, int alpha) { OnEvent(koEV_TEXT_COLOR, red, green, blue, alpha); }
    void SetFont(int index) { OnEvent(koEV_FONT, index); }
    void SetTextHeight(int value) { OnEvent(koEV_TEXT_HEIGHT, value); }
    void SetTextJustify(int bits) { OnEvent(koEV_JUSTIFY, bits); }
    void SetHint(const krStringW* hint) { OnEvent(koEV_HINT, reinterpret_cast<koEventArg>(hint)); }
    void ClearHint() { OnEvent(koEV_HINT, 0); }
    void SetGraphic(const krString& name) { OnEvent(koEV_GRAPHIC, reinterpret_cast<koEventArg>(&name)); }
    void SetGraphicFrame(int frame) { OnEvent(koEV_FRAME, frame); }
    void SetAlignLeft(bool on) { OnEvent(koEV_ALIGN_LEFT, on); }
    void SetAlignRight(bool on) { OnEvent(koEV_ALIGN_RIGHT, on); }
    void SetAlignUp(bool on) { OnEvent(koEV_ALIGN_UP, on); }
    void SetAlignDown(bool on) { OnEvent(koEV_ALIGN_DOWN, on); }
    void SetAlignCenter(bool on) { OnEvent(koEV_ALIGN_CENTER, on); }
    void SetAlignUserDefined(bool on) { OnEvent(koEV_ALIGN_USER, on); }
    void SetFlag42(bool on) { OnEvent(koEV_FLAG42, on); }
    bool SendEvent(int code, koEventArg a = 0, koEventArg b = 0, koEventArg c = 0, koEventArg d = 0)
    {
        return OnEvent(code, a, b, c, d);
    }

    // --- state ---
    const krString& GetName() const { return m_Name; }
    // The text and hint; null while never set.
    const krStringW* GetText() const { return m_pText; }
    const krStringW* GetHint() const { return m_pHint; }
    std::int32_t GetID() const { return m_ID; }
    void SetID(std::int32_t id) { m_ID = id; }
    std::uint32_t GetFlags() const { return m_Flags; }
    bool HasFlag(std::uint32_t flag) const { return (m_Flags & flag) != 0; }
    bool IsVisible() const { return HasFlag(koFLAG_VISIBLE); }
    bool IsEnabled() const { return HasFlag(koFLAG_ENABLED); }
    bool IsHovered() const { return HasFlag(koFLAG_HOVERED); }
    bool HasFocus() const { return HasFlag(koFLAG_FOCUS); }
    int GetKind() const;
    void SetKind(int kind) { m_Type = (m_Type & 0xFFFFu) | (static_cast<std::uint32_t>(kind) << 16); }
    std::uint32_t GetPriority() const { return m_Type & 0xFFu; }
    std::uint32_t GetTypeWord() const { return m_Type; }
    float GetZPriority() const { return m_ZPriority; }
    void SetZPriority(float z) { m_ZPriority = z; }
    koWidget* GetHoveredChild() const { return m_pHovered; }
    koWidget* GetFocusedChild() const { return m_pFocused; }
    koWidget* GetParentWidget() const { return static_cast<koWidget*>(m_pParent); }
    float GetX() const { return m_X; }
    float GetY() const { return m_Y; }
    float GetWidth() const { return m_Width; }
    float GetHeight() const { return m_Height; }
    koGraphicRect GetRect() const { return koGraphicRect{m_X, m_Y, m_Width, m_Height}; }
    std::int32_t GetUserID() const { return m_UserID; }
    koWidgetLook& GetLook() { return m_Look; }
    const koWidgetLook& GetLook() const { return m_Look; }
    // Order of creation, set by the manager (ids stop growing once the
    // widget counter wraps; this never does).
    std::uint64_t GetSequence() const { return m_Sequence; }
    void SetSequence(std::uint64_t sequence) { m_Sequence = sequence; }

    // Clears hover and focus on the widget's descendants (the widget keeps
    // its own).
    void ClearHoverAndFocus();
    // Clears focus on this widget and its whole subtree.
    void ClearFocusTree();
    // Hands the root's focus to a widget directly (text entry).
    void FocusChildDirectly(koWidget* child);
    // The manager's children-pointer fix when a child is replaced.
    void ReplaceChildPointer(koWidget* old, koWidget* replacement);

    // Flag helper: sets or clears bits without events.
    void SetFlagQuiet(std::uint32_t flag, bool on)
    {
        if (on)
            m_Flags |= flag;
        else
            m_Flags &= ~flag;
    }

protected:
    void ChooseHoveredChild();
    void ChooseFocusedChild();
    // The manager's input record, or null without a manager.
    static koWidgetInput* ManagerInput();
    void DrawChildren();

    koWidgetLook m_Look;
    krString m_Name;
    krStringW* m_pText = nullptr;
    krStringW* m_pHint = nullptr;
    std::int32_t m_ID = -1;
    std::uint32_t m_Flags = 0;
    std::uint32_t m_Type = 0;
    float m_ZPriority = 0.0f;
    koWidget* m_pHovered = nullptr;
    koWidget* m_pFocused = nullptr;
    float m_X = -1.0f;
    float m_Y = -1.0f;
    float m_Width = -1.0f;
    float m_Height = -1.0f;
    std::int32_t m_UserID = -1;
    koWidgetCallbacks* m_pCallbacks = nullptr;
    std::uint64_t m_Sequence = 0;

private:
    // ReadProperties' parts: the place and size, and the text's properties.
    void ReadPlacement(krINI& description, const char* section);
    void ReadTextProperties(krINI& description, const char* section);
};
