// Reading texts and panels off the frames in play tests: the language the
// program starts in, the frame and its pixels, the pixels of a widget's
// rectangle that differ between two frames, and the park screen's tool
// labels checked against what their font measures.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "graph/kgFontCtrl.h"
#include "graph/kgFontDx8.h"
#include "core/krTree.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/TavoAppli/taMessageText.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetListBox.h"
#include "overlay_widget/koWidgetListBoxLine.h"
#include "overlay_widget/koWidgetManager.h"
#include "support/FramePixels.h"
#include "support/ProgramDriver.h"

// The scratch settings' language ("Eng" or "Fra") before the start.
inline void UseLanguage(ProgramDriver& driver, const char* language)
{
    std::string settings = driver.ReadFile("data/config/tavo.ini");
    const std::size_t at = settings.find("Language=");
    ASSERT_NE(at, std::string::npos);
    settings.replace(at, settings.find('\n', at) - at, std::string("Language=") + language);
    driver.WriteFile("data/config/tavo.ini", settings);
}

// The words of the message box ("WARNING_PANEL") of the current interface,
// its wrapped lines joined again with one blank between words.
inline std::string MessageBoxText(ProgramDriver& driver)
{
    auto* zone = static_cast<koWidgetListBox*>(driver.FindWidget("WARNING_TEXT_ZONE"));
    std::string text;
    for (int i = 0; zone && i < zone->GetLineCount(); ++i)
        if (koWidget* cell = zone->GetLine(i) ? zone->GetLine(i)->GetCell(0) : nullptr)
            if (cell->GetText())
                for (char c : taUtf8(*cell->GetText()) + " ")
                    if (c != ' ' || (!text.empty() && text.back() != ' '))
                        text += c;
    return text;
}

inline std::vector<std::uint32_t> FrameOf(const ProgramDriver& driver)
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> frame = driver.ReadFrame(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    return frame;
}

inline std::uint32_t PixelAt(const std::vector<std::uint32_t>& frame, int x, int y)
{
    if (x < 0 || y < 0 || x >= 800 || y >= 600 || frame.size() < 800u * 600u)
        return 0;
    return frame[std::size_t(y) * 800u + std::size_t(x)];
}

inline std::uint32_t PixelAt(const ProgramDriver& driver, int x, int y) { return PixelAt(FrameOf(driver), x, y); }

// The frame as it stands and the same frame drawn without the widget's draw
// handler (a portrait's background alone), the handler put back; false when
// the widget draws nothing of its own or the step failed.
inline bool FramesWithAndWithoutDrawing(ProgramDriver& driver, koWidget& widget, std::vector<std::uint32_t>& with,
                                        std::vector<std::uint32_t>& without)
{
    koWidgetCallbacks* callbacks = widget.GetCallbacks();
    if (!callbacks || !callbacks->OnDraw)
        return false;
    with = FrameOf(driver);
    const auto draw = callbacks->OnDraw;
    callbacks->OnDraw = nullptr;
    const bool stepped = driver.Step(2);
    without = FrameOf(driver);
    callbacks->OnDraw = draw;
    return stepped;
}

