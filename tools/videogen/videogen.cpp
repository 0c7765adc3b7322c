// Generates the game's videos under data/video/: 800 x 600 MPEG-1 clips
// of the game's own park, filmed by the game itself at the game's screen
// size. The program runs in-process on the off-screen video driver, in a
// scratch copy of "data", on a clock of its own that moves 40 ms a frame and
// from a fixed random seed (what makes the pictures the same from run to
// run); it opens the free game on the first island, as the menu's start
// does, with the entrance road laid. The intro films the park rising along
// that road while the camera circles low over it, from the ground where the
// first fence rises out to the whole park: a fence with four dinosaurs and
// a view point, a second fence with two large dinosaurs, a show arena with
// a judge, two cages and a stand, four shops and a keeper, one after the
// other, while the park runs faster than the film so that visitors come in. The park then runs on for two minutes unfilmed, and the
// other clips are camera flights over the grown park. Each frame is the
// park drawn by the park's own renderer (the interface and the cursor
// hidden) with its titles, or the scrolling credits, set in the game's own
// font over it, and a tone. The output is byte-identical from run to run on
// one machine.
//
//   videogen [--intro | --intro-frames N] [output folder] [font file]
//
// --intro writes the intro alone: the first clip, which no other is filmed
// before, so it comes out the same as in a whole run. --intro-frames N
// writes the intro's first N frames alone: each frame is encoded as it
// comes, at a fixed quantiser and without frames that look ahead, so the
// video packets of the short clip are the first packets of the whole one
// (the regeneration test compares them; filming every clip takes minutes). Defaults: data/video and
// data/fonte/Font.fnt (run from the repository root, whose "data" the
// program runs on). When the environment variable TAVO_VIDEOGEN_STILLS names
// a folder, every clip's first frame and a frame every second are also
// written there as PNG pictures, to be looked at.
//
// Clips: "intro.mpg" (the intro: the park rising under a flight that draws
// back from its first fence, with the island's name at its end),
// "generic.mpg" (the credits scrolling over a slow turn above the park, as
// long as every line takes to cross the picture) and "campaign1.mpg" to "campaign3.mpg"
// (the endings of the three campaigns, each over the part of the park its
// campaign built: the shops and their visitors, the giants' fence and the
// show arena, the whole park; without words, as the game plays the same
// file in every language).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <system_error>
#include <utility>
#include <vector>

#include "AI/Src/ParkBehavior/apBehaviorManager.h"
#include "APPLI/Src/GameData/GameData.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoAppli/taProgram.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "Port/crt/PortRand.h"
#include "Port/d3d8/D3D8.h"
#include "Port/dshow/ClipWriter.h"
#include "tests/support/BackBuffer.h"
#include "tests/support/ParkTick.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spParkHeightmap.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "VIEW/Src/BaseView/bvwCursorManager.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ParkView/pvwPark3DRenderView.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ParkView/pvwParkObserver.h"
#include "VIEW/Src/Camera/camSwitcher.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "core/krClock.h"
#include "graph/kgColorTypeDx8.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgEngineFrame.h"
#include "graph/kgFontDx8.h"
#include "graph/kgImageClass.h"
#include "graph/kgParticleSystem.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetManager.h"

#include "../ToolArgs.h"

