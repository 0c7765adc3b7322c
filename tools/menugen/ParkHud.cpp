// The park screen's pictures. Panels are translucent green fields in flat
// bands inside a light border with cut corners, drawn at the size the park
// interface lays them out (800 x 600), so they show texel for texel. Buttons
// follow the widget toolkit's eight frames with frames 1 and 3 never shown:
// six cells, two per row (disabled, disabled down, normal, hovered, down,
// down hovered). The navigation buttons' graphics lie one under the other in
// one picture two cells wide, each with its arrow.
#include "ParkHud.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../ToolFile.h"
#include "MenuPicture.h"

namespace {

using namespace menupic;

const Rgb kField{20, 40, 30};
const Rgb kFieldBand{25, 48, 36};
const Rgb kBorder{150, 190, 150};
const Rgb kOutline{35, 60, 45};
const Rgb kGlyph{235, 245, 225};
constexpr int kFieldAlpha = 205;

// Whether (x, y) lies in a corner cut of the given size.
bool InCut(int x, int y, int w, int h, int cut)
{
    const int dx = x < cut ? cut - x : (x >= w - cut ? x - (w - cut - 1) : 0);
    const int dy = y < cut ? cut - y : (y >= h - cut ? y - (h - cut - 1) : 0);
    return dx + dy > cut;
}

// A panel background: outline, border, a lighter line under the top border
// and the field in bands of 6 rows.
Picture MakePanel(int w, int h)
{
    Picture picture(w, h, 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (InCut(x, y, w, h, 3))
                continue;
            const int edge = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
            if (edge == 0)
                picture.Set(x, y, kOutline, 255);
            else if (edge <= 2)
                picture.Set(x, y, kBorder, 255);
            else if (y == 3)
                picture.Set(x, y, Mix(kField, kBorder, 0.35), 230);
            else
                picture.Set(x, y, ((y - 4) / 6) % 2 ? kFieldBand : kField, kFieldAlpha);
        }
    }
    return picture;
}

// A thin light line from (x, y0) down to y1, between two fields.
void Separator(Picture& picture, int x, int y0, int y1)
{
    for (int y = y0; y < y1; ++y) {
        picture.Set(x, y, Mix(kField, kBorder, 0.6), 255);
        picture.Set(x + 1, y, kOutline, 255);
    }
}

// The navigation panel: a darker disc in the middle, between the buttons.
void Compass(Picture& picture, int cx, int cy, int r)
{
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 <= r * r)
                picture.Set(x, y, d2 >= (r - 2) * (r - 2) ? kBorder : Scale(kField, 0.6), 255);
        }
}

const Rgb kButtonFills[6] = {{100, 105, 100}, {75, 80, 75}, {40, 110, 70}, {70, 150, 100}, {25, 75, 45}, {45, 110, 70}};

bool IsDownCell(int cell) { return cell == 1 || cell == 4 || cell == 5; }

// One button cell at (x0, y0): cut corners, a dark border, the upper half
// lighter when up and the lower half when down.
void ButtonCell(Picture& picture, int x0, int y0, int w, int h, int cell)
{
    const Rgb fill = kButtonFills[cell];
    const bool down = IsDownCell(cell);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (InCut(x, y, w, h, 3))
                continue;
            const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            Rgb colour = border ? Scale(fill, 0.5) : fill;
            if (!border && (y < h / 2) != down)
                colour = Scale(fill, 1.2);
            picture.Set(x0 + x, y0 + y, colour, 255);
        }
}

// The six cells of a button graphic from (0, y0) of a picture two cells wide.
void ButtonCells(Picture& picture, int y0, int w, int h)
{
    for (int cell = 0; cell < 6; ++cell)
        ButtonCell(picture, (cell % 2) * w, y0 + (cell / 2) * h, w, h, cell);
}

// Point in a triangle (pixel centres), any winding.
bool InTriangle(double px, double py, const double t[6])
{
    auto side = [&](int a, int b) {
        return (t[b * 2] - t[a * 2]) * (py - t[a * 2 + 1]) - (t[b * 2 + 1] - t[a * 2 + 1]) * (px - t[a * 2]);
    };
    const double s0 = side(0, 1), s1 = side(1, 2), s2 = side(2, 0);
    return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
}