// The bounding box of the pixels of the widget's rectangle that differ
// between the frames; the count of such pixels is returned.
struct PixelBox {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    // Grows the box to hold the pixel.
    void Take(int x, int y)
    {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};
// A margin leaves out the rectangle's edges; lightOnly counts only the pixels
// light in the first frame (the tool labels' white ink, not a darker
// picture's edge behind).
inline int ChangedIn(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, const koWidget& w,
                     PixelBox* box = nullptr, int margin = 0, bool lightOnly = false)
{
    int changed = 0;
    for (int y = static_cast<int>(w.GetY()) + margin; y < static_cast<int>(w.GetY() + w.GetHeight()) - margin; ++y)
        for (int x = static_cast<int>(w.GetX()) + margin; x < static_cast<int>(w.GetX() + w.GetWidth()) - margin; ++x)
            if (ColourDifference(PixelAt(a, x, y), PixelAt(b, x, y)) > 60 &&
                (!lightOnly || ColourDifference(PixelAt(a, x, y), 0xFFFFFFu) < 250)) {
                ++changed;
                if (box)
                    box->Take(x, y);
            }
    return changed;
}

// The pixels of a widget's text that are lighter than the same frame
// with the text made transparent: light ink on a dark panel or a coloured
// button reads, dark ink adds none. The text, measured in its font, also
// fits the widget (a value cut at the panel's edge does not). Where the ink
// lies on the screen comes back through box when asked.
inline int LightInkOf(ProgramDriver& driver, const char* name, PixelBox* box = nullptr)
{
    koWidget* widget = driver.FindWidget(name);
    EXPECT_TRUE(widget && widget->IsVisible() && widget->GetText() && !widget->GetText()->IsEmpty()) << name;
    if (!widget || !widget->IsVisible() || !widget->GetText())
        return 0;
    if (kgFontDx8* font = widget->GetLook().GetFontObject()) {
        std::int32_t width = 0, height = 0;
        font->GetTextExtent(widget->GetText()->GetText(), widget->GetLook().GetTextSize(), 0, -1, width, height);
        EXPECT_LE(width, static_cast<std::int32_t>(widget->GetWidth())) << name << " text wider than its widget";
    }
    const std::vector<std::uint32_t> inked = FrameOf(driver);
    const std::uint32_t colour = widget->GetLook().m_TextColor;
    widget->SetTextColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF, 0);
    const bool stepped = driver.Step(2);
    const std::vector<std::uint32_t> bare = FrameOf(driver);
    widget->SetTextColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF, colour >> 24);
    EXPECT_TRUE(stepped && driver.Step(2));
    const auto lightness = [](std::uint32_t p) { return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF); };
    int ink = 0;
    for (int y = static_cast<int>(widget->GetY()); y < static_cast<int>(widget->GetY() + widget->GetHeight()); ++y)
        for (int x = static_cast<int>(widget->GetX()); x < static_cast<int>(widget->GetX() + widget->GetWidth()); ++x)
            if (lightness(PixelAt(inked, x, y)) - lightness(PixelAt(bare, x, y)) > 240) {
                ++ink;
                if (box)
                    box->Take(x, y);
            }
    return ink;
}

// The pixels a text keeps from the edges of the box it is drawn in.
constexpr float kTextMargin = 3.0f;

