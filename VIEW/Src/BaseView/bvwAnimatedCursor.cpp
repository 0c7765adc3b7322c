/*
 * Loads an animated cursor from an INI description and draws the image its clock points at. The
 * constructor takes checked values from ReadDescription and makes one texture entry per image
 * name; the list does not change afterwards. Update moves the clock, GetFrameIndex turns it into
 * an image number and Draw hands that texture to the engine's batcher. The clock counts images,
 * not seconds, and stays from 0 up to but not including the image count.
 */
#include "VIEW/Src/BaseView/bvwAnimatedCursor.h"

#include <cmath>

#include "core/krErrorRegistry.h"
#include "core/krINI.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgPrimitiveBatcher.h"

namespace {
constexpr const char* kSection = "GRAPH";
// In front of every widget and of the tooltip.
constexpr float kCursorDepth = 0.0f;

// A size key: its default when missing, reported and replaced when it is not
// a drawable size.
std::int32_t ReadSize(krINI& ini, const char* key, const char* fileName)
{
    const std::int32_t value = ini.GetInt(kSection, key, bvwAnimatedCursor::kDefaultSize);
    // Zero passes both tests and is kept; Draw then draws nothing.
    if (value < 0) {
        krREPORT(krERR_WARNING, "bvwAnimatedCursor : %s %s = %d is negative, %d used", fileName, key, value,
                 bvwAnimatedCursor::kDefaultSize);
        return bvwAnimatedCursor::kDefaultSize;
    }
    // Too large is held to the limit while negative falls back to the default: 600 gives 512, -5
    // gives 32.
    if (value > bvwAnimatedCursor::kMaxSize) {
        krREPORT(krERR_WARNING, "bvwAnimatedCursor : %s %s = %d is too large, %d used", fileName, key, value,
                 bvwAnimatedCursor::kMaxSize);
        return bvwAnimatedCursor::kMaxSize;
    }
    return value;
}
} // namespace

bool bvwAnimatedCursor::ReadDescription(const char* fileName, Description& out)
{
    // Reset first, so a failed load leaves the defaults even in a description that was filled
    // before.
    out = Description();
    if (!fileName)
        fileName = "";
    krINI ini;
    if (!ini.Load(fileName)) {
        krREPORT(krERR_WARNING, "bvwAnimatedCursor : cannot read cursor file %s", fileName);
        return false;
    }
    if (!ini.HasSection(kSection))
        krREPORT(krERR_WARNING, "bvwAnimatedCursor : %s has no section %s", fileName, kSection);

    ini.Get(kSection, "Path", "");
    const krString path = ini.GetValue();
    krStringList words;
    const int count = ini.GetStringList(kSection, "Sequence", words);
    if (count <= 0)
        krREPORT(krERR_WARNING, "bvwAnimatedCursor : %s names no images", fileName);
    // A zero or negative count needs no case of its own, as the loop below then does not run.
    int used = count;
    if (used > kMaxFrames) {
        krREPORT(krERR_WARNING, "bvwAnimatedCursor : %s names %d images, the first %d used", fileName, count,
                 kMaxFrames);
        used = kMaxFrames;
    }
    krString imageName;
    for (int i = 0; i < used; ++i) {
        imageName = path;
        imageName.Append(words[i]);
        out.m_Images.Add(imageName.GetText());
    }

    const float speed = ini.GetFloat(kSection, "Speed", 1.0f);
    // The limit applies to the magnitude, so a negative speed is accepted and plays the images
    // backwards; 0 holds the first image.
    if (std::isfinite(speed) && std::fabs(speed) <= kMaxSpeed) {
        out.m_Speed = speed;
    } else {
        krREPORT(krERR_WARNING, "bvwAnimatedCursor : %s Speed is not a usable number, 1 used", fileName);
        out.m_Speed = 1.0f;
    }
    out.m_Width = ReadSize(ini, "SizeX", fileName);
    out.m_Height = ReadSize(ini, "SizeY", fileName);
    return true;
}

bvwAnimatedCursor::bvwAnimatedCursor(const char* fileName)
{
    Description description;
    // The result can be ignored: on failure the description holds the defaults and an empty image
    // list.
    ReadDescription(fileName, description);
    m_Speed = description.m_Speed;
    m_Width = description.m_Width;
    m_Height = description.m_Height;
    const int count = description.m_Images.size();
    m_Frames.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        m_Frames.emplace_back();
        // Shared with any texture already made from the same file.
        m_Frames.back().SetImage(description.m_Images[i].GetText(), 0, 1);
    }
}

bvwAnimatedCursor::~bvwAnimatedCursor() = default;

void bvwAnimatedCursor::Update(float step)
{
    const int count = GetFrameCount();
    // With no images fmod would divide by zero, and a step that is not finite would spoil the
    // clock.
    if (count == 0 || !std::isfinite(step))
        return;
    // The clock only ever matters modulo the cycle; keeping it there keeps
    // its precision however long the program runs.
    m_Time = std::fmod(m_Time + step * m_Speed, static_cast<float>(count));
    // fmod keeps the sign of its first argument, so running backwards can leave a negative rest:
    // with 4 images, 0.5 - 1.0 = -0.5 becomes 3.5.
    if (m_Time < 0.0f)
        m_Time += static_cast<float>(count);
    // Adding the count to a tiny negative rest can round to the count itself, which is outside the
    // cycle. Written as a negated test, it also catches the NaN that fmod gives when step x speed
    // overflows.
    if (!(m_Time < static_cast<float>(count)))
        m_Time = 0.0f;
}

int bvwAnimatedCursor::GetFrameIndex() const
{
    const int count = GetFrameCount();
    if (count == 0)
        return 0;
    // Truncation picks the image: a clock of 2.9 shows image 2.
    const int index = static_cast<int>(m_Time) % count;
    return index < 0 ? index + count : index;
}

const kgTextureID* bvwAnimatedCursor::GetFrame(int index) const
{
    if (index < 0 || index >= GetFrameCount())
        return nullptr;
    return &m_Frames[static_cast<std::size_t>(index)];
}

void bvwAnimatedCursor::Draw(std::int32_t x, std::int32_t y) const
{
    const kgTextureID* frame = GetFrame(GetFrameIndex());
    kgPrimitiveBatcher* batcher = g_pEngineDx8 ? g_pEngineDx8->GetPrimitiveBatcher() : nullptr;
    if (!frame || !batcher || m_Width <= 0 || m_Height <= 0)
        return;
    // The rectangle is a corner and a size, not two corners.
    const float rect[4] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(m_Width),
                           static_cast<float>(m_Height)};
    // Stretched over the whole texture.
    batcher->DrawImage2DRect(rect, kCursorDepth, *frame, 0, nullptr);
}