namespace {

// The clips' size: the game's screen, which the menu fills with a video
// copied unscaled into its back buffer.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kFps = 25;
// The video's quantiser (2 finest .. 31): fine enough for the fences' posts
// and the letters' edges to stay sharp, without rings around the titles,
// at two to four megabits a second.
constexpr int kQuantiser = 4;
// The most bits a second the clips reach (a picture the park fills with
// detail), which the stream is muxed for.
constexpr int kPeakBitRate = 6000000;
// The credits' speed in pixels a second and their letters' enlargement:
// each line stays on the screen for twelve seconds, in strokes thick enough
// to stay white through the coding.
constexpr int kCreditsSpeed = 50;
constexpr int kCreditsScale = 3;

// A flight: the camera circles a point of the park that moves from a start
// to an end point, from a start to an end angle (degrees, 0 towards +x),
// distance and height above the ground at the point, eased in and out; it
// looks at the point, raised by lookUp, through a lens of fov degrees from
// the picture's top to its bottom. The lens is narrower than the park
// view's: from far enough to show a fence whole, a dinosaur still fills
// tens of pixels.
struct Flight {
    double centreX0, centreY0, centreX1, centreY1;
    double angle0, angle1;
    double distance0, distance1;
    double height0, height1;
    double lookUp;
    double fov;
};

struct Clip {
    const char* name;
    int seconds; // 0: as long as the credits take to cross the picture
    double tone; // Hz
    Flight flight;
    const char* lines[2];       // title lines, centred; null when unused
    const char* const* credits; // scrolling lines, or null
    bool rising;                // the park is built while the clip is filmed
    double titleFrom;           // the title fades in from this second on
};

// The credits hold names only: the game plays one file in every language,
// so a line of English would stand in the French game.
const char* const kCredits[] = {"Tavo Island", "", "Tavo Island 2026", "", "DejaVu Sans Condensed", nullptr};

// The park stands east of the free game's entrance, around (596, 505): the
// first fence at (570, 478), the giants' fence at (595, 560), the show arena
// at (630, 478), the shops along the road at y 516. The intro starts low over
// the ground where the first fence rises and draws back while the rest rises
// around it, so that every part is seen as it comes. The credits look down
// steeply enough that the park fills the picture to its top edge, without
// the sky's pale band behind the lines. The intro comes first (see
// --intro). The endings carry no title: the game plays one file in every
// language, so their pictures hold no words (the campaigns' closing texts
// are the game's own, in the player's language).
// clang-format off
const Clip kClips[] = {
    {"intro.mpg",     20, 440.0, {566, 480, 598, 512, 240, 300, 60, 120, 30, 60, 0, 50}, {"Tavo Island", nullptr},
     nullptr, true, 14.0},
    {"generic.mpg",    0, 330.0, {596, 505, 596, 505, 120, 220, 80, 70, 80, 70, 0, 50}, {nullptr, nullptr},
     kCredits, false, 0.0},
    {"campaign1.mpg", 10, 550.0, {592, 517, 592, 517, 188, 160, 80, 55, 12, 8, 3, 50}, {nullptr, nullptr},
     nullptr, false, 0.0},
    {"campaign2.mpg", 12, 495.0, {595, 560, 595, 560, 50, 125, 70, 50, 22, 14, 5, 50}, {nullptr, nullptr},
     nullptr, false, 0.0},
    {"campaign3.mpg", 12, 587.0, {570, 478, 596, 512, 120, 20, 60, 110, 30, 60, 0, 50}, {nullptr, nullptr},
     nullptr, false, 0.0},
};
// clang-format on

// The engine's bitmap font file (written by fontgen), little-endian: version,
// picture width and height, native size, line height, cell width and height,
// glyph count and Unicode values, box count and boxes (left, top, right,
// bottom; right and bottom exclusive), then the picture, one A4R4G4B4 word a
// pixel, whose alpha nibble is the glyph's coverage.
class Font {
public:
    bool Load(const std::string& path)
    {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f)
            return false;
        std::vector<std::uint8_t> bytes;
        std::uint8_t chunk[4096];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof(chunk), f)) > 0;)
            bytes.insert(bytes.end(), chunk, chunk + got);
        std::fclose(f);
        m_At = 0;
        m_pBytes = &bytes;
        std::uint32_t version = 0, lineHeight = 0, unused = 0, count = 0, boxes = 0;
        if (!Read32(version) || version != 1 || !Read32(m_PictureWidth) || !Read32(m_PictureHeight) ||
            !Read32(unused) || !Read32(lineHeight) || !Read32(unused) || !Read32(unused) || !Read32(count))
            return false;
        if (m_PictureWidth == 0 || m_PictureHeight == 0 || m_PictureWidth > 4096 || m_PictureHeight > 4096 ||
            count > 65536)
            return false;
        m_Chars.resize(count);
        for (auto& c : m_Chars)
            if (!Read16(c))
                return false;
        if (!Read32(boxes) || boxes != count)
            return false;
        m_Boxes.resize(count);
        for (auto& box : m_Boxes) {
            if (!Read16(box.left) || !Read16(box.top) || !Read16(box.right) || !Read16(box.bottom))
                return false;
            if (box.right < box.left || box.bottom < box.top || box.right > m_PictureWidth ||
                box.bottom > m_PictureHeight)
                return false;
        }
        m_Picture.resize(std::size_t(m_PictureWidth) * m_PictureHeight);
        for (auto& p : m_Picture)
            if (!Read16(p))
                return false;
        m_LineHeight = int(lineHeight);
        return true;
    }

    int LineHeight() const { return m_LineHeight; }

    int TextWidth(const char* text) const
    {
        int width = 0;
        for (; *text; ++text)
            if (const Box* box = Find(static_cast<unsigned char>(*text)))
                width += box->right - box->left;
        return width;
    }

    // Blends the text in white with a black shadow down-right, each glyph
    // enlarged scale times with its coverage read bilinearly, so that the
    // letters keep smooth edges; (x, y) is the top-left in output pixels;
    // opacity 0..255 fades the whole line.
    void Draw(std::vector<std::uint32_t>& pixels, int x, int y, const char* text, int scale, int opacity = 255) const
    {
        // The line's coverage at the font's own size, 0..15 a pixel.
        const int width = TextWidth(text), height = m_LineHeight;
        std::vector<int> coverage(std::size_t(width) * std::size_t(height), 0);
        int at = 0;
        for (const char* c = text; *c; ++c) {
            const Box* box = Find(static_cast<unsigned char>(*c));
            if (!box)
                continue;
            for (int gy = box->top; gy < box->bottom && gy - box->top < height; ++gy)
                for (int gx = box->left; gx < box->right; ++gx)
                    coverage[std::size_t(gy - box->top) * std::size_t(width) + std::size_t(at + gx - box->left)] =
                        (m_Picture[std::size_t(gy) * m_PictureWidth + std::size_t(gx)] >> 12) & 15;
            at += box->right - box->left;
        }
        auto cover = [&](int cx, int cy) {
            return cx < 0 || cy < 0 || cx >= width || cy >= height ? 0 : coverage[std::size_t(cy * width + cx)];
        };
        const int shadow = scale > 1 ? scale / 2 : 1;
        for (const auto& [dx, colour] : {std::pair<int, std::uint32_t>{shadow, 0x000000u}, {0, 0xFFFFFFu}}) {
            for (int py = 0; py < height * scale; ++py) {
                for (int px = 0; px < width * scale; ++px) {
                    const int ox = x + dx + px, oy = y + dx + py;
                    if (ox < 0 || oy < 0 || ox >= kWidth || oy >= kHeight)
                        continue;
                    // Texel centres at (i + 0.5) * scale; fixed point in
                    // 1 / (2 scale) steps keeps the result exact.
                    const int fx = 2 * px + 1 - scale, fy = 2 * py + 1 - scale;
                    const int x0 = fx >= 0 ? fx / (2 * scale) : -1, y0 = fy >= 0 ? fy / (2 * scale) : -1;
                    const int tx = fx - x0 * 2 * scale, ty = fy - y0 * 2 * scale;
                    const int n = 2 * scale;
                    const int top = cover(x0, y0) * (n - tx) + cover(x0 + 1, y0) * tx;
                    const int bottom = cover(x0, y0 + 1) * (n - tx) + cover(x0 + 1, y0 + 1) * tx;
                    const unsigned alpha =
                        unsigned((top * (n - ty) + bottom * ty + n * n / 2) / (n * n) * opacity + 127) / 255;
                    if (alpha == 0)
                        continue;
                    std::uint32_t& p = pixels[std::size_t(oy * kWidth + ox)];
                    p = Blend(p, colour, alpha > 15 ? 15 : alpha);
                }
            }
        }
    }

