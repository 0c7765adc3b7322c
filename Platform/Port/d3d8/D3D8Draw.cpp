// Drawing: vertices from GL buffers (memory only for user-pointer draws and
// vertices blended on the processor), only the state that changed since the
// last draw sent to GL, transforms and lights on GL's fixed-function vertex
// stage, and a generated fragment program per
// combination of texture-stage ops, fog and specular (Direct3D's stage
// cascade computed exactly). Pre-transformed vertices get a small vertex
// program that places them on Direct3D's pixel centres.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "Port/d3d8/D3D8Internal.h"
#include "Port/win32/Win32Debug.h"

namespace port::d3d8 {

namespace {

float AsFloat(DWORD v)
{
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
}

// Row-vector product a x b (a applied first), in Direct3D's layout.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    default: return GL_TRIANGLE_FAN;
    }
}

void ColorOf(const D3DCOLORVALUE& c, float out[4]) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a; }

} // namespace

// ---------------------------------------------------------------- state at draw time

void Device::ApplyTransforms(bool rhw)
{
    if (rhw) {
        // Pre-transformed vertices: the vertex program places them; the
        // matrices stay as they are.
        return;
    }
    // Clip-space fix after Direct3D's projection, as a row-vector matrix:
    // y flipped (a framebuffer object stores the top row first; drawing in
    // the window, the clip control turns the image back), half-pixel shift
    // to Direct3D's pixel centres, and z from [0, w] to GL's [-w, w].
    D3DMATRIX fix;
    std::memset(&fix, 0, sizeof fix);
    fix._11 = 1.0f;
    fix._22 = -1.0f;
    fix._33 = 2.0f;
    fix._41 = 1.0f / float(m_Viewport.Width);
    fix._42 = 1.0f / float(m_Viewport.Height);
    fix._43 = -1.0f;
    fix._44 = 1.0f;
    // Only what changed since the last draw goes to GL. Lights take their
    // positions through the view matrix, so they follow it.
    D3DMATRIX p = Multiply(m_Projection, fix);
    if (!m_Sent.valid || std::memcmp(&p, &m_Sent.projection, sizeof p) != 0) {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&p.m[0][0]);
        m_Sent.projection = p;
    }
    glMatrixMode(GL_MODELVIEW);
    if (!m_Sent.valid || std::memcmp(&m_View, &m_Sent.view, sizeof m_View) != 0 ||
        std::memcmp(m_Lights, m_Sent.lights, sizeof m_Lights) != 0 ||
        std::memcmp(m_LightOn, m_Sent.lightOn, sizeof m_LightOn) != 0) {
        glLoadMatrixf(&m_View.m[0][0]);
        ApplyLights();
        m_Sent.view = m_View;
        std::memcpy(m_Sent.lights, m_Lights, sizeof m_Lights);
        std::memcpy(m_Sent.lightOn, m_LightOn, sizeof m_LightOn);
        m_Sent.modelviewValid = false;
    }
    D3DMATRIX mv = Multiply(m_World[0], m_View);
    if (!m_Sent.valid || !m_Sent.modelviewValid || std::memcmp(&mv, &m_Sent.modelview, sizeof mv) != 0) {
        glLoadMatrixf(&mv.m[0][0]);
        m_Sent.modelview = mv;
        m_Sent.modelviewValid = true;
    }

    // texture matrices: GL transforms (s, t, r, q) = (u, v, 0, 1) where
    // Direct3D transforms (u, v, 1): move the rows and output columns to match
    VertexLayout l = DescribeFvf(m_Fvf);
    bool textureMode = false;
    for (int s = 0; s < kStages; ++s) {
        DWORD flags = m_TSS[s][D3DTSS_TEXTURETRANSFORMFLAGS];
        DWORD count = flags & 0xFF;
        if (count == D3DTTFF_DISABLE || count > 4) {
            if (m_Sent.valid && m_Sent.textureIdentity[s])
                continue;
            if (!textureMode)
                glMatrixMode(GL_TEXTURE), textureMode = true;
            glActiveTexture(GLenum(GL_TEXTURE0 + s));
            glLoadIdentity();
            m_Sent.textureIdentity[s] = true;
            continue;
        }
        DWORD set = m_TSS[s][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        int dims = set < DWORD(l.texCount) ? l.texSize[set] : 2;
        const D3DMATRIX& m = m_TextureM[s];
        D3DMATRIX g;
        std::memset(&g, 0, sizeof g);
        for (int c = 0; c < 4; ++c) {
            g.m[0][c] = m.m[0][c];
            if (dims >= 2)
                g.m[1][c] = m.m[1][c];
            if (dims >= 3)
                g.m[2][c] = m.m[2][c];
            g.m[3][c] = m.m[dims < 4 ? dims : 3][c];
        }
        if (flags & D3DTTFF_PROJECTED) {
            for (int r = 0; r < 4; ++r)
                g.m[r][3] = g.m[r][count - 1];
        } else if (count < 4) {
            for (int r = 0; r < 4; ++r)
                g.m[r][3] = r == 3 ? 1.0f : 0.0f;
        }
        if (m_Sent.valid && !m_Sent.textureIdentity[s] && std::memcmp(&g, &m_Sent.texture[s], sizeof g) == 0)
            continue;
        if (!textureMode)
            glMatrixMode(GL_TEXTURE), textureMode = true;
        glActiveTexture(GLenum(GL_TEXTURE0 + s));
        glLoadMatrixf(&g.m[0][0]);
        m_Sent.texture[s] = g;
        m_Sent.textureIdentity[s] = false;
    }
    if (textureMode) {
        glActiveTexture(GL_TEXTURE0);
        glMatrixMode(GL_MODELVIEW);
    }
    m_Sent.valid = true;
}

// Blended vertices are in world space: the modelview is the view alone.
void Device::LoadBlendedModelview()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&m_View.m[0][0]);
    m_Sent.modelviewValid = false;
}