// Every labelled button of the park screen's tool panel: its label, measured
// in its font and size, fits its width, and what reaches the screen (the
// pixels that go when the labels are taken away) has the extent of the same
// label drawn glyph by glyph, without the engine's text cache: a cached label
// drawn too large and cut, or squeezed, shows otherwise. Its ink keeps
// kTextMargin pixels of the button's face clear on its left and right.
inline void ExpectLabelsWhole(ProgramDriver& driver, koWidgetManager* screen)
{
    ASSERT_NE(screen, nullptr);
    koWidget* panel = screen->FindWidget("RIGHT_PANEL");
    ASSERT_NE(panel, nullptr);
    kgFontCtrl* fonts = kgFontTable();
    ASSERT_NE(fonts, nullptr);
    std::vector<koWidget*> buttons;
    std::vector<krStringW> labels;
    for (krTreeNode* node : panel->GetChildren()) {
        auto* button = static_cast<koWidget*>(node);
        if (button->GetKind() == koKIND_BUTTON && button->IsVisible() && button->GetText() &&
            !button->GetText()->IsEmpty()) {
            buttons.push_back(button);
            labels.push_back(*button->GetText());
        }
    }
    ASSERT_GE(buttons.size(), 6u);
    driver.MoveMouse(400, 300);
    ASSERT_TRUE(driver.Step(2));
    const std::vector<std::uint32_t> cached = FrameOf(driver);
    // Glyph by glyph: a few frames, so that the glyphs newly loaded into the
    // font's textures are drawn from them.
    fonts->SetCacheOn(false);
    ASSERT_TRUE(driver.Step(6));
    const std::vector<std::uint32_t> glyphs = FrameOf(driver);
    fonts->SetCacheOn(true);
    for (koWidget* button : buttons)
        button->SetText(nullptr);
    ASSERT_TRUE(driver.Step(2));
    const std::vector<std::uint32_t> bare = FrameOf(driver);
    // The glyphs' height: the middle one of the labels (a text of another
    // panel showing behind one button does not count).
    std::vector<int> heights;
    for (koWidget* button : buttons) {
        PixelBox expected;
        ChangedIn(glyphs, bare, *button, &expected, 3, true);
        heights.push_back(expected.y1 - expected.y0);
    }
    std::sort(heights.begin(), heights.end());
    const int glyphHeight = heights[heights.size() / 2];
    // Capitals of at least 8 pixels: a label a player reads without effort.
    EXPECT_GE(glyphHeight + 1, 8) << "the tool labels' letters are too small to read";
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        koWidget* button = buttons[i];
        button->SetText(&labels[i]);
        const std::string name = button->GetName().GetText();
        kgFontDx8* font = button->GetLook().GetFontObject();
        ASSERT_NE(font, nullptr) << name;
        std::int32_t width = 0, height = 0;
        font->GetTextExtent(labels[i].GetText(), button->GetLook().GetTextSize(), 0, -1, width, height);
        EXPECT_LE(width, static_cast<std::int32_t>(button->GetWidth())) << name << " label too wide";
        PixelBox drawn, expected;
        ASSERT_GT(ChangedIn(cached, bare, *button, &drawn, 3, true), 0) << name << " label not drawn";
        ASSERT_GT(ChangedIn(glyphs, bare, *button, &expected, 3, true), 0) << name;
        EXPECT_NEAR(drawn.x1 - drawn.x0, expected.x1 - expected.x0, 2) << name << " label cut or squeezed";
        EXPECT_NEAR(drawn.y1 - drawn.y0, glyphHeight, 2) << name << " label drawn at another size";
        // Its face: the columns of the ink's middle row, without the
        // label, of the colour the button has under the label's middle
        // (the picture's edge is darker).
        PixelBox ink;
        ChangedIn(cached, bare, *button, &ink, 0, true);
        const int row = (ink.y0 + ink.y1) / 2, middle = (ink.x0 + ink.x1) / 2;
        const std::uint32_t face = PixelAt(bare, middle, row);
        int left = middle, right = middle;
        while (left > button->GetX() && ColourDifference(PixelAt(bare, left - 1, row), face) < 30)
            --left;
        while (right + 1 < button->GetX() + button->GetWidth() &&
               ColourDifference(PixelAt(bare, right + 1, row), face) < 30)
            ++right;
        EXPECT_GE(ink.x0 - left, kTextMargin) << name << " label against the left edge of its face";
        EXPECT_GE(right - ink.x1, kTextMargin) << name << " label against the right edge of its face";
    }
    ASSERT_TRUE(driver.Step(2));
}

// The food squares of a dinosaur's panel (prefix + "FOODKIND_" + the food
// and prefix + "FOODMULTIPLY_" + the amount): one of each shown, carrying a
// text and a hint a player can read.
inline void ExpectFoodSquaresLabelled(ProgramDriver& driver, const std::string& prefix)
{
    const struct {
        const char* stem;
        std::vector<const char*> suffixes;
    } groups[] = {
        {"FOODKIND_", {"FLOWER", "FRUITS", "PASTEQUE", "PUMPKIN", "HAY", "OSTRICH", "GOAT", "SHEEP", "PIG", "COW"}},
        {"FOODMULTIPLY_", {"1", "2", "3", "4", "5", "6"}}};
    for (const auto& group : groups) {
        int shown = 0;
        for (const char* suffix : group.suffixes) {
            const std::string name = prefix + group.stem + suffix;
            koWidget* widget = driver.FindWidget(name.c_str());
            ASSERT_NE(widget, nullptr) << name;
            // Every square has them, shown or not.
            EXPECT_TRUE(widget->GetText() && !widget->GetText()->IsEmpty()) << name << " carries no letter";
            EXPECT_TRUE(widget->GetHint() && !widget->GetHint()->IsEmpty()) << name << " carries no hint";
            EXPECT_TRUE(widget->GetText() && widget->GetText()->GetText()[0] != u'&') << name << ": text not found";
            EXPECT_TRUE(widget->GetHint() && widget->GetHint()->GetText()[0] != u'&') << name << ": hint not found";
            shown += widget->IsVisible();
        }
        EXPECT_EQ(shown, 1) << prefix << group.stem;
    }
    // A food square stands for the food source at its place in the design
    // data (the dinosaur's food source index): its hint names that food, in
    // English or in French.
    const struct {
        const char* source;
        std::u16string english, french;
    } foods[] = {{"Grass", u"grass", u"herbe"},       {"Ferns", u"ferns", u"fougères"}, {"Fruit", u"fruit", u"fruits"},
                 {"Grain", u"grain", u"céréales"},    {"Hay", u"hay", u"foin"},         {"Meat", u"meat", u"viande"},
                 {"Fish", u"fish", u"poisson"},       {"Goat", u"goat", u"chèvre"},     {"Pig", u"pig", u"cochon"},
                 {"Carcass", u"carcass", u"carcasse"}};
    ASSERT_NE(g_pFoodSourceList, nullptr);
    ASSERT_EQ(g_pFoodSourceList->size(), 10) << "one food square per food source";
    const char* const squares[] = {"FLOWER",  "FRUITS", "PASTEQUE", "PUMPKIN", "HAY",
                                   "OSTRICH", "GOAT",   "SHEEP",    "PIG",     "COW"};
    for (int i = 0; i < 10; ++i) {
        const pwdFoodSourceRecord* record = (*g_pFoodSourceList)[i];
        ASSERT_NE(record, nullptr);
        const auto food = std::find_if(std::begin(foods), std::end(foods),
                                       [&](const auto& f) { return record->m_Name.IsEqualNoCase(f.source); });
        ASSERT_NE(food, std::end(foods)) << "food source " << i << " " << record->m_Name.GetText();
        const std::string name = prefix + "FOODKIND_" + squares[i];
        const koWidget* widget = driver.FindWidget(name.c_str());
        ASSERT_TRUE(widget && widget->GetHint()) << name;
        std::u16string hint = widget->GetHint()->GetText();
        for (char16_t& c : hint)
            c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
        EXPECT_TRUE(hint.find(food->english) != std::u16string::npos || hint.find(food->french) != std::u16string::npos)
            << name << ": its hint does not name " << food->source << ", the food source at its place";
    }
}

