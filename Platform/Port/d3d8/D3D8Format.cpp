// Texel formats and flexible vertex formats: sizes, GL upload descriptions,
// row conversions for the back buffer, vertex layouts and primitive counts.
#include "Port/d3d8/D3D8Internal.h"

namespace port::d3d8 {

// Answers format questions by switch alone, keeping no state, so each function can be called in
// any order. A format outside a function's switch comes back as 0 or false, which callers can take
// as a refusal. The two row converters meet in 32-bit A8R8G8B8 words, and the bytes they step per
// texel have to agree with FormatBytes, from which RowPitch is computed. DescribeFvf walks a
// vertex code in memory order and turns it into byte offsets and a stride.
UINT FormatBytes(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return 4;
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8L8: return 2;
    case D3DFMT_A8:
    case D3DFMT_L8: return 1;
    default: return 0;
    }
}

// On false, *out is left as it was.
bool GlFormatOf(D3DFORMAT format, GlFormat* out)
{
    switch (format) {
    // With GL_BGRA, a _REV type takes blue from the lowest bits and alpha from the highest, which
    // is how Direct3D packs the word.
    case D3DFMT_A8R8G8B8: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV}; return true;
    // The internal format has no alpha, so the X byte is dropped and sampling reads alpha as 1.
    case D3DFMT_X8R8G8B8: *out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV}; return true;
    case D3DFMT_R8G8B8: *out = {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE}; return true;
    case D3DFMT_R5G6B5: *out = {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5}; return true;
    case D3DFMT_X1R5G5B5: *out = {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV}; return true;
    case D3DFMT_A1R5G5B5: *out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV}; return true;
    case D3DFMT_A4R4G4B4: *out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV}; return true;
    case D3DFMT_X4R4G4B4: *out = {GL_RGB4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV}; return true;
    case D3DFMT_L8: *out = {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE}; return true;
    case D3DFMT_A8L8: *out = {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE}; return true;
    case D3DFMT_A8: *out = {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE}; return true;
    default: return false;
    }
}

// Follows GlFormatOf, so a format added there becomes a texture format too.
bool IsTextureFormat(D3DFORMAT format)
{
    GlFormat gl;
    return GlFormatOf(format, &gl);
}

// Narrower than IsTextureFormat: the 4-bit, 24-bit, luminance and alpha-only formats are left out.
bool IsRenderTargetFormat(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: return true;
    default: return false;
    }
}

bool IsDepthFormat(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_D16:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D32: return true;
    default: return false;
    }
}

namespace {

inline std::uint32_t Expand(std::uint32_t v, int bits)
{
    // replicate the high bits into the low ones so full scale maps to 255
    std::uint32_t x = v << (8 - bits);
    // For 5 bits, 31 gives 248 | 7 = 255 and 16 gives 128 | 4 = 132. One copy fills the gap only
    // when bits is at least 4, and v must fit in bits.
    return x | (x >> bits);
}

} // namespace

// Writes texels tightly and adds no row padding; an unknown format writes nothing.
void ConvertRowFromArgb(const std::uint32_t* argb, UINT count, D3DFORMAT format, BYTE* out)
{
    for (UINT i = 0; i < count; ++i) {
        std::uint32_t c = argb[i];
        std::uint32_t a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        std::uint32_t v = 0;
        switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
            out[0] = BYTE(b), out[1] = BYTE(g), out[2] = BYTE(r), out[3] = BYTE(a);
            out += 4;
            continue;
        case D3DFMT_R8G8B8:
            out[0] = BYTE(b), out[1] = BYTE(g), out[2] = BYTE(r);
            out += 3;
            continue;
        // Low bits are cut, not rounded: red 255, green 128, blue 64 become 31, 32, 8, packed as
        // 0xFC08.
        case D3DFMT_R5G6B5: v = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3); break;
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5: v = ((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3); break;
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4: v = ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4); break;
        // The weights add up to 256, so white stays 255 after the shift; pure red gives 76.
        case D3DFMT_A8L8: v = (a << 8) | ((r * 77 + g * 150 + b * 29) >> 8); break;
        case D3DFMT_L8: *out++ = BYTE((r * 77 + g * 150 + b * 29) >> 8); continue;
        case D3DFMT_A8: *out++ = BYTE(a); continue;
        default: continue;
        }
        // Only the 16-bit formats get here, the others having continued. Low byte first, whatever
        // the host's byte order.
        out[0] = BYTE(v & 0xFF);
        out[1] = BYTE(v >> 8);
        out += 2;
    }
}

