// The widget manager: owns every widget of one user interface in an id
// registry with a single root widget "ROOT", builds widget trees from
// interface description files, turns window input into widget input, runs
// the per-frame update and draws the tree with a tooltip. The menu and park
// interfaces derive from it.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"
#include "core/krString.h"
#include "core/krTree.h"
#include "overlay_widget/koGraphicCtrl.h"
#include "overlay_widget/koWidgetCallbacks.h"

class krINI;
class koWidget;
class koWidgetButton;
class koWidgetProgressBar;

class koWidgetManager : public krTree {
public:
    static constexpr float kRootSize = 200000.0f;
    // Deepest nesting a description may build below the root; a section
    // whose parent lies deeper is refused (reported), so that no file can
    // make the recursive walks of the tree overflow the stack.
    static constexpr int kMaxDepth = 64;
    static constexpr std::int32_t kDefaultRepeatPeriod = 100;

    koWidgetManager();
    // Clears the widget module singleton, frees the removal queue, then the
    // registry deletes every widget (last id first).
    ~koWidgetManager() override;

    // --- interface slots ---
    // Registers the manager in the widget module singleton (fresh graphics,
    // text and font controllers) and creates the root.
    virtual bool Init();
    // Back to the constructed state (widgets are not deleted); clears the
    // singleton.
    virtual void Reset();
    // Builds or re-describes one widget from a section; false when its TYPE
    // names no kind.
    virtual bool CreateWidget(krINI& description, const char* section);
    // Per frame: frame time, queued deletions, then the tree's update.
    virtual void Update();
    // Draws the tree, then the tooltip.
    virtual void Draw();
    virtual void OnMouseWheel(std::uint32_t delta);
    virtual void OnMouseMove(std::int32_t x, std::int32_t y);
    virtual void OnDoubleClick(int windowButton);
    virtual void OnButtonUpUnused(int windowButton) { OnButtonUp(windowButton); }
    virtual void OnButtonDown(int windowButton);
    virtual void OnButtonUp(int windowButton);
    virtual void OnChar(std::uint32_t character);
    virtual void OnKeyDown(std::uint32_t virtualKey);
    virtual void OnKeyUp(std::uint32_t virtualKey);

    // --- loading ---
    // Reads a description file (sections in file order, then each included
    // file's, depth first) and creates its widgets; false when it cannot be
    // read.
    bool Load(const char* fileName);
    bool LoadTextFile(const char* fileName);
    bool LoadGraphicFile(const char* fileName);

    // --- widgets ---
    koWidget* GetRoot() const;
    std::int32_t GetRootID() const { return m_RootID; }
    koWidget* GetWidget(std::int32_t id) const;
    // The first widget, in creation order, whose name is exactly the text and
    // (when a parent is given) whose direct parent is that widget.
    koWidget* FindWidget(const char* name, const koWidget* parent = nullptr) const;
    // Registers a new widget below the parent (which hands down its text
    // colour, font, text height and justification); its id, -1 for none.
    std::int32_t AddWidget(koWidget* parent, koWidget* widget);
    // A new widget of a kind (not registered); null for a kind this toolkit
    // cannot make.
    virtual koWidget* NewOfKind(int kind);
    // Part creators of the kinds: a widget of the kind added below the
    // parent; its id (-1 when the kind cannot be made).
    std::int32_t NewWidget(koWidget* parent);
    std::int32_t NewButton(koWidget* parent);
    std::int32_t NewProgressBar(koWidget* parent);
    std::int32_t NewGroupBox(koWidget* parent);
    std::int32_t NewHScrollBar(koWidget* parent);
    std::int32_t NewVScrollBar(koWidget* parent);
    std::int32_t NewListBox(koWidget* parent, std::int32_t scrollBarWidth);
    // Detaches the widget and queues it (with itself) and its descendants
    // for deletion at the next Update; without itself, only the descendants
    // go and its child list is emptied.
    void RemoveWidget(koWidget* widget, bool withItself);
    // The new widget takes the old one's id and place among its parent's
    // children; the old one is unregistered at once and deleted at the next
    // Update (it may be the widget whose handler is running).
    void ReplaceWidget(koWidget* old, koWidget* replacement);