// The smallest line, in pixels, a text of the interfaces is drawn at: the
// font's own size, capitals of 8 to 9 pixels.
constexpr std::int32_t kReadableLine = 14;

// Whether the widget draws a box a player sees the edges of: a background,
// a border or a picture.
inline bool DrawsBox(const koWidget& widget)
{
    return (widget.HasFlag(koFLAG_BACKGROUND) && (widget.GetLook().m_BackColor >> 24) != 0) ||
           widget.HasFlag(koFLAG_BORDER) || widget.GetLook().HasGraphic();
}

// Where a text is drawn: its rectangle on the screen and the nearest box
// drawn around it.
struct TextPlace {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    const koWidget* box = nullptr;
    std::string name;
};

// A widget's text, measured in its font, no wider than the widget and
// kTextMargin pixels clear of the left and right edges of every box drawn
// around it: its own, its parents' and, for a list's cell, the list's. The
// place it is drawn at is added to the places.
inline void ExpectTextInItsBoxes(const koWidget& widget, const koWidget* list, const std::string& name,
                                 std::vector<TextPlace>& places)
{
    const krStringW* text = widget.GetText();
    kgFontDx8* font = widget.GetLook().GetFontObject();
    if (!text || text->IsEmpty() || !font || (widget.GetLook().m_TextColor >> 24) == 0)
        return;
    std::int32_t width = 0, height = 0;
    font->GetTextExtent(text->GetText(), widget.GetLook().GetTextSize(), 0, -1, width, height);
    EXPECT_LE(width, static_cast<std::int32_t>(widget.GetWidth())) << name << ": text wider than its widget";
    float x = 0.0f, y = 0.0f;
    if (!widget.GetLook().LayoutText(*text, widget.GetRect(), x, y))
        return;
    x = std::trunc(x);
    std::vector<const koWidget*> boxes;
    for (const koWidget* box = &widget; box && box->GetParentWidget(); box = box->GetParentWidget())
        boxes.push_back(box);
    if (list && std::find(boxes.begin(), boxes.end(), list) == boxes.end())
        boxes.push_back(list);
    TextPlace place{x,
                    std::trunc(y),
                    x + float(width),
                    std::trunc(y) + float(font->GetLineHeight(widget.GetLook().GetTextSize())),
                    nullptr,
                    name};
    for (const koWidget* box : boxes) {
        if (!DrawsBox(*box))
            continue;
        if (!place.box)
            place.box = box;
        EXPECT_GE(x - box->GetX(), kTextMargin)
            << name << ": text against the left edge of " << box->GetName().GetText();
        EXPECT_GE(box->GetX() + box->GetWidth() - (x + float(width)), kTextMargin)
            << name << ": text against the right edge of " << box->GetName().GetText();
    }
    // A box drawn beside the text on its line (a label's gauge) stands
    // kTextMargin clear of it; a box the text lies within is its background.
    if (const koWidget* parent = widget.GetParentWidget(); parent && !list)
        for (krTreeNode* node : parent->GetChildren()) {
            const auto* other = static_cast<const koWidget*>(node);
            if (other == &widget || !other->IsVisible() || !DrawsBox(*other) || other->GetY() >= place.y1 ||
                other->GetY() + other->GetHeight() <= place.y0 ||
                (other->GetX() <= place.x0 && place.x1 <= other->GetX() + other->GetWidth()))
                continue;
            EXPECT_TRUE(place.x1 + kTextMargin <= other->GetX() ||
                        other->GetX() + other->GetWidth() + kTextMargin <= place.x0)
                << name << ": text runs into " << other->GetName().GetText() << " beside it (" << place.x0 << ".."
                << place.x1 << " against " << other->GetX() << ".." << other->GetX() + other->GetWidth() << ")";
        }
    places.push_back(place);
}

