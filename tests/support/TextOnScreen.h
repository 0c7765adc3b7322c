// Reading texts and panels off the frames in play tests: the language the
// program starts in, the frame and its pixels, the pixels of a widget's
// rectangle that differ between two frames, and the park screen's tool
// labels checked against what their font measures.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "graph/kgFontCtrl.h"
#include "graph/kgFontDx8.h"
#include "core/krTree.h"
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

// The bounding box of the pixels of the widget's rectangle that differ
// between the frames; the count of such pixels is returned.
struct PixelBox {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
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
                if (box) {
                    box->x0 = std::min(box->x0, x);
                    box->y0 = std::min(box->y0, y);
                    box->x1 = std::max(box->x1, x);
                    box->y1 = std::max(box->y1, y);
                }
            }
    return changed;
}

// The pixels of a widget's text that are lighter than the same frame
// with the text made transparent: light ink on a dark panel or a coloured
// button reads, dark ink adds none. The text, measured in its font, also
// fits the widget (a value cut at the panel's edge does not).
inline int LightInkOf(ProgramDriver& driver, const char* name)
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
            ink += lightness(PixelAt(inked, x, y)) - lightness(PixelAt(bare, x, y)) > 240;
    return ink;
}

// Every labelled button of the park screen's tool panel: its label, measured
// in its font and size, fits its width, and what reaches the screen (the
// pixels that go when the labels are taken away) has the extent of the same
// label drawn glyph by glyph, without the engine's text cache: a cached label
// drawn too large and cut, or squeezed, shows otherwise.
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
    }
    ASSERT_TRUE(driver.Step(2));
}

// The smallest line, in pixels, a text of the interfaces is drawn at: the
// font's own size, capitals of 8 to 9 pixels.
constexpr std::int32_t kReadableLine = 14;

// Every text shown on the screen (in a visible widget whose parents are all
// visible): drawn at a line of at least kReadableLine pixels, one line of it
// no higher than its widget, and, for a label or a button, no wider than its
// widget. A list's own text and an edit field's (which scrolls) are left to
// their rows.
inline void ExpectTextsReadable(koWidgetManager* screen, const std::string& where)
{
    ASSERT_NE(screen, nullptr) << where;
    ASSERT_NE(screen->GetRoot(), nullptr) << where;
    int texts = 0;
    std::vector<const koWidget*> open{screen->GetRoot()};
    while (!open.empty()) {
        const koWidget* widget = open.back();
        open.pop_back();
        if (!widget->IsVisible())
            continue;
        for (krTreeNode* node : widget->GetChildren())
            open.push_back(static_cast<const koWidget*>(node));
        const krStringW* text = widget->GetText();
        kgFontDx8* font = widget->GetLook().GetFontObject();
        if (!text || text->IsEmpty() || !font || (widget->GetLook().m_TextColor >> 24) == 0)
            continue;
        ++texts;
        const std::string name = std::string(widget->GetName().GetText()) + " on " + where;
        const std::int32_t line = font->GetLineHeight(widget->GetLook().GetTextSize());
        EXPECT_GE(line, kReadableLine) << name << ": text too small to read";
        EXPECT_LE(line, static_cast<std::int32_t>(widget->GetHeight()) + 1) << name << ": text higher than its widget";
        const std::int32_t kind = widget->GetKind();
        if (kind != koKIND_WIDGET && kind != koKIND_BUTTON)
            continue;
        std::int32_t width = 0, height = 0;
        font->GetTextExtent(text->GetText(), widget->GetLook().GetTextSize(), 0, -1, width, height);
        EXPECT_LE(width, static_cast<std::int32_t>(widget->GetWidth())) << name << ": text wider than its widget";
    }
    EXPECT_GT(texts, 0) << where << " shows no text";
}