void Device::ApplyLights()
{
    for (int i = 0; i < kMaxLights; ++i) {
        GLenum light = GLenum(GL_LIGHT0 + i);
        if (!m_LightOn[i]) {
            glDisable(light);
            continue;
        }
        const D3DLIGHT8& l = m_Lights[i];
        glEnable(light);
        float c[4];
        ColorOf(l.Diffuse, c);
        glLightfv(light, GL_DIFFUSE, c);
        ColorOf(l.Ambient, c);
        glLightfv(light, GL_AMBIENT, c);
        ColorOf(l.Specular, c);
        glLightfv(light, GL_SPECULAR, c);
        if (l.Type == D3DLIGHT_DIRECTIONAL) {
            float d[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f};
            glLightfv(light, GL_POSITION, d);
            glLightf(light, GL_SPOT_CUTOFF, 180.0f);
            glLightf(light, GL_CONSTANT_ATTENUATION, 1.0f);
            glLightf(light, GL_LINEAR_ATTENUATION, 0.0f);
            glLightf(light, GL_QUADRATIC_ATTENUATION, 0.0f);
            continue;
        }
        float pos[4] = {l.Position.x, l.Position.y, l.Position.z, 1.0f};
        glLightfv(light, GL_POSITION, pos);
        float a0 = l.Attenuation0, a1 = l.Attenuation1, a2 = l.Attenuation2;
        if (!(a0 >= 0.0f) || !(a1 >= 0.0f) || !(a2 >= 0.0f) || a0 + a1 + a2 <= 0.0f)
            a0 = 1.0f, a1 = 0.0f, a2 = 0.0f; // never divide by zero or a negative
        glLightf(light, GL_CONSTANT_ATTENUATION, a0);
        glLightf(light, GL_LINEAR_ATTENUATION, a1);
        glLightf(light, GL_QUADRATIC_ATTENUATION, a2);
        if (l.Type == D3DLIGHT_SPOT) {
            float dir[3] = {l.Direction.x, l.Direction.y, l.Direction.z};
            glLightfv(light, GL_SPOT_DIRECTION, dir);
            float cutoff = l.Phi * 0.5f * 57.29578f;
            glLightf(light, GL_SPOT_CUTOFF, cutoff > 90.0f ? 90.0f : cutoff < 0.0f ? 0.0f : cutoff);
            glLightf(light, GL_SPOT_EXPONENT, l.Falloff > 0.0f ? (l.Falloff > 128.0f ? 128.0f : l.Falloff) : 0.0f);
        } else {
            glLightf(light, GL_SPOT_CUTOFF, 180.0f);
        }
    }
}

void Device::ApplyMaterial(const VertexLayout& layout)
{
    bool lit = m_RS[D3DRS_LIGHTING] != 0 && !layout.rhw;
    if (!lit) {
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        return;
    }
    glEnable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    float c[4];
    ColorOf(m_Material.Diffuse, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
    ColorOf(m_Material.Ambient, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c);
    ColorOf(m_Material.Specular, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, c);
    ColorOf(m_Material.Emissive, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, c);
    float power = m_Material.Power;
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, power > 128.0f ? 128.0f : power > 0.0f ? power : 0.0f);
    // vertex colours stand in for material colours (GL tracks only the
    // diffuse one, vertex colour 1)
    if (m_RS[D3DRS_COLORVERTEX] && layout.diffuse >= 0) {
        bool d = m_RS[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
        bool a = m_RS[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
        bool e = m_RS[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1;
        bool s = m_RS[D3DRS_SPECULARMATERIALSOURCE] == D3DMCS_COLOR1;
        GLenum mode = 0;
        if (d && a)
            mode = GL_AMBIENT_AND_DIFFUSE;
        else if (d)
            mode = GL_DIFFUSE;
        else if (a)
            mode = GL_AMBIENT;
        else if (e)
            mode = GL_EMISSION;
        else if (s)
            mode = GL_SPECULAR;
        if (mode) {
            glColorMaterial(GL_FRONT_AND_BACK, mode);
            glEnable(GL_COLOR_MATERIAL);
        }
    }
}

namespace {

// The stage states a texture samples with, as kept in Texture::m_Applied.
void SamplerStates(const DWORD* s, DWORD want[10])
{
    const DWORD states[10] = {s[D3DTSS_ADDRESSU],      s[D3DTSS_ADDRESSV],
                              s[D3DTSS_MAGFILTER],     s[D3DTSS_MINFILTER],
                              s[D3DTSS_MIPFILTER],     s[D3DTSS_MAXMIPLEVEL],
                              s[D3DTSS_MIPMAPLODBIAS], s[D3DTSS_BORDERCOLOR],
                              s[D3DTSS_MAXANISOTROPY], 0};
    std::memcpy(want, states, sizeof states);
}

} // namespace

bool Device::SamplerChanged(const Texture* t, DWORD stage) const
{
    DWORD want[10];
    SamplerStates(m_TSS[stage], want);
    return std::memcmp(want, t->m_Applied, sizeof want) != 0;
}

// Sets the sampling of texture t, bound on the active unit, from the states
// of the stage.
void Device::ApplySampler(Texture* t, DWORD stage)
{
    DWORD want[10];
    SamplerStates(m_TSS[stage], want);
    if (std::memcmp(want, t->m_Applied, sizeof want) == 0)
        return;
    std::memcpy(t->m_Applied, want, sizeof want);
    auto address = [&](DWORD a) -> GLint {
        switch (a) {
        case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
        case D3DTADDRESS_MIRRORONCE:
            return epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_texture_mirror_clamp_to_edge")
                       ? GL_MIRROR_CLAMP_TO_EDGE
                       : GL_CLAMP_TO_EDGE;
        default: return GL_REPEAT;
        }
    };
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, address(want[0]));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, address(want[1]));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, want[2] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
    bool linear = want[3] != D3DTEXF_POINT && want[3] != D3DTEXF_NONE;
    GLint min = linear ? GL_LINEAR : GL_NEAREST;
    if (t->m_Levels > 1 && want[4] == D3DTEXF_POINT)
        min = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (t->m_Levels > 1 && want[4] >= D3DTEXF_LINEAR)
        min = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    GLint base = GLint(want[5] < t->m_Levels ? want[5] : t->m_Levels - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, base);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, AsFloat(want[6]));
    DWORD b = want[7];
    float border[4] = {float((b >> 16) & 0xFF) / 255.0f, float((b >> 8) & 0xFF) / 255.0f, float(b & 0xFF) / 255.0f,
                       float(b >> 24) / 255.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    if (m_bAnisotropy) {
        float aniso = want[3] == D3DTEXF_ANISOTROPIC ? float(want[8] < 1 ? 1 : want[8] > 16 ? 16 : want[8]) : 1.0f;
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, aniso);
    }
}