enum Glyph { kUp, kDown, kLeft, kRight, kTurnLeft, kTurnRight, kZoomIn, kZoomOut };

// The glyph of a navigation button, centred at (cx, cy).
void DrawGlyph(Picture& picture, Glyph glyph, double cx, double cy, Rgb colour)
{
    const int reach = 14;
    for (int y = int(cy) - reach; y <= int(cy) + reach; ++y) {
        for (int x = int(cx) - reach; x <= int(cx) + reach; ++x) {
            const double px = x + 0.5 - cx, py = y + 0.5 - cy;
            bool on = false;
            switch (glyph) {
            case kUp:
            case kDown:
            case kLeft:
            case kRight: {
                // An arrow: a head of 9 and a shaft of 4 x 6, pointing up,
                // turned for the other three.
                double u = px, v = py;
                if (glyph == kDown)
                    v = -py;
                else if (glyph == kLeft)
                    u = py, v = px;
                else if (glyph == kRight)
                    u = py, v = -px;
                const double head[6] = {0.0, -10.0, -9.0, 0.0, 9.0, 0.0};
                on = InTriangle(u, v, head) || (std::fabs(u) <= 2.5 && v >= 0.0 && v <= 8.0);
                break;
            }
            case kTurnLeft:
            case kTurnRight: {
                // Three quarters of a ring, its head at the top, showing the
                // way the view turns.
                const double mirror = glyph == kTurnLeft ? 1.0 : -1.0;
                const double u = px * mirror, v = py;
                const double r = std::sqrt(u * u + v * v);
                const double angle = std::atan2(v, u); // 0 to the right, y down
                const bool arc = r >= 6.0 && r <= 9.5 && !(angle < -1.2 && angle > -2.6);
                const double head[6] = {-1.5, -13.0, -1.5, -2.0, -9.0, -7.5};
                on = arc || InTriangle(u, v, head);
                break;
            }
            case kZoomIn:
            case kZoomOut: {
                const bool bar = std::fabs(px) <= 8.0 && std::fabs(py) <= 2.0;
                const bool post = glyph == kZoomIn && std::fabs(py) <= 8.0 && std::fabs(px) <= 2.0;
                on = bar || post;
                break;
            }
            }
            if (on)
                picture.Set(x, y, colour, 255);
        }
    }
}

// The construction icons: the five show kinds, the four cage sizes and the
// empty visitor profile, each six cells of 20 x 20 two to a row (frame 0,
// the first cell, greyed: a kind or size a show does not offer).
constexpr int kIconSize = 20;
constexpr int kIconCount = 10;

void ConstructionIcon(Picture& picture, int icon, int x0, int y0, bool offered)
{
    const Rgb kinds[5] = {{230, 200, 60}, {90, 170, 230}, {220, 80, 60}, {200, 130, 60}, {120, 210, 110}};
    const Rgb grey{120, 125, 120};
    const double c = kIconSize / 2.0;
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            const double u = x + 0.5 - c, v = y + 0.5 - c;
            const double r = std::sqrt(u * u + v * v);
            bool on = false;
            Rgb colour = kGlyph;
            if (icon < 5) {
                // A disc of the kind's colour with as many notches as its
                // number.
                on = r <= 7.5;
                colour = kinds[icon];
                if (on && y >= 8 && y <= 11)
                    for (int n = 0; n <= icon; ++n)
                        if (x == 5 + 2 * n)
                            colour = kOutline;
            } else if (icon < 9) {
                // A cage: a square outline, larger for each size.
                const double half = 3.0 + 1.5 * (icon - 5);
                const double m = std::max(std::fabs(u), std::fabs(v));
                on = m <= half && m >= half - 1.5;
            } else {
                // No profile: a ring crossed out.
                on = (r <= 7.5 && r >= 5.5) || (std::fabs(u - v) <= 1.0 && r <= 7.5);
            }
            if (on)
                picture.Set(x0 + x, y0 + y, offered ? colour : grey, 255);
        }
    }
}

