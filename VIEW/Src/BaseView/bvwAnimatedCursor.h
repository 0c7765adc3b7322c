// One mouse cursor: a looping sequence of images read from a cursor
// description file (an INI document with one section "GRAPH"):
//   Path     text put in front of every image name unchanged (default empty)
//   Sequence blank-separated image names, in order
//   Speed    images per second (default 1)
//   SizeX    drawn width in pixels (default 32)
//   SizeY    drawn height in pixels (default 32)
// Images are textures shared by name, so two cursors naming one image hold
// one texture.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"
#include "core/krString.h"
#include "graph/kgTextureCtrl.h"

class bvwAnimatedCursor {
public:
    // Largest drawn size and number of images a description may ask for;
    // beyond them the file is reported and the value held to the limit.
    static constexpr std::int32_t kMaxSize = 512;
    static constexpr int kMaxFrames = 256;
    static constexpr std::int32_t kDefaultSize = 32;
    // Fastest animation accepted, in images per second.
    static constexpr float kMaxSpeed = 1000.0f;

    // What a description file says, checked: the image file names (path and
    // word), speed and size.
    struct Description {
        krStringList m_Images;
        float m_Speed = 1.0f;
        std::int32_t m_Width = kDefaultSize;
        std::int32_t m_Height = kDefaultSize;
    };
    // Reads a description file. Values that cannot be used are reported and
    // replaced by their defaults or held to the limits; false (reported,
    // with the defaults and no images) when the file cannot be read.
    static bool ReadDescription(const char* fileName, Description& out);

    // Reads the file and makes a texture of each image. A file that cannot
    // be read leaves the defaults (no images: the cursor draws nothing).
    explicit bvwAnimatedCursor(const char* fileName);
    ~bvwAnimatedCursor();
    bvwAnimatedCursor(const bvwAnimatedCursor&) = delete;
    bvwAnimatedCursor& operator=(const bvwAnimatedCursor&) = delete;

    // Advances the animation clock by step x speed images.
    void Update(float step);
    // Draws the current image with its top-left corner at (x, y), stretched
    // to width x height; nothing without images or an engine.
    void Draw(std::int32_t x, std::int32_t y) const;

    // The image shown now: the clock's whole images modulo their count (0
    // without images).
    int GetFrameIndex() const;
    int GetFrameCount() const { return static_cast<int>(m_Frames.size()); }
    const kgTextureID* GetFrame(int index) const;
    std::int32_t GetWidth() const { return m_Width; }
    std::int32_t GetHeight() const { return m_Height; }
    float GetSpeed() const { return m_Speed; }
    float GetTime() const { return m_Time; }

private:
    using FrameList = std::vector<kgTextureID, krMemSTLAllocator<kgTextureID, krMEM_SLOT_GRAPH>>;

    std::int32_t m_Width = kDefaultSize;
    std::int32_t m_Height = kDefaultSize;
    // Animation clock, in images; kept within one cycle so it never loses
    // precision in a long session.
    float m_Time = 0.0f;
    FrameList m_Frames;
    float m_Speed = 1.0f;
};