// Binds each stage's texture and sets its sampling. A unit whose texture and
// sampling are as the last draw left them is not touched: rebinding even the
// same texture makes GL revalidate its sampler state for the next draw.
void Device::ApplyTextures(bool)
{
    bool ended = false;
    int active = -1; // the unit made active here, -1 none (unit 0 is active between draws)
    for (int s = 0; s < kStages; ++s) {
        ended = ended || m_TSS[s][D3DTSS_COLOROP] == D3DTOP_DISABLE;
        Texture* t = ended ? nullptr : static_cast<Texture*>(m_pTextures[s]);
        const GLuint name = t ? t->m_Name : 0;
        const bool bind = !m_Sent.texturesValid || m_Sent.textures[s] != name;
        if (!bind && !(t && SamplerChanged(t, DWORD(s))))
            continue;
        if (active != s) {
            glActiveTexture(GLenum(GL_TEXTURE0 + s));
            active = s;
        }
        if (bind) {
            glBindTexture(GL_TEXTURE_2D, name);
            m_Sent.textures[s] = name;
        }
        if (t)
            ApplySampler(t, DWORD(s));
    }
    if (active > 0)
        glActiveTexture(GL_TEXTURE0);
    m_Sent.texturesValid = true;
}

bool Device::PrepareDraw(const VertexLayout& layout)
{
    if (m_bNeedsReset || layout.stride == 0)
        return false;
    MakeCurrent();
    BindTarget();
    const std::size_t programs = m_Programs.size();
    Program* p = GetProgram(layout);
    if (m_Programs.size() != programs)
        m_Sent.program = ~0u; // making a program binds it
    if (p->name != m_Sent.program) {
        glUseProgram(p->name);
        m_Sent.program = p->name;
    }
    if (p->name)
        SendProgramUniforms(*p);
    // GL's fixed stage computes the specular colour towards the eye only
    // where it is seen: the local viewer costs every lit vertex a
    // normalisation otherwise.
    const int localViewer = m_RS[D3DRS_LOCALVIEWER] && p->readsSpecular ? 1 : 0;
    if (localViewer != m_Sent.localViewer) {
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, localViewer ? GL_TRUE : GL_FALSE);
        m_Sent.localViewer = localViewer;
    }
    if (layout.rhw)
        glDepthRange(0.0, 1.0); // pre-transformed z is the depth itself
    ApplyTransforms(layout.rhw);
    ApplyMaterialState(layout);
    ApplyTextures(layout.rhw);
    ApplyPointState(layout);
    return true;
}

// The program keeps its uniforms: they are sent when they differ from what
// this program was last given.
void Device::SendProgramUniforms(const Program& p)
{
    DWORD tf = m_RS[D3DRS_TEXTUREFACTOR], fc = m_RS[D3DRS_FOGCOLOR];
    float start = AsFloat(m_RS[D3DRS_FOGSTART]), end = AsFloat(m_RS[D3DRS_FOGEND]);
    float range = end - start;
    float values[14 + kMaxLights] = {float((tf >> 16) & 0xFF) / 255.0f,
                                     float((tf >> 8) & 0xFF) / 255.0f,
                                     float(tf & 0xFF) / 255.0f,
                                     float(tf >> 24) / 255.0f,
                                     float((fc >> 16) & 0xFF) / 255.0f,
                                     float((fc >> 8) & 0xFF) / 255.0f,
                                     float(fc & 0xFF) / 255.0f,
                                     end,
                                     range != 0.0f ? 1.0f / range : 1.0e30f,
                                     AsFloat(m_RS[D3DRS_FOGDENSITY]),
                                     float(m_Viewport.X),
                                     float(m_Viewport.Y),
                                     float(m_Viewport.Width),
                                     float(m_Viewport.Height)};
    if (p.lightRange >= 0)
        LightRanges(values + 14);
    SentUniforms& sent = m_SentUniforms[p.name];
    if (!sent.valid || std::memcmp(values, sent.values, sizeof values) != 0) {
        glUniform4fv(p.tfactor, 1, values);
        glUniform3fv(p.fogColor, 1, values + 4);
        glUniform3fv(p.fogParams, 1, values + 7);
        if (p.viewport >= 0)
            glUniform4fv(p.viewport, 1, values + 10);
        if (p.lightRange >= 0)
            glUniform1fv(p.lightRange, kMaxLights, values + 14);
        std::memcpy(sent.values, values, sizeof values);
        sent.valid = true;
    }
}

// The material and the states it reads, sent when they differ from what was
// last sent.
void Device::ApplyMaterialState(const VertexLayout& layout)
{
    const bool lit = m_RS[D3DRS_LIGHTING] != 0 && !layout.rhw;
    const DWORD key[7] = {lit,
                          layout.diffuse >= 0,
                          m_RS[D3DRS_COLORVERTEX],
                          m_RS[D3DRS_DIFFUSEMATERIALSOURCE],
                          m_RS[D3DRS_AMBIENTMATERIALSOURCE],
                          m_RS[D3DRS_EMISSIVEMATERIALSOURCE],
                          m_RS[D3DRS_SPECULARMATERIALSOURCE]};
    if (!m_Sent.materialValid || std::memcmp(key, m_Sent.materialKey, sizeof key) != 0 ||
        (lit && std::memcmp(&m_Material, &m_Sent.material, sizeof m_Material) != 0)) {
        ApplyMaterial(layout);
        std::memcpy(m_Sent.materialKey, key, sizeof key);
        m_Sent.material = m_Material;
        m_Sent.materialValid = true;
    }
}