// The pixels an edit field's text keeps below the top edge of its box.
constexpr float kTextTopMargin = 2.0f;

// An edit field's text starts inside the box drawn around it: kTextMargin
// pixels clear of its left edge and kTextTopMargin below its top edge (its
// right end is not held, the text scrolls).
inline void ExpectEditTextInset(const koWidget& widget, const std::string& name)
{
    float x = 0.0f, y = 0.0f;
    if (!widget.GetText() || !widget.GetLook().LayoutText(*widget.GetText(), widget.GetRect(), x, y))
        return;
    for (const koWidget* box = &widget; box && box->GetParentWidget(); box = box->GetParentWidget())
        if (DrawsBox(*box)) {
            EXPECT_GE(std::trunc(x) - box->GetX(), kTextMargin)
                << name << ": text against the left edge of " << box->GetName().GetText();
            EXPECT_GE(std::trunc(y) - box->GetY(), kTextTopMargin)
                << name << ": text against the top edge of " << box->GetName().GetText();
            return;
        }
}

// Two texts drawn in the same box keep kTextMargin pixels apart where
// their lines meet (a label does not run into its figure).
inline void ExpectTextsApart(const std::vector<TextPlace>& places)
{
    for (std::size_t i = 0; i < places.size(); ++i)
        for (std::size_t j = i + 1; j < places.size(); ++j) {
            const TextPlace& a = places[i];
            const TextPlace& b = places[j];
            if (!a.box || a.box != b.box || a.y1 <= b.y0 || b.y1 <= a.y0)
                continue;
            EXPECT_TRUE(a.x1 + kTextMargin <= b.x0 || b.x1 + kTextMargin <= a.x0)
                << a.name << " and " << b.name << ": texts run into each other";
        }
}