private:
    struct Box {
        std::uint16_t left, top, right, bottom;
    };

    const Box* Find(std::uint16_t c) const
    {
        for (std::size_t i = 0; i < m_Chars.size(); ++i)
            if (m_Chars[i] == c)
                return &m_Boxes[i];
        return nullptr;
    }

    static std::uint32_t Blend(std::uint32_t under, std::uint32_t over, unsigned alpha)
    {
        std::uint32_t out = 0;
        for (int shift : {16, 8, 0}) {
            const unsigned a = (under >> shift) & 0xFF, b = (over >> shift) & 0xFF;
            out |= ((a * (15 - alpha) + b * alpha + 7) / 15) << shift;
        }
        return out;
    }

    bool Read32(std::uint32_t& v)
    {
        if (m_pBytes->size() - m_At < 4)
            return false;
        const std::uint8_t* b = m_pBytes->data() + m_At;
        v = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
        m_At += 4;
        return true;
    }
    bool Read16(std::uint16_t& v)
    {
        if (m_pBytes->size() - m_At < 2)
            return false;
        const std::uint8_t* b = m_pBytes->data() + m_At;
        v = std::uint16_t(b[0] | b[1] << 8);
        m_At += 2;
        return true;
    }

    const std::vector<std::uint8_t>* m_pBytes = nullptr;
    std::size_t m_At = 0;
    std::uint32_t m_PictureWidth = 0;
    std::uint32_t m_PictureHeight = 0;
    int m_LineHeight = 16;
    std::vector<std::uint16_t> m_Chars;
    std::vector<Box> m_Boxes;
    std::vector<std::uint16_t> m_Picture;
};

// Mixes two colours, t of the second.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t)
{
    auto c = [](double x) { return std::uint32_t(x < 0 ? 0 : (x > 255 ? 255 : std::lround(x))); };
    return c(((a >> 16) & 0xFF) * (1 - t) + ((b >> 16) & 0xFF) * t) << 16 |
           c(((a >> 8) & 0xFF) * (1 - t) + ((b >> 8) & 0xFF) * t) << 8 | c((a & 0xFF) * (1 - t) + (b & 0xFF) * t);
}