// Point sizes, scaling and sprites, sent when they differ from what was last
// sent.
void Device::ApplyPointState(const VertexLayout& layout)
{
    float size = AsFloat(m_RS[D3DRS_POINTSIZE]);
    float minSize = AsFloat(m_RS[D3DRS_POINTSIZE_MIN]), maxSize = AsFloat(m_RS[D3DRS_POINTSIZE_MAX]);
    if (maxSize > 64.0f)
        maxSize = 64.0f;
    float points[7] = {minSize > 0.0f ? minSize : 0.0f,
                       maxSize > 0.0f ? maxSize : 64.0f,
                       1.0f,
                       0.0f,
                       0.0f,
                       0.0f,
                       m_RS[D3DRS_POINTSPRITEENABLE] != 0 ? 1.0f : 0.0f};
    if (m_RS[D3DRS_POINTSCALEENABLE] && !layout.rhw) {
        points[2] = AsFloat(m_RS[D3DRS_POINTSCALE_A]);
        points[3] = AsFloat(m_RS[D3DRS_POINTSCALE_B]);
        points[4] = AsFloat(m_RS[D3DRS_POINTSCALE_C]);
        size *= float(m_Viewport.Height);
    }
    points[5] = size > 0.0f ? size : 1.0f;
    if (!m_Sent.pointsValid || std::memcmp(points, m_Sent.points, sizeof points) != 0) {
        glPointParameterf(GL_POINT_SIZE_MIN, points[0]);
        glPointParameterf(GL_POINT_SIZE_MAX, points[1]);
        glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, points + 2);
        glPointSize(points[5]);
        if (!m_Sent.pointsValid || points[6] != m_Sent.points[6])
            SetPointSprites(points[6] != 0.0f);
        std::memcpy(m_Sent.points, points, sizeof points);
        m_Sent.pointsValid = true;
    }
}

void Device::SetPointSprites(bool on)
{
    if (on)
        glEnable(GL_POINT_SPRITE);
    else
        glDisable(GL_POINT_SPRITE);
    for (int s = 0; s < kStages; ++s) {
        glActiveTexture(GLenum(GL_TEXTURE0 + s));
        glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, on ? GL_TRUE : GL_FALSE);
    }
    glActiveTexture(GL_TEXTURE0);
    // t = 0 is the image's top row: GL's lower left in a framebuffer object
    // (top row first), its upper left in the window
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, m_SentUpperLeft == 1 ? GL_UPPER_LEFT : GL_LOWER_LEFT);
}

// Vertex arrays from a GL buffer (base is then an offset into it) or from
// memory (buffer 0). Arrays are switched on and off only when the layout
// changes; an attribute without an array gets its Direct3D default when its
// array goes off.
// An attribute's address inside the vertices. With a buffer object bound the
// base is an offset into it, often 0, so the sum is done on integers: adding
// to a null pointer is undefined.
static const void* At(const BYTE* base, int offset)
{
    return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(base) + std::uintptr_t(offset));
}

void Device::BindVertices(const VertexLayout& l, const BYTE* base, UINT stride, GLuint buffer)
{
    GLsizei st = GLsizei(stride);
    unsigned want = 1u | (l.normal >= 0 ? 2u : 0u) | (l.diffuse >= 0 ? 4u : 0u) | (l.specular >= 0 ? 8u : 0u);
    DWORD sets[kStages];
    for (int s = 0; s < kStages; ++s) {
        sets[s] = m_TSS[s][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        if (sets[s] < DWORD(l.texCount))
            want |= 16u << s;
    }
    // The same arrays as the last draw's: GL still has them (it reads memory
    // arrays at draw time, so their contents may have changed meanwhile).
    SentArrays key;
    std::memset(&key, 0, sizeof key);
    key.buffer = buffer;
    key.base = base;
    key.stride = stride;
    key.want = want;
    key.rhw = l.rhw ? 1 : 0;
    key.normal = l.normal;
    key.diffuse = l.diffuse;
    key.specular = l.specular;
    for (int s = 0; s < kStages; ++s)
        if (want & (16u << s)) {
            key.texOffset[s] = l.texOffset[sets[s]];
            key.texSize[s] = l.texSize[sets[s]];
        }
    if (m_bArraysSent && std::memcmp(&key, &m_SentArrays, sizeof key) == 0)
        return;
    m_SentArrays = key;
    m_bArraysSent = true;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const unsigned change = want ^ m_ClientArrays;
    auto toggle = [&](unsigned bit, GLenum array) {
        if (!(change & bit))
            return false;
        if (want & bit)
            glEnableClientState(array);
        else
            glDisableClientState(array);
        return !(want & bit);
    };
    toggle(1u, GL_VERTEX_ARRAY);
    glVertexPointer(l.rhw ? 4 : 3, GL_FLOAT, st, base);
    if (toggle(2u, GL_NORMAL_ARRAY))
        glNormal3f(0.0f, 0.0f, 0.0f); // no normal: lights add nothing
    if (l.normal >= 0)
        glNormalPointer(GL_FLOAT, st, At(base, l.normal));
    if (toggle(4u, GL_COLOR_ARRAY))
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (l.diffuse >= 0)
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, st, At(base, l.diffuse));
    if (toggle(8u, GL_SECONDARY_COLOR_ARRAY))
        glSecondaryColor3f(0.0f, 0.0f, 0.0f);
    if (l.specular >= 0)
        glSecondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, st, At(base, l.specular));
    for (int s = 0; s < kStages; ++s) {
        const unsigned bit = 16u << s;
        const bool on = (want & bit) != 0;
        if (!(change & bit) && !on)
            continue;
        glClientActiveTexture(GLenum(GL_TEXTURE0 + s));
        if (toggle(bit, GL_TEXTURE_COORD_ARRAY))
            glMultiTexCoord4f(GLenum(GL_TEXTURE0 + s), 0.0f, 0.0f, 0.0f, 1.0f);
        if (on)
            glTexCoordPointer(l.texSize[sets[s]], GL_FLOAT, st, At(base, l.texOffset[sets[s]]));
    }
    glClientActiveTexture(GL_TEXTURE0);
    m_ClientArrays = want;
}