// Every text shown on the screen (in a visible widget whose parents are all
// visible): drawn at a line of at least kReadableLine pixels, one line of it
// no higher than its widget, and, for a label or a button, no wider than its
// widget and kTextMargin pixels clear of the left and right edges of its
// own box and of the boxes it lies in (a label of a transparent widget may
// end at its widget's edge, not at a panel's), and apart from the other
// texts of its box and from the boxes drawn beside it (a gauge). A list's rows are held to the same in the list's box;
// an edit field's text (which scrolls) only starts inside its box.
inline void ExpectTextsReadable(koWidgetManager* screen, const std::string& where)
{
    ASSERT_NE(screen, nullptr) << where;
    ASSERT_NE(screen->GetRoot(), nullptr) << where;
    int texts = 0;
    std::vector<TextPlace> places;
    std::vector<const koWidget*> open{screen->GetRoot()};
    while (!open.empty()) {
        const koWidget* widget = open.back();
        open.pop_back();
        if (!widget->IsVisible())
            continue;
        for (krTreeNode* node : widget->GetChildren())
            open.push_back(static_cast<const koWidget*>(node));
        const std::string name = std::string(widget->GetName().GetText()) + " on " + where;
        const std::int32_t kind = widget->GetKind();
        // A list's rows: each visible line's texts in the list's box.
        if (kind == koKIND_LIST) {
            const auto* list = static_cast<const koWidgetListBox*>(widget);
            for (int j = list->GetFirstVisibleLine();
                 j < list->GetLineCount() && j < list->GetFirstVisibleLine() + list->GetVisibleLineCount(); ++j)
                for (int i = 0; list->GetLine(j) && i < list->GetLine(j)->GetCellCount(); ++i)
                    if (const koWidget* cell = list->GetLine(j)->GetCell(i); cell && cell->IsVisible())
                        ExpectTextInItsBoxes(*cell, list, name + " line " + std::to_string(j), places);
        }
        const krStringW* text = widget->GetText();
        kgFontDx8* font = widget->GetLook().GetFontObject();
        if (!text || text->IsEmpty() || !font || (widget->GetLook().m_TextColor >> 24) == 0)
            continue;
        ++texts;
        const std::int32_t line = font->GetLineHeight(widget->GetLook().GetTextSize());
        EXPECT_GE(line, kReadableLine) << name << ": text too small to read";
        EXPECT_LE(line, static_cast<std::int32_t>(widget->GetHeight()) + 1) << name << ": text higher than its widget";
        if (kind == koKIND_EDIT)
            ExpectEditTextInset(*widget, name);
        if (kind != koKIND_WIDGET && kind != koKIND_BUTTON)
            continue;
        ExpectTextInItsBoxes(*widget, nullptr, name, places);
    }
    EXPECT_GT(texts, 0) << where << " shows no text";
    ExpectTextsApart(places);
}

// The message box's text whole on the screen as drawn: every line it was
// wrapped into among the rows its text zone has room for (none scrolled
// away or hidden below the box), each no wider than the zone, the last one
// inside the zone and its ink on the frame.
inline void ExpectMessageBoxWhole(ProgramDriver& driver, const std::string& where)
{
    auto* zone = static_cast<koWidgetListBox*>(driver.FindWidget("WARNING_TEXT_ZONE"));
    ASSERT_TRUE(zone && zone->GetKind() == koKIND_LIST && zone->IsVisible()) << where;
    ASSERT_GT(zone->GetLineHeight(), 0) << where;
    const int rows = static_cast<int>(zone->GetHeight()) / zone->GetLineHeight();
    const int lines = zone->GetLineCount();
    ASSERT_GT(lines, 0) << where;
    EXPECT_EQ(zone->GetFirstVisibleLine(), 0) << where;
    EXPECT_LE(lines, rows) << where << ": " << lines << " lines where the box has room for " << rows << ": "
                           << MessageBoxText(driver);
    for (int i = 0; i < lines; ++i) {
        koWidget* cell = zone->GetLine(i) ? zone->GetLine(i)->GetCell(0) : nullptr;
        ASSERT_TRUE(cell && cell->GetText()) << where << " line " << i;
        kgFontDx8* font = cell->GetLook().GetFontObject();
        ASSERT_NE(font, nullptr) << where;
        std::int32_t width = 0, height = 0;
        font->GetTextExtent(cell->GetText()->GetText(), cell->GetLook().GetTextSize(), 0, -1, width, height);
        EXPECT_LE(width, static_cast<std::int32_t>(zone->GetWidth())) << where << " line " << i << " too wide";
    }
    koWidget* last = zone->GetLine(lines - 1)->GetCell(0);
    ASSERT_TRUE(last->IsVisible()) << where << ": the last line is not drawn";
    EXPECT_LE(last->GetY() + last->GetHeight(), zone->GetY() + zone->GetHeight() + 0.5f)
        << where << ": the last line lies below the box's text";
    // Its ink: the pixels that go when the line's text is taken away.
    const std::vector<std::uint32_t> inked = FrameOf(driver);
    const krStringW text = *last->GetText();
    last->SetText(nullptr);
    ASSERT_TRUE(driver.Step(2));
    const std::vector<std::uint32_t> bare = FrameOf(driver);
    last->SetText(&text);
    ASSERT_TRUE(driver.Step(2));
    EXPECT_GT(ChangedIn(inked, bare, *last), 0) << where << ": the last line's text is not on the screen";
}