bool Write(const std::filesystem::path& path, const Picture& picture)
{
    const std::vector<std::uint8_t> bytes = EncodeTga(picture);
    return ToolWriteFile(path, bytes.data(), bytes.size());
}

// ----- information panels: rating bars, the empty profile, objective lights
// One picture 64 x 96: six rating bars of five segments, 60 x 10 each, one
// under the other from the best (five lit) to the worst (none lit), 12 rows
// apart; then at row 72 the empty-profile icon (24 x 24) and the unmet and
// met objective lights (16 x 16 each) beside it.
Picture MakeInfoPictures()
{
    Picture picture(240, 120, 4);
    const Rgb kLit[5] = {{200, 40, 30}, {230, 120, 20}, {230, 210, 30}, {140, 220, 40}, {40, 200, 60}};
    for (int row = 0; row < 6; ++row) {
        const int lit = 5 - row;
        for (int segment = 0; segment < 5; ++segment) {
            const Rgb colour = segment < lit ? kLit[lit - 1] : Scale(kField, 1.4);
            for (int y = row * 12; y < row * 12 + 10; ++y)
                for (int x = segment * 12; x < segment * 12 + 10; ++x) {
                    const bool edge = y == row * 12 || y == row * 12 + 9 || x == segment * 12 || x == segment * 12 + 9;
                    picture.Set(x, y, edge ? kOutline : colour, 255);
                }
        }
    }
    // The empty profile: a grey head and shoulders, crossed out.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const int dx = x - 12, dy = y - 8;
            const bool head = dx * dx + dy * dy <= 20;
            const bool body = y >= 15 && (x - 12) * (x - 12) <= (y - 13) * 6;
            const bool cross = x == y || x + 1 == y;
            if (cross)
                picture.Set(x, 72 + y, {200, 60, 50}, 255);
            else if (head || body)
                picture.Set(x, 72 + y, {120, 125, 120}, 255);
        }
    // The lights: a dark red disc (unmet) and a bright green one (met).
    const Rgb kLights[2] = {{90, 20, 20}, {60, 230, 80}};
    for (int light = 0; light < 2; ++light)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int d2 = (2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15);
                if (d2 <= 196)
                    picture.Set(24 + 16 * light + x, 72 + y, d2 >= 144 ? kOutline : kLights[light], 255);
            }
    // The ten visitor profiles' icons under them, 24 x 24 each, picture k at
    // x = 24 k (data/overlay/ParkGraphicDB.ini names the profile of each):
    // head and shoulders, the shoulders in the profile's colour; the parents,
    // the child and the hooligan (smaller), the surfer, the lovers, the
    // scientist, the blase, the retired (grey hair), the tourist, the rich.
    const Rgb kProfiles[10] = {{70, 130, 220},  {240, 170, 40}, {200, 60, 170}, {60, 170, 160}, {120, 150, 50},
                               {230, 230, 230}, {90, 90, 100},  {150, 110, 80}, {230, 110, 60}, {200, 170, 40}};
    const Rgb kSkin{225, 180, 140}, kHair{90, 60, 40}, kGrey{200, 200, 200};
    for (int k = 0; k < 10; ++k) {
        const int top = k == 1 ? 6 : (k == 2 ? 3 : 0); // smaller figures stand lower
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const int dx = x - 12, dy = y - 8 - top / 2;
                const bool head = dx * dx + dy * dy <= 20;
                const bool hair = head && dy <= -2;
                const bool body = y >= 15 + top / 2 && dx * dx <= (y - 13 - top / 2) * 6;
                if (hair)
                    picture.Set(24 * k + x, 96 + y, k == 7 ? kGrey : kHair, 255);
                else if (head)
                    picture.Set(24 * k + x, 96 + y, kSkin, 255);
                else if (body)
                    picture.Set(24 * k + x, 96 + y, kProfiles[k], 255);
            }
    }
    // The enclosure snapshot, 48 x 48 at x = 64, y = 0: an enclosure seen
    // from above, grass inside a wooden fence with posts, a pond, a tree and
    // the lunch door in the lower wall, on the sand around it.
    const Rgb kSand{196, 170, 118}, kGrass{84, 150, 62}, kWood{120, 82, 44}, kPost{80, 52, 26};
    const Rgb kWater{60, 120, 190}, kLeaves{40, 100, 40}, kDoor{210, 190, 60};
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const bool inside = x >= 6 && x <= 41 && y >= 6 && y <= 41;
            const bool wall = inside && (x <= 7 || x >= 40 || y <= 7 || y >= 40);
            const bool post = wall && (x % 6 == 0 || y % 6 == 0) && (x <= 7 || x >= 40) != (y <= 7 || y >= 40);
            const bool door = y >= 40 && x >= 20 && x <= 27;
            const int pond = (x - 31) * (x - 31) + (y - 17) * (y - 17) * 2;
            const int tree = (x - 16) * (x - 16) + (y - 28) * (y - 28);
            Rgb colour = ((x + y) % 7 == 0) ? Scale(kSand, 0.92) : kSand;
            if (door && wall)
                colour = kDoor;
            else if (post)
                colour = kPost;
            else if (wall)
                colour = kWood;
            else if (inside && pond <= 40)
                colour = pond >= 28 ? Scale(kWater, 0.8) : kWater;
            else if (inside && tree <= 30)
                colour = tree >= 20 ? Scale(kLeaves, 0.75) : kLeaves;
            else if (inside)
                colour = ((x * 3 + y * 5) % 11 == 0) ? Scale(kGrass, 1.15) : kGrass;
            const bool frame = x == 0 || y == 0 || x == 47 || y == 47;
            picture.Set(64 + x, y, frame ? kOutline : colour, 255);
        }
    return picture;
}
// ----- end of the information panels' pictures