// Darkens a band of rows, so that text over the park reads.
void Shade(std::vector<std::uint32_t>& pixels, int y0, int y1, double keep)
{
    for (int y = y0 < 0 ? 0 : y0; y < y1 && y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[std::size_t(y) * kWidth + x] = Mix(pixels[std::size_t(y) * kWidth + x], 0, 1.0 - keep);
}

// The number of credit lines.
int CreditLines(const char* const* credits)
{
    int count = 0;
    while (credits[count])
        ++count;
    return count;
}

// The distance from one credit line's top to the next one's.
int CreditSpacing(const Font& font) { return font.LineHeight() * kCreditsScale * 5 / 4; }

// A clip's length in frames: its seconds, or for the credits the time the
// first line takes from the picture's bottom edge until the last one has
// left it at the top, and half a second more.
int ClipFrames(const Clip& clip, const Font& font)
{
    if (clip.seconds > 0 || !clip.credits)
        return clip.seconds * kFps;
    const int travel = kHeight + CreditLines(clip.credits) * CreditSpacing(font);
    return (travel * kFps + kCreditsSpeed - 1) / kCreditsSpeed + kFps / 2;
}

// The titles or the credits over a frame of the park.
void PaintText(std::vector<std::uint32_t>& pixels, int frame, const Clip& clip, const Font& font)
{
    const int line = font.LineHeight();
    if (clip.credits) {
        // The credits rise from below the picture at kCreditsSpeed pixels a
        // second, over the park darkened to a third.
        Shade(pixels, 0, kHeight, 0.35);
        const int rise = int(std::int64_t(frame) * kCreditsSpeed / kFps);
        for (int i = 0; clip.credits[i]; ++i) {
            const int y = kHeight + i * CreditSpacing(font) - rise;
            if (y < -line * kCreditsScale || y >= kHeight)
                continue;
            const char* text = clip.credits[i];
            font.Draw(pixels, (kWidth - font.TextWidth(text) * kCreditsScale) / 2, y, text, kCreditsScale);
        }
        return;
    }
    // The title on a darkened band across the upper part, faded in over a
    // second from the clip's titleFrom. A clip without a title shows the
    // park alone.
    const int from = int(clip.titleFrom * kFps);
    if (!clip.lines[0] || frame < from)
        return;
    const int opacity = std::min(255, (frame - from) * 255 / kFps);
    constexpr int kTextScale = 4;
    const int lines = clip.lines[1] ? 2 : 1;
    const int top = kHeight / 10;
    Shade(pixels, top - 10, top + lines * line * kTextScale + 10, 1.0 - 0.55 * opacity / 255.0);
    for (int i = 0; i < lines; ++i)
        font.Draw(pixels, (kWidth - font.TextWidth(clip.lines[i]) * kTextScale) / 2, top + i * line * kTextScale,
                  clip.lines[i], kTextScale, opacity);
}

void WriteStill(const std::filesystem::path& folder, const Clip& clip, int frame,
                const std::vector<std::uint32_t>& pixels)
{
    kgImageClass image;
    if (!image.Create(kWidth, kHeight, kgCOLOR_R8G8B8))
        return;
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = image.GetRow(std::uint32_t(y));
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t rgb = pixels[std::size_t(y) * kWidth + std::size_t(x)];
            row[3 * x + 0] = std::uint8_t(rgb);
            row[3 * x + 1] = std::uint8_t(rgb >> 8);
            row[3 * x + 2] = std::uint8_t(rgb >> 16);
        }
    }
    const std::string name = std::string(clip.name) + "-" + std::to_string(frame) + ".png";
    image.Save((folder / name).string().c_str());
}

// The program, its park and the camera the clips are filmed with.
class ParkFilm {
public:
    ParkFilm() = default;
    ParkFilm(const ParkFilm&) = delete;
    ParkFilm& operator=(const ParkFilm&) = delete;
    // The program's normal end; the time sources back to the real clocks,
    // the scratch folder removed.
    ~ParkFilm()
    {
        if (m_bStarted)
            m_Program.Finish();
        koWidgetManager::SetTickSource(nullptr);
        kgParticleSystem::SetTimeSource(nullptr);
        kgFontDx8::SetTimeSource(nullptr);
        kgEngineSetFrameTimeSource(nullptr);
        lpScheduler::SetSharedRealClock(nullptr);
        s_pClock = nullptr;
        std::error_code ec;
        if (!m_Start.empty())
            std::filesystem::current_path(m_Start, ec);
        if (!m_Scratch.empty())
            std::filesystem::remove_all(m_Scratch, ec);
    }