    // --- input state ---
    koWidgetInput& GetInput() { return m_Input; }
    const koWidgetInput& GetInput() const { return m_Input; }
    void MapMouseButton(int windowButton, int widgetButton);
    int GetMappedButton(int windowButton) const;
    // Switches an edit widget's text entry (null: the deepest focused
    // widget).
    void SetTextEntry(koWidget* widget, bool on);
    bool IsTextEntry() const { return m_bTextEntry; }
    bool IsHintDisplay() const { return m_bHintDisplay; }
    float GetFrameTime() const { return m_FrameTime; }
    std::int64_t GetRepeatClock() const { return m_RepeatClock; }
    void SetRepeatClock(std::int64_t milliseconds) { m_RepeatClock = milliseconds; }
    std::int32_t GetRepeatPeriod() const { return m_RepeatPeriod; }
    int GetRemovalQueueSize() const { return static_cast<int>(m_RemovalQueue.size()); }
    // Counts removals and replacements, so loops over child lists notice
    // that the tree changed under them.
    std::uint32_t GetTreeVersion() const { return m_TreeVersion; }
    // The deepest widget along the chain of hovered (or focused) children.
    koWidget* GetDeepestHovered() const;
    koWidget* GetDeepestFocused() const;

    // The tooltip's box for a text of that size with the mouse at (x, y):
    // 10 right and 20 below the mouse, moved left and up to end at the
    // screen's right and bottom edges when it would reach them. It is 4
    // wider than the text (outline and a pixel of space on each side) and
    // 2 higher.
    static koGraphicRect ComputeTooltipBox(std::int32_t x, std::int32_t y, std::int32_t textWidth,
                                           std::int32_t textHeight, float screenWidth, float screenHeight);
    // Maps a TYPE name to its kind number (-1 for none); case ignored.
    static int KindFromName(const char* name);
    // The list-cell reference of an EQUIVALENT value: 'L', one or two digits,
    // 'i', a number. False for any other text.
    static bool ParseListCell(const char* text, int& line, int& item);

    // The system tick count in milliseconds the frame time is measured on
    // (tests step it; null restores the port's clock).
    using TickSource = std::uint32_t (*)();
    static void SetTickSource(TickSource source) { s_pTickSource = source; }
    static std::uint32_t GetTicks();
    // The process-wide widget counter (the kind of every widget id).
    static std::uint16_t GetWidgetCounter() { return s_WidgetCounter; }
    static void SetWidgetCounter(std::uint16_t value) { s_WidgetCounter = value; }

protected:
    // Resolves PARENT and EQUIVALENT; the parent found, and whether an
    // EQUIVALENT is present (its value in `equivalent`).
    koWidget* ReadParent(krINI& description, const char* section, bool& hasEquivalent, krString& equivalent);
    void LoadDocument(krINI& document);
    void QueueSubtree(koWidget* widget);
    void DeleteQueued();
    void DrawTooltip();
    void EndTextEntry();
    // A press (or the second press of a double click) of a window button.
    void PressButton(int windowButton, bool doubleClick);
    void ResetState();

    std::int32_t m_RootID = -1;
    koWidgetInput m_Input;
    std::int32_t m_ButtonMap[8] = {};
    bool m_bTextEntry = false;
    bool m_bHintDisplay = true;
    float m_FrameTime = 0.0f;
    std::int64_t m_RepeatClock = 0;
    std::int32_t m_RepeatPeriod = kDefaultRepeatPeriod;
    std::vector<std::int32_t, krMemSTLAllocator<std::int32_t, krMEM_SLOT_OVERLAY>> m_RemovalQueue;
    // Widgets already out of the registry (replaced) waiting for deletion.
    std::vector<koWidget*, krMemSTLAllocator<koWidget*, krMEM_SLOT_OVERLAY>> m_Replaced;
    std::uint32_t m_LastTick = 0;
    bool m_bTicked = false;
    std::uint32_t m_TreeVersion = 0;
    std::uint64_t m_NextSequence = 1;

    static std::uint16_t s_WidgetCounter;
    static TickSource s_pTickSource;
};