// Channels the format lacks keep the defaults, alpha 255 and colour 0, so an unknown format yields
// opaque black.
void ConvertRowToArgb(const BYTE* in, UINT count, D3DFORMAT format, std::uint32_t* argb)
{
    for (UINT i = 0; i < count; ++i) {
        std::uint32_t a = 255, r = 0, g = 0, b = 0;
        std::uint32_t v = 0;
        switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
            b = in[0], g = in[1], r = in[2];
            a = format == D3DFMT_A8R8G8B8 ? in[3] : 255;
            in += 4;
            break;
        case D3DFMT_R8G8B8:
            b = in[0], g = in[1], r = in[2];
            in += 3;
            break;
        case D3DFMT_R5G6B5:
            v = std::uint32_t(in[0]) | (std::uint32_t(in[1]) << 8);
            r = Expand(v >> 11, 5), g = Expand((v >> 5) & 0x3F, 6), b = Expand(v & 0x1F, 5);
            in += 2;
            break;
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
            v = std::uint32_t(in[0]) | (std::uint32_t(in[1]) << 8);
            r = Expand((v >> 10) & 0x1F, 5), g = Expand((v >> 5) & 0x1F, 5), b = Expand(v & 0x1F, 5);
            a = format == D3DFMT_A1R5G5B5 ? ((v >> 15) ? 255 : 0) : 255;
            in += 2;
            break;
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4:
            v = std::uint32_t(in[0]) | (std::uint32_t(in[1]) << 8);
            // Times 17 repeats the nibble: 0xA becomes 0xAA and 15 becomes 255.
            r = ((v >> 8) & 0xF) * 17, g = ((v >> 4) & 0xF) * 17, b = (v & 0xF) * 17;
            a = format == D3DFMT_A4R4G4B4 ? (v >> 12) * 17 : 255;
            in += 2;
            break;
        case D3DFMT_A8L8:
            r = g = b = in[0];
            a = in[1];
            in += 2;
            break;
        case D3DFMT_L8: r = g = b = *in++; break;
        case D3DFMT_A8: a = *in++; break;
        default: break;
        }
        argb[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
}

// The order of the tests below is the order of the elements in memory, so it must not change.
VertexLayout DescribeFvf(DWORD fvf)
{
    VertexLayout l;
    int offset = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: offset = 12; break;
    case D3DFVF_XYZRHW:
        offset = 16;
        l.rhw = true;
        break;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5:
        // The position codes step by 2, so D3DFVF_XYZB3 gives 4 / 2 + 1 = 3 betas and a 24-byte
        // start.
        l.betas = int(((fvf & D3DFVF_POSITION_MASK) - D3DFVF_XYZB1) / 2 + 1);
        offset = 12 + 4 * l.betas;
        l.lastBetaUbyte4 = (fvf & D3DFVF_LASTBETA_UBYTE4) != 0;
        break;
    default: offset = 0; break;
    }
    if (fvf & D3DFVF_NORMAL) {
        l.normal = offset;
        offset += 12;
    }
    if (fvf & D3DFVF_PSIZE) {
        l.psize = offset;
        offset += 4;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        l.diffuse = offset;
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        l.specular = offset;
        offset += 4;
    }
    int sets = int((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    // The count field can hold more than 8, but texOffset and texSize have 8 entries.
    if (sets > 8)
        sets = 8;
    l.texCount = sets;
    // Indexed by a two-bit code per set, from bit 16 up; code 0, the default, means two floats.
    static const int kFloats[4] = {2, 3, 4, 1};
    for (int i = 0; i < sets; ++i) {
        l.texOffset[i] = offset;
        l.texSize[i] = kFloats[(fvf >> (16 + 2 * i)) & 3];
        offset += 4 * l.texSize[i];
    }
    // Position, normal and one two-float set give 12 + 12 + 8 = 32.
    l.stride = UINT(offset);
    return l;
}

// Strips and fans share vertices: 4 triangles need 12 as a list but 6 as a strip or fan.
UINT VertexCountOf(D3DPRIMITIVETYPE type, UINT n)
{
    switch (type) {
    case D3DPT_POINTLIST: return n;
    case D3DPT_LINELIST: return 2 * n;
    case D3DPT_LINESTRIP: return n + 1;
    case D3DPT_TRIANGLELIST: return 3 * n;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return n + 2;
    default: return 0;
    }
}

} // namespace port::d3d8