// The eight navigation buttons, in the order of their camera keys: go
// up, down, left, right, turn left, turn right, zoom in, zoom out. Cells
// of 44 x 36 (the buttons' size); button k starts at row 108 k. The
// picture is 128 x 1024, a power of two each way, clear past the cells:
// the engine scales a picture of another size down to the powers of two
// below it, which blurred the buttons and lost the zoom-out's pressed
// cells at the bottom (a held zoom-out showed a blank square).
Picture MakeNavigationButtons()
{
    const int w = 44, h = 36;
    Picture arrows(128, 1024, 4);
    for (int k = 0; k < 8; ++k) {
        const int y0 = k * 3 * h;
        ButtonCells(arrows, y0, w, h);
        for (int cell = 0; cell < 6; ++cell) {
            const double shift = IsDownCell(cell) ? 1.0 : 0.0;
            const Rgb colour = cell < 2 ? Rgb{165, 170, 165} : kGlyph;
            DrawGlyph(arrows, Glyph(k), (cell % 2) * w + w / 2.0 + shift, y0 + (cell / 2) * h + h / 2.0 + shift,
                      colour);
        }
    }
    return arrows;
}

// The genetics laboratory: the screens' background, a panel of 800 x
// 600, and under it a row of sixteen allele icons of 12 x 12, allele n
// at x = 12 n: a disc of the allele's colour with n + 1 marks (n % 4 + 1
// dots along the top, a bar under them from allele 4 on).
Picture MakeLabPicture()
{
    const Picture background = MakePanel(800, 600);
    Picture lab(800, 612, 4);
    std::copy(background.pixels.begin(), background.pixels.end(), lab.pixels.begin());
    for (int n = 0; n < 16; ++n) {
        const Rgb colour{60 + (n * 53) % 180, 80 + (n * 97) % 160, 70 + (n * 31) % 170};
        const int x0 = 12 * n, y0 = 600;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                const int d2 = (2 * x - 11) * (2 * x - 11) + (2 * y - 11) * (2 * y - 11);
                if (d2 <= 121)
                    lab.Set(x0 + x, y0 + y, d2 >= 81 ? kOutline : colour, 255);
            }
        for (int k = 0; k <= n % 4; ++k)
            lab.Set(x0 + 3 + 2 * k, y0 + 4, kGlyph, 255);
        for (int k = 0; k < n / 4; ++k)
            lab.Fill(x0 + 3, y0 + 6 + 2 * k, x0 + 9, y0 + 7 + 2 * k, kGlyph, 255);
    }
    return lab;
}