    // False (with the reason on standard error) when the program does not
    // start, the free game does not open or the park cannot be built.
    bool Open()
    {
        // The program runs in a scratch copy of the data folder with a save
        // folder of its own: the repository gets nothing but the clips.
        namespace fs = std::filesystem;
        m_Start = fs::current_path();
        m_Scratch = fs::temp_directory_path() / ("tavo_videogen_run_" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(m_Scratch, ec);
        fs::create_directories(m_Scratch / "save", ec);
        fs::copy(m_Start / "data", m_Scratch / "data", fs::copy_options::recursive, ec);
        if (ec)
            return Fail("cannot copy the data folder");
        fs::current_path(m_Scratch);
        // No sound, and no intro before the menu: a generator plays
        // nothing, and the intro may be the very clip being written.
        if (!QuietSettings("data/config/tavo.ini"))
            return Fail("cannot read data/config/tavo.ini");
        // Every clock the program reads moves only a frame at a time.
        s_pClock = &m_Clock;
        lpScheduler::SetSharedRealClock(&m_Clock);
        kgEngineSetFrameTimeSource(&Now);
        kgFontDx8::SetTimeSource(&Now);
        kgParticleSystem::SetTimeSource(&Now);
        koWidgetManager::SetTickSource(&Ticks);
        if (!m_Program.Start(""))
            return Fail("the program does not start");
        m_bStarted = true;
        port::srand(kSeed);
        // The free game on the first island, as the menu's start asks it.
        taMainApplication* application = m_Program.GetApplication();
        gdtPlayerProgress& progress = application->GetGameData()->GetProgress();
        progress.m_Mode = gdtMODE_FREE_GAME;
        progress.m_IslandIndex = 0;
        vwmMenuRequests& requests = application->GetInterfaceController()->GetMenuRequests();
        requests.m_StartKind = 0;
        requests.m_bStart = 1;
        application->BeginRun();
        for (int i = 0; i < 50 && application->GetInterfaceController()->GetMode() != vwmMODE_PARK; ++i)
            if (!Step())
                return Fail("the program ended while the park opened");
        if (application->GetInterfaceController()->GetMode() != vwmMODE_PARK || !Park())
            return Fail("the free game does not open");
        // The entrance road, along which the park rises.
        spPark* park = Park()->GetSimulation()->GetPark();
        park->GetRoadNetwork().AddRoad(532, 512, 652, 512, true);
        park->GetRoadNetwork().AddRoad(536, 522, 652, 522, true);
        // Only the park is drawn: every widget but the 3-D view and those
        // holding it is hidden, and the cursor too.
        pvwParkInterface* screen = m_Program.GetApplication()->GetInterfaceController()->GetParkInterface();
        m_pView = screen->GetRenderView();
        if (!m_pView || !m_pView->GetWidget())
            return Fail("the park has no 3-D view");
        for (koWidget* keep = m_pView->GetWidget(); keep->GetParentWidget(); keep = keep->GetParentWidget())
            for (krTreeNode* node : keep->GetParentWidget()->GetChildren())
                if (node != keep)
                    static_cast<koWidget*>(node)->ShowAndEnable(false);
        m_pView->GetWidget()->ShowAndEnable(true);
        if (bvwCursorManager* cursors = screen->GetCursorManager())
            cursors->SetVisible(false);
        // The frames are drawn after the camera is placed.
        lpScheduler* scheduler = m_Program.GetApplication()->GetScheduler();
        for (int i = 0; i < scheduler->GetTaskCount(); ++i) {
            const lpSchedulerTask* task = scheduler->GetTask(i);
            if (task->m_Name.IsEqualNoCase("ParkScene"))
                m_pSceneTask = task;
            else if (task->m_Name.IsEqualNoCase("ParkInterfaceDraw"))
                m_pDrawTask = task;
        }
        if (!m_pSceneTask || !m_pDrawTask)
            return Fail("the park's draw tasks are missing");
        scheduler->SetTaskEnabled("ParkScene", false);
        scheduler->SetTaskEnabled("ParkInterfaceDraw", false);
        return true;
    }

    // The park's next part, in the order the intro shows them rising; false
    // (with the reason) when it cannot be built. Nothing is left to build
    // once BuildNext has answered true kBuildSteps times.
    static constexpr int kBuildSteps = 10;
    bool BuildNext()
    {
        if (m_Built >= kBuildSteps)
            return true;
        const bool built = BuildStep(m_Built++);
        return built && !m_bMissing;
    }

    // The park grown up: whatever is not built yet is, and the park's own
    // tasks run two minutes at their largest step, without drawing, so that
    // visitors fill it and the dinosaurs settle.
    bool Settle()
    {
        while (m_Built < kBuildSteps)
            if (!BuildNext())
                return false;
        for (int tick = 0; tick < int(120.0 / lpMAX_FRAME_STEP); ++tick)
            TickPark();
        return true;
    }

    // One tick of the park's tasks, all but the two that draw.
    void TickPark() { TickParkWithoutDrawing(*m_Program.GetApplication()->GetScheduler()); }

    // One frame: the park's tasks a frame on, the camera placed at t (0..1)
    // of the flight, the park drawn; out gets the picture.
    bool Frame(const Flight& flight, double t, std::vector<std::uint32_t>& out)
    {
        if (!Step())
            return Fail("the program ended while filming");
        PlaceCamera(flight, t);
        lpGameClock* clock = m_Program.GetApplication()->GetScheduler()->GetGameClock();
        const float realStep = float(kFrameMs) / 1000.0f;
        const float gameStep = clock && !clock->IsPaused() ? realStep * clock->GetFactor() : 0.0f;
        m_pSceneTask->m_pFunction(gameStep, realStep, m_pSceneTask->m_pParam);
        m_pDrawTask->m_pFunction(gameStep, realStep, m_pDrawTask->m_pParam);
        int width = 0, height = 0;
        out = ReadFrame(width, height);
        if (width != kWidth || height != kHeight || out.size() != std::size_t(width) * std::size_t(height))
            return Fail("the park's frame cannot be read back at 800 x 600");
        return true;
    }

private:
    // The program's clock in milliseconds, moved on only by Step. The
    // timers start well after zero, as the real clocks they stand for do.
    class FrameClock : public krClock {
    public:
        std::int64_t GetTime() override { return m_Time; }
        void Advance(std::int64_t ms) { m_Time += ms; }

    private:
        std::int64_t m_Time = 1000000;
    };
    static constexpr std::int64_t kFrameMs = 40;
    static constexpr unsigned int kSeed = 20261214u;
    static inline FrameClock* s_pClock = nullptr;
    static std::int64_t Now() { return s_pClock ? s_pClock->GetTime() : 0; }
    static std::uint32_t Ticks() { return static_cast<std::uint32_t>(Now()); }

    static bool Fail(const char* what)
    {
        std::fprintf(stderr, "videogen: %s\n", what);
        return false;
    }

    static bool QuietSettings(const char* path)
    {
        std::string settings;
        if (std::FILE* f = std::fopen(path, "rb")) {
            char chunk[4096];
            for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
                settings.append(chunk, got);
            std::fclose(f);
        } else {
            return false;
        }
        for (const char* key : {"UseSound=1", "UseIntroVideo=1"}) {
            const std::size_t at = settings.find(key);
            if (at != std::string::npos)
                settings[at + std::strlen(key) - 1] = '0';
        }
        std::FILE* f = std::fopen(path, "wb");
        const bool written = f && std::fwrite(settings.data(), 1, settings.size(), f) == settings.size();
        return (f ? std::fclose(f) == 0 : false) && written;
    }

    // One main-loop iteration, kFrameMs of the program's clock after the last.
    bool Step()
    {
        m_Clock.Advance(kFrameMs);
        return m_Program.GetApplication()->RunFrame();
    }

    // The back buffer of the last frame.
    static std::vector<std::uint32_t> ReadFrame(int& width, int& height)
    {
        return ReadBackBuffer(g_pEngineDx8 ? g_pEngineDx8->GetDevice() : nullptr, width, height);
    }

    papParkApplication* Park() const { return m_Program.GetApplication()->GetParkApplication(); }

    template <class Table>
    std::int32_t IndexOf(const Table& table, const char* name)
    {
        for (int i = 0; i < int(table.size()); ++i)
            if (table[i].m_Name.IsEqualNoCase(name))
                return i;
        std::fprintf(stderr, "videogen: no design %s\n", name);
        m_bMissing = true;
        return 0;
    }

    static saGenotype Genotype(const char* name)
    {
        saGenotype g;
        g.LoadFile((std::string("DATA\\Design\\Scenario\\Genotype\\") + name + ".gen").c_str());
        return g;
    }

    bool AddDinosaurs(trsFence* fence, std::initializer_list<const char*> species)
    {
        pwdWorldManager* world = Park()->GetWorld();
        for (const char* name : species) {
            trsDinosaur* dino = world->CreateDinosaur(Genotype(name));
            if (!dino)
                return Fail("a dinosaur cannot be made");
            saDinosaur* d = dino->GetDinosaur();
            fence->GetFence()->AddDinosaur(d);
            float position[2], heading[2];
            if (!fence->GetFence()->FindPlacement(d, position, heading, false))
                return Fail("a dinosaur finds no place in its fence");
            fence->GetFence()->EnterDinosaur(d, position, heading);
        }
        Park()->GetBehaviorManager()->JoinAttractionDinosaurs(fence->GetFence(), fence->GetBehavior());
        return true;
    }

    // One part of the park, built along the free game's entrance road as
    // the construction tools would.
    bool BuildStep(int step)
    {
        pwdWorldManager* world = Park()->GetWorld();
        pwdDesignDataBase* design = world->GetDesignDataBase();
        switch (step) {
        case 0:
            m_pFence = world->CreateFence(IndexOf(design->m_Walls, "FenceWood"), 540, 448, 600, 507);
            if (!m_pFence || !AddDinosaurs(m_pFence, {"Trike", "Stego", "Mimus", "Anky"}))
                return Fail("the first fence cannot be built");
            return true;
        case 1:
            if (!world->CreateBoundBuilding(IndexOf(design->m_Buildings, "ViewPoint"), 566, 508, 2, m_pFence))
                return Fail("the view point cannot be built");
            return true;
        case 2: {
            trsFence* big = world->CreateFence(IndexOf(design->m_Walls, "FenceWood"), 560, 530, 630, 590);
            if (!big || !AddDinosaurs(big, {"Brachio", "Rex"}))
                return Fail("the second fence cannot be built");
            return true;
        }
        case 3: {
            m_pShow = world->CreateShow(IndexOf(design->m_Walls, "ShowArena"), 610, 448, 650, 507);
            if (!m_pShow)
                return Fail("the show arena cannot be built");
            trsFeaturePlacement judge{0, 0, IndexOf(design->m_Features, "Judge"), 5, 5, 0};
            trsFeaturePlacement cage0{0, 0, IndexOf(design->m_Features, "Cage"), 10, 10, 0};
            trsFeaturePlacement cage1{0, 0, IndexOf(design->m_Features, "Cage"), 25, 10, 0};
            if (!world->AddFeature(m_pShow, judge, true) || !world->AddFeature(m_pShow, cage0, true) ||
                !world->AddFeature(m_pShow, cage1, true))
                return Fail("the show's judge and cages cannot be placed");
            return true;
        }
        case 4:
            if (!world->CreateBoundBuilding(IndexOf(design->m_Buildings, "Stand"), 626, 508, 2, m_pShow))
                return Fail("the stand cannot be built");
            return true;
        case 5:
        case 6:
        case 7:
        case 8: {
            const char* const shops[] = {"Restaurant", "GiftShop", "SnackBar", "Toilets"};
            const int i = step - 5;
            if (!world->CreateBuilding(IndexOf(design->m_Buildings, shops[i]), 540 + 28 * i, 516, 0))
                return Fail("a shop cannot be built");
            return true;
        }
        default:
            if (!world->CreateEmployee(IndexOf(design->m_Employees, "Keeper")))
                return Fail("the keeper cannot be hired");
            return true;
        }
    }

    // The eye and the point it looks at, written into the park view's camera
    // over what the park's camera controller chose this frame.
    void PlaceCamera(const Flight& f, double t)
    {
        const double pi = 3.14159265358979323846;
        const double s = t * t * (3.0 - 2.0 * t); // eased in and out
        const double angle = (f.angle0 + (f.angle1 - f.angle0) * s) * pi / 180.0;
        const double distance = f.distance0 + (f.distance1 - f.distance0) * s;
        const double height = f.height0 + (f.height1 - f.height0) * s;
        const double centreX = f.centreX0 + (f.centreX1 - f.centreX0) * s;
        const double centreY = f.centreY0 + (f.centreY1 - f.centreY0) * s;
        const spParkHeightmap* map = Park()->GetSimulation()->GetPark()->GetHeightmap();
        const float scale = map ? map->GetInvSampleSize() : 1.0f;
        const float ground = camGroundHeight(map, scale, float(centreX), float(centreY));
        const float eyeX = float(centreX + distance * std::cos(angle));
        const float eyeY = float(centreY + distance * std::sin(angle));
        const float eyeZ = float(ground + height);
        gscGraphicContext* context = m_pView->GetGraphicContext();
        context->m_Camera.SetPosition(kmVector3(eyeX, eyeY, eyeZ));
        context->m_Camera.SetTarget(kmVector3(float(centreX), float(centreY), float(ground + f.lookUp)));
        const float below = camGroundHeight(map, scale, eyeX, eyeY);
        context->m_Camera.SetProjection(float(f.fov * pi / 180.0), pvwParkObserver::kAspect,
                                        m_pView->GetObserver()->NearFor(eyeZ - below), pvwParkObserver::kFar);
        context->m_bViewChanged = true;
    }

    FrameClock m_Clock;
    taProgram m_Program;
    bool m_bStarted = false;
    std::filesystem::path m_Start;
    std::filesystem::path m_Scratch;
    pvwPark3DRenderView* m_pView = nullptr;
    const lpSchedulerTask* m_pSceneTask = nullptr;
    const lpSchedulerTask* m_pDrawTask = nullptr;
    bool m_bMissing = false;
    int m_Built = 0;
    trsFence* m_pFence = nullptr;
    trsShow* m_pShow = nullptr;
};

// Films a clip into folder; at most maxFrames frames of it (negative: all).
bool Write(const std::filesystem::path& folder, const Clip& clip, const Font& font, ParkFilm& film,
           const std::filesystem::path& stills, int maxFrames)
{
    // Written beside the target and renamed over it once whole.
    const std::filesystem::path path = folder / clip.name;
    const std::filesystem::path temp = folder / (std::string(clip.name) + ".tmp");
    port::dshow::ClipWriter writer;
    bool ok = writer.Open(temp.string().c_str(), kWidth, kHeight, kFps, true, kPeakBitRate, kQuantiser);
    std::vector<std::uint32_t> pixels;
    std::vector<std::int16_t> tone(std::size_t(port::dshow::ClipWriter::kSoundRate / kFps));
    const double pi = 3.14159265358979323846;
    std::int64_t sample = 0;
    const int frames = ClipFrames(clip, font);
    const int filmed = maxFrames >= 0 && maxFrames < frames ? maxFrames : frames;
    for (int frame = 0; ok && frame < filmed; ++frame) {
        if (clip.rising) {
            // A part of the park rises every second from the second second
            // on, and the park runs a tick of its own more each frame, faster
            // than the film, so that visitors come in meanwhile.
            if (frame >= kFps && frame % kFps == 0)
                ok = film.BuildNext();
            film.TickPark();
        }
        ok = ok && film.Frame(clip.flight, double(frame) / double(frames - 1), pixels);
        if (!ok)
            break;
        PaintText(pixels, frame, clip, font);
        if (!stills.empty() && frame % kFps == 0)
            WriteStill(stills, clip, frame, pixels);
        ok = writer.AddFrame(pixels.data());
        for (auto& s : tone) {
            s = std::int16_t(std::lround(
                6000.0 * std::sin(2.0 * pi * clip.tone * double(sample) / port::dshow::ClipWriter::kSoundRate)));
            ++sample;
        }
        ok = ok && writer.AddSound(tone.data(), int(tone.size()));
    }
    ok = writer.Close() && ok;
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok)
        std::filesystem::remove(temp, ec);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const char* const usage =
        "usage: videogen [--intro | --intro-frames N] [folder [font.fnt]]\n  films the park the game draws on its "
        "first island into the videos (default data/video, titles in data/fonte/Font.fnt); run from the "
        "repository root\n  --intro: the intro alone\n  --intro-frames N: the intro's first N frames alone\n";
    const bool prefix = argc > 1 && std::strcmp(argv[1], "--intro-frames") == 0;
    if (const int end = ToolCheckArguments(argc, argv, usage, prefix ? 3 : 2, {"--intro", "--intro-frames"}); end >= 0)
        return end;
    int maxFrames = -1;
    if (prefix) {
        char* rest = nullptr;
        const long count = argc > 2 ? std::strtol(argv[2], &rest, 10) : -1;
        if (count < 1 || count > 100000 || !rest || *rest) {
            std::fputs(usage, stderr);
            return 2;
        }
        maxFrames = int(count);
    }
    const bool introOnly = prefix || (argc > 1 && std::strcmp(argv[1], "--intro") == 0);
    const int first = prefix ? 3 : (introOnly ? 2 : 1);
    namespace fs = std::filesystem;
    const fs::path folder = fs::absolute(argc > first ? argv[first] : "data/video");
    const fs::path fontPath = fs::absolute(argc > first + 1 ? argv[first + 1] : "data/fonte/Font.fnt");
    fs::path stills;
    if (const char* value = std::getenv("TAVO_VIDEOGEN_STILLS"); value && *value)
        stills = fs::absolute(value);
    Font font;
    if (!font.Load(fontPath.string())) {
        std::fprintf(stderr, "videogen: cannot read the font %s\n", fontPath.string().c_str());
        return 1;
    }
    // The program draws off-screen and plays no sound, whatever the desktop.
    // The software renderer keeps to 128-bit vectors: it then also leaves
    // out AVX and fused multiply-adds, whose roundings differ, so that its
    // pixels do not depend on what the machine's processor has.
    setenv("LP_NATIVE_VECTOR_WIDTH", "128", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("TAVO_HEADLESS", "1", 1);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!stills.empty())
        fs::create_directories(stills, ec);
    ParkFilm film;
    if (!film.Open())
        return 1;
    for (const Clip& clip : kClips) {
        if (!Write(folder, clip, font, film, stills, maxFrames)) {
            std::fprintf(stderr, "videogen: cannot write %s\n", (folder / clip.name).string().c_str());
            return 1;
        }
        std::printf("%s\n", (folder / clip.name).string().c_str());
        if (introOnly)
            break;
        // After the intro the park grows up unfilmed.
        if (clip.rising && !film.Settle())
            return 1;
    }
    return 0;
}