// Direct3D's alpha test as GL's, except where the draw cannot fail it: with
// a comparison that passes every alpha above the reference and a program
// whose alpha stays above it (an alpha-less texture modulated by an opaque
// diffuse colour, as most textured models are drawn), the test is left off.
// The picture is the same; the test discards no fragment, and without it
// the renderer can test depth before it shades.
void Device::ApplyAlphaTest(const VertexLayout& layout, const BYTE* vertices, UINT stride, UINT first, UINT count)
{
    bool on = m_RS[D3DRS_ALPHATESTENABLE] != 0;
    if (on) {
        const DWORD func = m_RS[D3DRS_ALPHAFUNC], ref = m_RS[D3DRS_ALPHAREF] & 0xFF;
        // The least alpha that passes, with a level to spare for the
        // interpolation's rounding.
        float least = 2.0f;
        if (func == D3DCMP_ALWAYS)
            least = 0.0f;
        else if (func == D3DCMP_GREATER)
            least = float(ref + 2) / 255.0f;
        else if (func == D3DCMP_GREATEREQUAL)
            least = float(ref + 1) / 255.0f;
        if (least <= LeastAlpha(m_DrawKey, 1.0f)) {
            // The diffuse alpha: the material's for lit vertices, unless
            // the vertex colour stands for the diffuse material; else the
            // vertices' own (opaque without a colour).
            float diffuse = 1.0f;
            const bool lit = m_RS[D3DRS_LIGHTING] != 0 && !layout.rhw;
            const bool vertexDiffuse = m_RS[D3DRS_COLORVERTEX] && m_RS[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
            if (lit && !(vertexDiffuse && layout.diffuse >= 0)) {
                diffuse = m_Material.Diffuse.a < 0.0f ? 0.0f : m_Material.Diffuse.a;
            } else if (layout.diffuse >= 0) {
                BYTE low = 0xFF;
                const BYTE* alpha = vertices + std::size_t(first) * stride + std::size_t(layout.diffuse) + 3;
                for (UINT v = 0; v < count && low >= ref; ++v, alpha += stride)
                    low = *alpha < low ? *alpha : low;
                diffuse = float(low) / 255.0f;
            }
            on = least > LeastAlpha(m_DrawKey, diffuse);
        }
    }
    if (int(on) != m_AlphaTestSent) {
        if (on)
            glEnable(GL_ALPHA_TEST);
        else
            glDisable(GL_ALPHA_TEST);
        m_AlphaTestSent = int(on);
    }
}

void Device::FinishDraw(const VertexLayout& layout)
{
    if (layout.rhw)
        glDepthRange(m_Viewport.MinZ, m_Viewport.MaxZ);
}

// Vertex blending in world space on the processor: positions and normals of
// vertices [first, first + count) are replaced by their blend, and the draw
// then runs with an identity world matrix.
const BYTE* Device::BlendVertices(const VertexLayout& l, const BYTE* base, UINT first, UINT count, UINT stride)
{
    DWORD mode = m_RS[D3DRS_VERTEXBLEND];
    bool indexed = m_RS[D3DRS_INDEXEDVERTEXBLENDENABLE] != 0;
    if (l.rhw || l.betas == 0 || mode == D3DVBF_DISABLE || mode == D3DVBF_TWEENING)
        return nullptr;
    int weights = mode == D3DVBF_0WEIGHTS ? 0 : int(mode);
    int available = l.lastBetaUbyte4 ? l.betas - 1 : l.betas;
    if (weights > available)
        weights = available;
    std::size_t bytes = std::size_t(first + count) * stride;
    if (m_BlendScratch.size() * sizeof(float) < bytes)
        m_BlendScratch.resize((bytes + sizeof(float) - 1) / sizeof(float));
    BYTE* out = reinterpret_cast<BYTE*>(m_BlendScratch.data());
    for (UINT v = first; v < first + count; ++v) {
        const BYTE* src = base + std::size_t(v) * stride;
        BYTE* dst = out + std::size_t(v) * stride;
        std::memcpy(dst, src, stride);
        float p[3], beta[5] = {};
        std::memcpy(p, src, sizeof p);
        std::memcpy(beta, src + 12, std::size_t(available > 0 ? available : 0) * sizeof(float));
        BYTE idx[4] = {0, 1, 2, 3};
        if (indexed && l.lastBetaUbyte4)
            std::memcpy(idx, src + 12 + 4 * (l.betas - 1), 4);
        float n[3] = {}, pos[3] = {}, nrm[3] = {};
        if (l.normal >= 0)
            std::memcpy(n, src + l.normal, sizeof n);
        float rest = 1.0f;
        for (int i = 0; i <= weights && i < 4; ++i) {
            float w = i < weights ? beta[i] : rest;
            rest -= w;
            const D3DMATRIX& m = m_World[indexed ? idx[i] : i];
            for (int c = 0; c < 3; ++c) {
                pos[c] += w * (p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + m.m[3][c]);
                nrm[c] += w * (n[0] * m.m[0][c] + n[1] * m.m[1][c] + n[2] * m.m[2][c]);
            }
        }
        std::memcpy(dst, pos, sizeof pos);
        if (l.normal >= 0)
            std::memcpy(dst + l.normal, nrm, sizeof nrm);
    }
    return out;
}

// ---------------------------------------------------------------- draw calls

namespace {
DrawObserver g_pObserver = nullptr;
void* g_pObserverUser = nullptr;
} // namespace

void SetDrawObserver(DrawObserver observer, void* user)
{
    g_pObserver = observer;
    g_pObserverUser = user;
}

void Device::Report(D3DPRIMITIVETYPE type, const BYTE* vertices, UINT stride, UINT first, UINT count,
                    const BYTE* indices, UINT indexSize, UINT indexCount, bool blended)
{
    if (!g_pObserver)
        return;
    static const D3DMATRIX identity = [] {
        D3DMATRIX m;
        std::memset(&m, 0, sizeof m);
        m._11 = m._22 = m._33 = m._44 = 1.0f;
        return m;
    }();
    D3DLIGHT8 lights[kMaxLights];
    UINT lightCount = 0;
    for (int i = 0; i < kMaxLights; ++i)
        if (m_LightOn[i])
            lights[lightCount++] = m_Lights[i];
    const auto* t0 = static_cast<const Texture*>(m_pTextures[0]);
    const auto* t1 = static_cast<const Texture*>(m_pTextures[1]);
    DrawRecord record{};
    record.type = type;
    record.fvf = m_Fvf;
    record.vertices = vertices;
    record.stride = stride;
    record.first = first;
    record.count = count;
    record.indices = indices;
    record.indexSize = indexSize;
    record.indexCount = indexCount;
    record.world = blended ? &identity : &m_World[0];
    record.view = &m_View;
    record.projection = &m_Projection;
    record.renderStates = m_RS;
    record.material = &m_Material;
    record.lights = lights;
    record.lightCount = lightCount;
    record.textures[0] = t0 ? t0->m_Name : 0u;
    record.textures[1] = t1 ? t1->m_Name : 0u;
    record.stage1ColorOp =
        m_TSS[0][D3DTSS_COLOROP] == D3DTOP_DISABLE ? DWORD(D3DTOP_DISABLE) : m_TSS[1][D3DTSS_COLOROP];
    record.stage1TexCoordIndex = m_TSS[1][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
    record.toBackBuffer = m_pTarget == nullptr || m_pTarget == m_pBackSurface;
    g_pObserver(record, g_pObserverUser);
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    UINT count = VertexCountOf(type, primitiveCount);
    if (!m_pStream || count == 0 || m_StreamStride == 0)
        return D3DERR_INVALIDCALL;
    const Buffer& b = m_pStream->m_Buffer;
    if ((std::uint64_t(startVertex) + count) * m_StreamStride > b.m_Length)
        return D3DERR_INVALIDCALL; // never read past the buffer
    VertexLayout l = DescribeFvf(m_Fvf);
    if (l.stride > m_StreamStride)
        return D3DERR_INVALIDCALL;
    if (HoldBehind(type, l, b.m_Shadow.data(), m_StreamStride, startVertex, count, nullptr, 0, 0))
        return D3D_OK;
    if (!PrepareDraw(l))
        return D3D_OK;
    m_pStream->m_Buffer.m_DrawnFrame = m_Frame;
    if (const BYTE* blended = BlendVertices(l, b.m_Shadow.data(), startVertex, count, m_StreamStride)) {
        LoadBlendedModelview();
        BindVertices(l, blended, m_StreamStride, 0);
        Report(type, blended, m_StreamStride, startVertex, count, nullptr, 0, 0, true);
    } else {
        BindVertices(l, nullptr, m_StreamStride, b.m_Name);
        Report(type, b.m_Shadow.data(), m_StreamStride, startVertex, count, nullptr, 0, 0, false);
    }
    ApplyAlphaTest(l, b.m_Shadow.data(), m_StreamStride, startVertex, count);
    glDrawArrays(PrimitiveMode(type), GLint(startVertex), GLsizei(count));
    FinishDraw(l);
    return D3D_OK;
}

namespace {

// The highest of count indices, false when one reaches the limit.
bool IndicesBelow(const BYTE* indices, UINT count, UINT size, std::uint64_t limit, std::uint32_t* lowest,
                  std::uint32_t* highest)
{
    std::uint32_t low = ~0u, high = 0;
    for (UINT i = 0; i < count; ++i) {
        const std::uint32_t index = ReadIndex(indices, size, i);
        if (index >= limit)
            return false;
        low = index < low ? index : low;
        high = index > high ? index : high;
    }
    *lowest = low;
    *highest = high;
    return true;
}

} // namespace

// The vertex range comes from the call. The indices are not read: every
// index the buffer ever held lies inside the vertex buffer (the highest one
// is kept as the index buffer is written); only when that is not so are the
// draw's own indices checked, so a stray index is refused, never read.
HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                     UINT primitiveCount)
{
    UINT count = VertexCountOf(type, primitiveCount);
    if (!m_pStream || !m_pIndices || count == 0 || m_StreamStride == 0 || numVertices == 0)
        return D3DERR_INVALIDCALL;
    const Buffer& vb = m_pStream->m_Buffer;
    const Buffer& ib = m_pIndices->m_Buffer;
    UINT isize = m_pIndices->m_Format == D3DFMT_INDEX32 ? 4 : 2;
    if ((std::uint64_t(startIndex) + count) * isize > ib.m_Length)
        return D3DERR_INVALIDCALL;
    std::uint64_t vertices = vb.m_Length / m_StreamStride;
    if (std::uint64_t(m_BaseVertex) + minIndex + numVertices > vertices)
        return D3DERR_INVALIDCALL;
    const std::uint64_t limit = vertices - m_BaseVertex;
    const BYTE* indices = ib.m_Shadow.data() + std::size_t(startIndex) * isize;
    std::uint32_t lowest = minIndex, highest = minIndex + numVertices - 1;
    VertexLayout l = DescribeFvf(m_Fvf);
    const bool blend = !l.rhw && l.betas != 0 && m_RS[D3DRS_VERTEXBLEND] != D3DVBF_DISABLE &&
                       m_RS[D3DRS_VERTEXBLEND] != D3DVBF_TWEENING;
    // Blending on the processor reads exactly the vertices the indices name.
    if ((blend || ib.m_MaxIndex >= limit) && !IndicesBelow(indices, count, isize, limit, &lowest, &highest))
        return D3DERR_INVALIDCALL;
    if (l.stride > m_StreamStride)
        return D3DERR_INVALIDCALL;
    const std::size_t baseOffset = std::size_t(m_BaseVertex) * m_StreamStride;
    if (HoldBehind(type, l, vb.m_Shadow.data() + baseOffset, m_StreamStride, 0, UINT(limit), indices, isize, count))
        return D3D_OK;
    if (!PrepareDraw(l))
        return D3D_OK;
    m_pStream->m_Buffer.m_DrawnFrame = m_Frame;
    m_pIndices->m_Buffer.m_DrawnFrame = m_Frame;
    if (const BYTE* blended =
            BlendVertices(l, vb.m_Shadow.data(), m_BaseVertex + lowest, highest - lowest + 1, m_StreamStride)) {
        LoadBlendedModelview();
        BindVertices(l, blended + baseOffset, m_StreamStride, 0);
        Report(type, blended + baseOffset, m_StreamStride, 0, 0, indices, isize, count, true);
    } else {
        BindVertices(l, reinterpret_cast<const BYTE*>(baseOffset), m_StreamStride, vb.m_Name);
        Report(type, vb.m_Shadow.data() + baseOffset, m_StreamStride, 0, 0, indices, isize, count, false);
    }
    ApplyAlphaTest(l, vb.m_Shadow.data(), m_StreamStride, m_BaseVertex + lowest, highest - lowest + 1);
    // No range hint to GL: a caller's range is often loose, and with every
    // array in a buffer GL does not look at the indices either.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib.m_Name);
    glDrawElements(PrimitiveMode(type), GLsizei(count), isize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(std::size_t(startIndex) * isize));
    FinishDraw(l);
    return D3D_OK;
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride)
{
    UINT count = VertexCountOf(type, primitiveCount);
    if (!vertices || count == 0 || stride == 0)
        return D3DERR_INVALIDCALL;
    VertexLayout l = DescribeFvf(m_Fvf);
    if (l.stride > stride)
        return D3DERR_INVALIDCALL;
    // as Direct3D does, the stream source is unset by a user-pointer draw
    SetStreamSource(0, nullptr, 0);
    if (HoldBehind(type, l, static_cast<const BYTE*>(vertices), stride, 0, count, nullptr, 0, 0))
        return D3D_OK;
    if (!PrepareDraw(l))
        return D3D_OK;
    const BYTE* base = static_cast<const BYTE*>(vertices);
    if (const BYTE* blended = BlendVertices(l, base, 0, count, stride)) {
        base = blended;
        LoadBlendedModelview();
    }
    BindVertices(l, base, stride, 0);
    Report(type, base, stride, 0, count, nullptr, 0, 0, base != vertices);
    ApplyAlphaTest(l, base, stride, 0, count);
    glDrawArrays(PrimitiveMode(type), 0, GLsizei(count));
    FinishDraw(l);
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT primitiveCount,
                                       const void* indices, D3DFORMAT indexFormat, const void* vertices, UINT stride)
{
    UINT count = VertexCountOf(type, primitiveCount);
    if (!indices || !vertices || count == 0 || stride == 0 || numVertices == 0 ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    UINT isize = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
    std::uint64_t limit = std::uint64_t(minIndex) + numVertices;
    const BYTE* ip = static_cast<const BYTE*>(indices);
    std::uint32_t low = ~0u, high = 0;
    for (UINT i = 0; i < count; ++i) {
        const std::uint32_t index = ReadIndex(ip, isize, i);
        if (index < minIndex || index >= limit)
            return D3DERR_INVALIDCALL; // the caller promised the range
        low = index < low ? index : low;
        high = index > high ? index : high;
    }
    VertexLayout l = DescribeFvf(m_Fvf);
    if (l.stride > stride)
        return D3DERR_INVALIDCALL;
    SetStreamSource(0, nullptr, 0);
    SetIndices(nullptr, 0);
    if (HoldBehind(type, l, static_cast<const BYTE*>(vertices), stride, minIndex, numVertices, ip, isize, count))
        return D3D_OK;
    if (!PrepareDraw(l))
        return D3D_OK;
    const BYTE* base = static_cast<const BYTE*>(vertices);
    if (const BYTE* blended = BlendVertices(l, base, minIndex, numVertices, stride)) {
        base = blended;
        LoadBlendedModelview();
    }
    BindVertices(l, base, stride, 0);
    Report(type, base, stride, 0, 0, ip, isize, count, base != vertices);
    ApplyAlphaTest(l, base, stride, minIndex, numVertices);
    // The range read while checking the indices: GL copies the vertices
    // from memory and need not look through the indices again to find it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDrawRangeElements(PrimitiveMode(type), low, high, GLsizei(count),
                        isize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, ip);
    FinishDraw(l);
    return D3D_OK;
}

} // namespace port::d3d8