// The laboratory's new egg, 44 x 56: an egg shape, rounder at the
// bottom, lit from the upper left, with brown speckles and a darker rim;
// transparent around it.
Picture MakeEggPicture()
{
    Picture egg(44, 56, 4);
    Random random(75);
    const double cx = 21.5, cy = 31.0;
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 44; ++x) {
            const double dy = (y + 0.5 - cy) / (y + 0.5 < cy ? 29.0 : 24.0);
            const double dx = (x + 0.5 - cx) / (20.5 * (y + 0.5 < cy ? 0.82 + 0.18 * (y + 0.5) / cy : 1.0));
            const double d = dx * dx + dy * dy;
            if (d > 1.0)
                continue;
            const double hx = (x - 14.0) / 30.0, hy = (y - 16.0) / 40.0;
            double light = 1.12 - 0.9 * (hx * hx + hy * hy);
            light = light < 0.6 ? 0.6 : light;
            Rgb colour{int(235 * light > 255 ? 255 : 235 * light), int(222 * light > 255 ? 255 : 222 * light),
                       int(185 * light > 255 ? 255 : 185 * light)};
            if (d > 0.86)
                colour = Rgb{150, 125, 85};
            egg.Set(x, y, colour, 255);
        }
    for (int k = 0; k < 14; ++k) {
        const int x = 10 + int(random.Unit() * 24), y = 14 + int(random.Unit() * 34);
        const double dy = (y + 0.5 - cy) / 26.0, dx = (x + 0.5 - cx) / 19.0;
        if (dx * dx + dy * dy < 0.7)
            egg.Fill(x, y, x + 2, y + 2, Rgb{140, 100, 60}, 255);
    }
    return egg;
}

} // namespace

bool WriteParkHud(const std::filesystem::path& folder)
{
    bool ok = true;
    // The gauges: money, visitors, dinosaurs, shows and enclosures, each a
    // label and an amount, 100 pixels apart.
    Picture gauges = MakePanel(520, 28);
    for (int x = 126; x < 520; x += 100)
        Separator(gauges, x, 5, 23);
    ok = Write(folder / "park_panel_gauge.tga", gauges) && ok;
    // The clock, then the day.
    Picture time = MakePanel(160, 28);
    Separator(time, 69, 5, 23);
    ok = Write(folder / "park_panel_time.tga", time) && ok;
    ok = Write(folder / "park_panel_right.tga", MakePanel(72, 420)) && ok;
    Picture navigation = MakePanel(156, 126);
    Compass(navigation, 78, 62, 16);
    ok = Write(folder / "park_panel_navigation.tga", navigation) && ok;

    // The tool buttons: cells of 64 x 32 on a 128-texel-wide picture.
    Picture buttons(128, 96, 4);
    ButtonCells(buttons, 0, 64, 32);
    ok = Write(folder / "park_button.tga", buttons) && ok;

    ok = Write(folder / "park_navigation.tga", MakeNavigationButtons()) && ok;
    ok = Write(folder / "park_lab.tga", MakeLabPicture()) && ok;
    ok = Write(folder / "park_egg.tga", MakeEggPicture()) && ok;

    // The information panels' rating bars, empty profile and lights.
    ok = Write(folder / "park_info.tga", MakeInfoPictures()) && ok;

    // The construction icons, one under the other, icon k from row 60 k.
    Picture icons(2 * kIconSize, kIconCount * 3 * kIconSize, 4);
    for (int k = 0; k < kIconCount; ++k)
        for (int cell = 0; cell < 6; ++cell)
            ConstructionIcon(icons, k, (cell % 2) * kIconSize, k * 3 * kIconSize + (cell / 2) * kIconSize, cell >= 2);
    ok = Write(folder / "park_construction_icons.tga", icons) && ok;
    return ok;
}