// ---------------------------------------------------------------- draws held
// back behind the opaque ones

namespace port::d3d8 {

bool Device::HoldBehind(D3DPRIMITIVETYPE type, const VertexLayout& l, const BYTE* vertices, UINT stride, UINT first,
                        UINT count, const BYTE* indices, UINT isize, UINT indexCount)
{
    if (m_bNeedsReset)
        return false;
    const bool toBack = m_pTarget == nullptr || m_pTarget == m_pBackSurface;
    const bool blends =
        l.betas != 0 && m_RS[D3DRS_VERTEXBLEND] != D3DVBF_DISABLE && m_RS[D3DRS_VERTEXBLEND] != D3DVBF_TWEENING;
    // Drawn into a depth buffer nothing has touched since its clear, without
    // writing it and either without testing it or with a test that the
    // clear's far depth passes: the draw leaves the depth as it is and
    // colours whatever it covers. Drawn later at the far depth, where the
    // depth is still the clear's, it colours the same pixels the surfaces
    // drawn meanwhile did not cover; those it did cover they painted over.
    const DWORD zfunc = m_RS[D3DRS_ZFUNC];
    const bool depthless =
        m_RS[D3DRS_ZENABLE] == D3DZB_FALSE ||
        (!m_RS[D3DRS_ZWRITEENABLE] && (zfunc == D3DCMP_LESS || zfunc == D3DCMP_LESSEQUAL || zfunc == D3DCMP_ALWAYS));
    // Table fog reads the window depth, which the far depth would change.
    const DWORD table = m_RS[D3DRS_FOGTABLEMODE];
    const bool tableFog = m_RS[D3DRS_FOGENABLE] && table >= D3DFOG_EXP && table <= D3DFOG_LINEAR;
    if (m_bDepthFresh && toBack && m_pDepth && !l.rhw && !blends && depthless && !tableFog &&
        !m_RS[D3DRS_STENCILENABLE] && type != D3DPT_POINTLIST) {
        UINT low = first, high = first + count - 1;
        if (indices) {
            low = ~0u, high = 0;
            for (UINT i = 0; i < indexCount; ++i) {
                const std::uint32_t index = ReadIndex(indices, isize, i);
                if (index < first || index >= first + count)
                    return false;
                low = index < low ? index : low;
                high = index > high ? index : high;
            }
        }
        if (m_BehindCount == m_Behind.size())
            m_Behind.emplace_back();
        BehindDraw& d = m_Behind[m_BehindCount++];
        d.type = type;
        d.stride = stride;
        d.vertexCount = high - low + 1;
        d.vertices.assign(vertices + std::size_t(low) * stride, vertices + (std::size_t(high) + 1) * stride);
        d.indexCount = indices ? indexCount : 0;
        d.indices.resize(d.indexCount);
        for (UINT i = 0; i < d.indexCount; ++i)
            d.indices[i] = ReadIndex(indices, isize, i) - low;
        std::memcpy(d.rs, m_RS, sizeof d.rs);
        std::memcpy(d.tss, m_TSS, sizeof d.tss);
        d.world = m_World[0];
        d.view = m_View;
        d.projection = m_Projection;
        std::memcpy(d.texture, m_TextureM, sizeof d.texture);
        d.viewport = m_Viewport;
        d.material = m_Material;
        std::memcpy(d.lights, m_Lights, sizeof d.lights);
        std::memcpy(d.lightOn, m_LightOn, sizeof d.lightOn);
        for (DWORD s = 0; s < kD3DStageCount; ++s) {
            d.textures[s] = m_pTextures[s];
            if (d.textures[s])
                d.textures[s]->AddRef();
        }
        d.fvf = m_Fvf;
        Report(type, vertices, stride, indices ? 0 : first, indices ? 0 : count, indices, isize, indexCount, false);
        return true;
    }
    // What is held back waits further only behind a draw that hides it
    // wherever it draws: one that writes its own colour and a nearer depth.
    const bool covers = toBack && !l.rhw && m_RS[D3DRS_ZENABLE] != D3DZB_FALSE && m_RS[D3DRS_ZWRITEENABLE] &&
                        !m_RS[D3DRS_ALPHABLENDENABLE] && (m_RS[D3DRS_COLORWRITEENABLE] & 0xF) == 0xF &&
                        !m_RS[D3DRS_STENCILENABLE];
    if (m_BehindCount && !covers)
        DrawBehind();
    m_bDepthFresh = false;
    return false;
}

void Device::SwapBehindState(BehindDraw& d)
{
    DWORD changed[kD3DRenderStateCount];
    DWORD n = 0;
    for (DWORD s = 0; s < kD3DRenderStateCount; ++s)
        if (m_RS[s] != d.rs[s]) {
            std::swap(m_RS[s], d.rs[s]);
            changed[n++] = s;
        }
    // after every value changed: some GL states take two of them
    for (DWORD i = 0; i < n; ++i)
        ApplyRenderState(changed[i]);
    std::swap(m_TSS, d.tss);
    std::swap(m_World[0], d.world);
    std::swap(m_View, d.view);
    std::swap(m_Projection, d.projection);
    std::swap(m_TextureM, d.texture);
    const bool viewport = std::memcmp(&m_Viewport, &d.viewport, sizeof m_Viewport) != 0;
    std::swap(m_Viewport, d.viewport);
    if (viewport)
        ApplyViewport();
    std::swap(m_Material, d.material);
    std::swap(m_Lights, d.lights);
    std::swap(m_LightOn, d.lightOn);
    std::swap(m_pTextures, d.textures);
    std::swap(m_Fvf, d.fvf);
}

void Device::DrawBehind()
{
    if (m_BehindCount == 0)
        return;
    if (m_bNeedsReset) {
        DropBehind();
        return;
    }
    MakeCurrent();
    const std::size_t n = std::exchange(m_BehindCount, 0);
    for (std::size_t i = 0; i < n; ++i) {
        BehindDraw& d = m_Behind[i];
        // At the far depth, only where the depth is still the clear's.
        d.rs[D3DRS_ZENABLE] = D3DZB_TRUE;
        d.rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
        d.rs[D3DRS_ZWRITEENABLE] = FALSE;
        d.rs[D3DRS_ZBIAS] = 0;
        d.viewport.MinZ = d.viewport.MaxZ = 1.0f;
        SwapBehindState(d);
        const VertexLayout l = DescribeFvf(m_Fvf);
        if (PrepareDraw(l)) {
            BindVertices(l, d.vertices.data(), d.stride, 0);
            ApplyAlphaTest(l, d.vertices.data(), d.stride, 0, d.vertexCount);
            if (d.indexCount) {
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
                glDrawRangeElements(PrimitiveMode(d.type), 0, d.vertexCount - 1, GLsizei(d.indexCount), GL_UNSIGNED_INT,
                                    d.indices.data());
            } else {
                glDrawArrays(PrimitiveMode(d.type), 0, GLsizei(d.vertexCount));
            }
            FinishDraw(l);
        }
        SwapBehindState(d);
        for (IDirect3DBaseTexture8*& t : d.textures)
            if (t)
                std::exchange(t, nullptr)->Release();
    }
}

void Device::DropBehind()
{
    const std::size_t n = std::exchange(m_BehindCount, 0);
    for (std::size_t i = 0; i < n; ++i)
        for (IDirect3DBaseTexture8*& t : m_Behind[i].textures)
            if (t)
                std::exchange(t, nullptr)->Release();
    m_bDepthFresh = false;
}

} // namespace port::d3d8
