// Drawing: vertices from client memory, transforms and lights on GL's
// fixed-function vertex stage, and a generated fragment program per
// combination of texture-stage ops, fog and specular (Direct3D's stage
// cascade computed exactly). Pre-transformed vertices get a small vertex
// program that places them on Direct3D's pixel centres.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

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

void ColorOf(const D3DCOLORVALUE& c, float out[4])
{
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
}

// ---- program text ----

std::string ArgText(DWORD arg)
{
    std::string base;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: base = "diffuse"; break;
    case D3DTA_TEXTURE: base = "tex"; break;
    case D3DTA_TFACTOR: base = "uTFactor"; break;
    case D3DTA_SPECULAR: base = "specular"; break;
    case D3DTA_TEMP: base = "temp"; break;
    default: base = "current"; break;
    }
    if (arg & D3DTA_ALPHAREPLICATE)
        base = "vec4(" + base + ".a)";
    if (arg & D3DTA_COMPLEMENT)
        base = "(vec4(1.0) - " + base + ")";
    return base;
}

// The result of op on the channels c ("rgb" or "a") of a0, a1, a2.
std::string OpText(DWORD op, const char* c, bool alpha)
{
    std::string x1 = std::string("a1.") + c, x2 = std::string("a2.") + c, x0 = std::string("a0.") + c;
    std::string one = alpha ? "1.0" : "vec3(1.0)";
    auto lerp = [&](const std::string& f) { return "mix(" + x2 + ", " + x1 + ", " + f + ")"; };
    switch (op) {
    case D3DTOP_SELECTARG2: return x2;
    case D3DTOP_MODULATE: return x1 + " * " + x2;
    case D3DTOP_MODULATE2X: return "2.0 * " + x1 + " * " + x2;
    case D3DTOP_MODULATE4X: return "4.0 * " + x1 + " * " + x2;
    case D3DTOP_ADD: return x1 + " + " + x2;
    case D3DTOP_ADDSIGNED: return x1 + " + " + x2 + " - 0.5";
    case D3DTOP_ADDSIGNED2X: return "2.0 * (" + x1 + " + " + x2 + " - 0.5)";
    case D3DTOP_SUBTRACT: return x1 + " - " + x2;
    case D3DTOP_ADDSMOOTH: return x1 + " + " + x2 + " - " + x1 + " * " + x2;
    case D3DTOP_BLENDDIFFUSEALPHA: return lerp("diffuse.a");
    case D3DTOP_BLENDTEXTUREALPHA: return lerp("tex.a");
    case D3DTOP_BLENDFACTORALPHA: return lerp("uTFactor.a");
    case D3DTOP_BLENDTEXTUREALPHAPM: return x1 + " + " + x2 + " * (1.0 - tex.a)";
    case D3DTOP_BLENDCURRENTALPHA: return lerp("current.a");
    case D3DTOP_MODULATEALPHA_ADDCOLOR: return alpha ? x1 : x1 + " + a1.a * " + x2;
    case D3DTOP_MODULATECOLOR_ADDALPHA: return alpha ? x1 : x1 + " * " + x2 + " + a1.a";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return alpha ? x1 : "(1.0 - a1.a) * " + x2 + " + " + x1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return alpha ? x1 : "(" + one + " - " + x1 + ") * " + x2 + " + a1.a";
    case D3DTOP_DOTPRODUCT3: {
        std::string d = "dot(2.0 * a1.rgb - 1.0, 2.0 * a2.rgb - 1.0)";
        return alpha ? d : "vec3(" + d + ")";
    }
    case D3DTOP_MULTIPLYADD: return x0 + " + " + x1 + " * " + x2;
    case D3DTOP_LERP: return "mix(" + x2 + ", " + x1 + ", " + x0 + ")";
    case D3DTOP_BUMPENVMAP:
    case D3DTOP_BUMPENVMAPLUMINANCE: return std::string("current.") + c; // no bump mapping: the stage passes
    default: return x1; // SELECTARG1, and PREMODULATE read as its first argument
    }
}

const char* kRhwVertex = R"(#version 120
uniform vec4 uViewport;
void main()
{
    float w = gl_Vertex.w != 0.0 ? 1.0 / gl_Vertex.w : 1.0;
    vec2 ndc = 2.0 * (gl_Vertex.xy + 0.5 - uViewport.xy) / uViewport.zw - 1.0;
    gl_Position = vec4(ndc, 2.0 * gl_Vertex.z - 1.0, 1.0) * w;
    gl_FrontColor = gl_Color;
    gl_BackColor = gl_Color;
    gl_FrontSecondaryColor = gl_SecondaryColor;
    gl_BackSecondaryColor = gl_SecondaryColor;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_TexCoord[1] = gl_MultiTexCoord1;
}
)";

GLuint CompileShader(GLenum kind, const char* text)
{
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        OutputDebugStringA("Direct3D port: shader compile failed: ");
        OutputDebugStringA(log);
        OutputDebugStringA("\n");
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

// Key layout: [0] pre-transformed, [1] fog kind (0 none, 1-3 table mode,
// 4-6 vertex mode + 3), [2] specular add, then 9 bytes per stage: colour op,
// colour args 0-2, alpha op, alpha args 0-2, flags (1 texture, 2 projected,
// 4 result to TEMP).
Program* Device::GetProgram(const VertexLayout& layout)
{
    ProgramKey key;
    key.bytes[0] = layout.rhw ? 1 : 0;
    if (m_RS[D3DRS_FOGENABLE]) {
        DWORD table = m_RS[D3DRS_FOGTABLEMODE], vertex = m_RS[D3DRS_FOGVERTEXMODE];
        if (table >= D3DFOG_EXP && table <= D3DFOG_LINEAR)
            key.bytes[1] = BYTE(table);
        else if (vertex >= D3DFOG_EXP && vertex <= D3DFOG_LINEAR && !layout.rhw)
            key.bytes[1] = BYTE(vertex + 3);
    }
    key.bytes[2] = m_RS[D3DRS_SPECULARENABLE] ? 1 : 0;
    bool ended = false;
    for (int s = 0; s < kStages; ++s) {
        BYTE* k = &key.bytes[3 + 9 * s];
        const DWORD* t = m_TSS[s];
        // A stage whose colour op reads a texture that is not there ends the
        // cascade: what came before (the diffuse colour at stage 0) is drawn.
        DWORD op = t[D3DTSS_COLOROP];
        bool triadic = op == D3DTOP_MULTIPLYADD || op == D3DTOP_LERP;
        bool readsTexture = (t[D3DTSS_COLORARG1] & D3DTA_SELECTMASK) == D3DTA_TEXTURE ||
                            (op != D3DTOP_SELECTARG1 && (t[D3DTSS_COLORARG2] & D3DTA_SELECTMASK) == D3DTA_TEXTURE) ||
                            (triadic && (t[D3DTSS_COLORARG0] & D3DTA_SELECTMASK) == D3DTA_TEXTURE);
        if (op == D3DTOP_SELECTARG2)
            readsTexture = (t[D3DTSS_COLORARG2] & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
        if (!m_pTextures[s] && readsTexture)
            ended = true;
        if (ended || op == D3DTOP_DISABLE || op > D3DTOP_LERP) {
            ended = true;
            k[0] = D3DTOP_DISABLE;
            continue;
        }
        k[0] = BYTE(t[D3DTSS_COLOROP]);
        k[1] = BYTE(t[D3DTSS_COLORARG0] & 0x3F);
        k[2] = BYTE(t[D3DTSS_COLORARG1] & 0x3F);
        k[3] = BYTE(t[D3DTSS_COLORARG2] & 0x3F);
        k[4] = BYTE(t[D3DTSS_ALPHAOP] <= D3DTOP_LERP ? t[D3DTSS_ALPHAOP] : D3DTOP_DISABLE);
        k[5] = BYTE(t[D3DTSS_ALPHAARG0] & 0x3F);
        k[6] = BYTE(t[D3DTSS_ALPHAARG1] & 0x3F);
        k[7] = BYTE(t[D3DTSS_ALPHAARG2] & 0x3F);
        k[8] = BYTE((m_pTextures[s] ? 1 : 0) |
                    ((!layout.rhw && (t[D3DTSS_TEXTURETRANSFORMFLAGS] & D3DTTFF_PROJECTED)) ? 2 : 0) |
                    (t[D3DTSS_RESULTARG] == D3DTA_TEMP ? 4 : 0));
    }
    auto found = m_Programs.find(key);
    if (found != m_Programs.end())
        return &found->second;

    // ---- generate the fragment program ----
    std::string f = "#version 120\n"
                    "uniform sampler2D uTex0;\nuniform sampler2D uTex1;\n"
                    "uniform vec4 uTFactor;\nuniform vec3 uFogColor;\nuniform vec3 uFogParams;\n"
                    "void main()\n{\n"
                    "    vec4 diffuse = gl_Color;\n    vec4 specular = gl_SecondaryColor;\n"
                    "    vec4 current = diffuse;\n    vec4 temp = vec4(0.0);\n"
                    "    vec4 tex, a0, a1, a2, r;\n";
    for (int s = 0; s < kStages; ++s) {
        const BYTE* k = &key.bytes[3 + 9 * s];
        if (k[0] == D3DTOP_DISABLE)
            break;
        char line[160];
        if (k[8] & 1) {
            if (k[8] & 2)
                std::snprintf(line, sizeof line, "    tex = texture2DProj(uTex%d, gl_TexCoord[%d]);\n", s, s);
            else
                std::snprintf(line, sizeof line, "    tex = texture2D(uTex%d, gl_TexCoord[%d].xy);\n", s, s);
            f += line;
        } else {
            f += "    tex = vec4(1.0);\n"; // a stage without a texture reads white
        }
        f += "    a0 = " + ArgText(k[1]) + ";\n    a1 = " + ArgText(k[2]) + ";\n    a2 = " + ArgText(k[3]) + ";\n";
        f += "    r.rgb = " + OpText(k[0], "rgb", false) + ";\n";
        if (k[0] == D3DTOP_DOTPRODUCT3) {
            f += "    r.a = r.r;\n";
        } else if (k[4] == D3DTOP_DISABLE) {
            f += "    r.a = current.a;\n";
        } else {
            f += "    a0 = " + ArgText(k[5]) + ";\n    a1 = " + ArgText(k[6]) + ";\n    a2 = " + ArgText(k[7]) + ";\n";
            f += "    r.a = " + OpText(k[4], "a", true) + ";\n";
        }
        f += (k[8] & 4) ? "    temp = clamp(r, 0.0, 1.0);\n" : "    current = clamp(r, 0.0, 1.0);\n";
    }
    f += "    vec4 color = current;\n";
    if (key.bytes[2])
        f += "    color.rgb = min(color.rgb + specular.rgb, 1.0);\n";
    if (key.bytes[1]) {
        int mode = key.bytes[1] > 3 ? key.bytes[1] - 3 : key.bytes[1];
        // table fog runs on the window depth, vertex fog on the eye depth (w)
        f += key.bytes[1] > 3 ? "    float d = 1.0 / gl_FragCoord.w;\n" : "    float d = gl_FragCoord.z;\n";
        if (mode == D3DFOG_LINEAR)
            f += "    float fog = (uFogParams.x - d) * uFogParams.y;\n";
        else if (mode == D3DFOG_EXP)
            f += "    float fog = exp(-d * uFogParams.z);\n";
        else
            f += "    float fog = exp(-(d * uFogParams.z) * (d * uFogParams.z));\n";
        f += "    color.rgb = mix(uFogColor, color.rgb, clamp(fog, 0.0, 1.0));\n";
    }
    f += "    gl_FragColor = color;\n}\n";

    Program p;
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, f.c_str());
    GLuint vs = layout.rhw ? CompileShader(GL_VERTEX_SHADER, kRhwVertex) : 0;
    if (fs && (vs || !layout.rhw)) {
        p.name = glCreateProgram();
        glAttachShader(p.name, fs);
        if (vs)
            glAttachShader(p.name, vs);
        glLinkProgram(p.name);
        GLint ok = 0;
        glGetProgramiv(p.name, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(p.name, sizeof log, nullptr, log);
            OutputDebugStringA("Direct3D port: program link failed: ");
            OutputDebugStringA(log);
            OutputDebugStringA("\n");
            glDeleteProgram(p.name);
            p.name = 0;
        }
    }
    if (fs)
        glDeleteShader(fs);
    if (vs)
        glDeleteShader(vs);
    if (p.name) {
        glUseProgram(p.name);
        glUniform1i(glGetUniformLocation(p.name, "uTex0"), 0);
        glUniform1i(glGetUniformLocation(p.name, "uTex1"), 1);
        p.tfactor = glGetUniformLocation(p.name, "uTFactor");
        p.fogColor = glGetUniformLocation(p.name, "uFogColor");
        p.fogParams = glGetUniformLocation(p.name, "uFogParams");
        p.viewport = glGetUniformLocation(p.name, "uViewport");
    }
    return &m_Programs.emplace(key, p).first->second;
}

// ---------------------------------------------------------------- state at draw time

void Device::ApplyTransforms(bool rhw)
{
    if (rhw) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        return;
    }
    // Clip-space fix after Direct3D's projection, as a row-vector matrix:
    // y flipped (the target stores the top row first), half-pixel shift to
    // Direct3D's pixel centres, and z from [0, w] to GL's [-w, w].
    D3DMATRIX fix;
    std::memset(&fix, 0, sizeof fix);
    fix._11 = 1.0f;
    fix._22 = -1.0f;
    fix._33 = 2.0f;
    fix._41 = 1.0f / float(m_Viewport.Width);
    fix._42 = 1.0f / float(m_Viewport.Height);
    fix._43 = -1.0f;
    fix._44 = 1.0f;
    D3DMATRIX p = Multiply(m_Projection, fix);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&p.m[0][0]);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&m_View.m[0][0]);
    ApplyLights();
    D3DMATRIX mv = Multiply(m_World[0], m_View);
    glLoadMatrixf(&mv.m[0][0]);

    // texture matrices: GL transforms (s, t, r, q) = (u, v, 0, 1) where
    // Direct3D transforms (u, v, 1): move the rows and output columns to match
    VertexLayout l = DescribeFvf(m_Fvf);
    glMatrixMode(GL_TEXTURE);
    for (int s = 0; s < kStages; ++s) {
        glActiveTexture(GLenum(GL_TEXTURE0 + s));
        DWORD flags = m_TSS[s][D3DTSS_TEXTURETRANSFORMFLAGS];
        DWORD count = flags & 0xFF;
        if (count == D3DTTFF_DISABLE || count > 4) {
            glLoadIdentity();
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
        glLoadMatrixf(&g.m[0][0]);
    }
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_MODELVIEW);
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

void Device::ApplySampler(Texture* t, DWORD stage)
{
    const DWORD* s = m_TSS[stage];
    const DWORD want[10] = {s[D3DTSS_ADDRESSU],    s[D3DTSS_ADDRESSV],     s[D3DTSS_MAGFILTER],
                            s[D3DTSS_MINFILTER],   s[D3DTSS_MIPFILTER],    s[D3DTSS_MAXMIPLEVEL],
                            s[D3DTSS_MIPMAPLODBIAS], s[D3DTSS_BORDERCOLOR], s[D3DTSS_MAXANISOTROPY], 0};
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

void Device::ApplyTextures(bool)
{
    bool ended = false;
    for (int s = 0; s < kStages; ++s) {
        glActiveTexture(GLenum(GL_TEXTURE0 + s));
        ended = ended || m_TSS[s][D3DTSS_COLOROP] == D3DTOP_DISABLE;
        Texture* t = ended ? nullptr : static_cast<Texture*>(m_pTextures[s]);
        if (!t) {
            glBindTexture(GL_TEXTURE_2D, 0);
            continue;
        }
        glBindTexture(GL_TEXTURE_2D, t->m_Name);
        // a texture drawn into its own target would read what it writes
        ApplySampler(t, DWORD(s));
    }
    glActiveTexture(GL_TEXTURE0);
}

bool Device::PrepareDraw(const VertexLayout& layout)
{
    if (m_bNeedsReset || layout.stride == 0)
        return false;
    MakeCurrent();
    BindTarget();
    Program* p = GetProgram(layout);
    glUseProgram(p->name);
    if (p->name) {
        DWORD tf = m_RS[D3DRS_TEXTUREFACTOR];
        glUniform4f(p->tfactor, float((tf >> 16) & 0xFF) / 255.0f, float((tf >> 8) & 0xFF) / 255.0f,
                    float(tf & 0xFF) / 255.0f, float(tf >> 24) / 255.0f);
        DWORD fc = m_RS[D3DRS_FOGCOLOR];
        glUniform3f(p->fogColor, float((fc >> 16) & 0xFF) / 255.0f, float((fc >> 8) & 0xFF) / 255.0f,
                    float(fc & 0xFF) / 255.0f);
        float start = AsFloat(m_RS[D3DRS_FOGSTART]), end = AsFloat(m_RS[D3DRS_FOGEND]);
        float range = end - start;
        glUniform3f(p->fogParams, end, range != 0.0f ? 1.0f / range : 1.0e30f, AsFloat(m_RS[D3DRS_FOGDENSITY]));
        if (p->viewport >= 0)
            glUniform4f(p->viewport, float(m_Viewport.X), float(m_Viewport.Y), float(m_Viewport.Width),
                        float(m_Viewport.Height));
    }
    if (layout.rhw)
        glDepthRange(0.0, 1.0); // pre-transformed z is the depth itself
    ApplyTransforms(layout.rhw);
    ApplyMaterial(layout);
    ApplyTextures(layout.rhw);
    // points
    float size = AsFloat(m_RS[D3DRS_POINTSIZE]);
    float minSize = AsFloat(m_RS[D3DRS_POINTSIZE_MIN]), maxSize = AsFloat(m_RS[D3DRS_POINTSIZE_MAX]);
    if (maxSize > 64.0f)
        maxSize = 64.0f;
    glPointParameterf(GL_POINT_SIZE_MIN, minSize > 0.0f ? minSize : 0.0f);
    glPointParameterf(GL_POINT_SIZE_MAX, maxSize > 0.0f ? maxSize : 64.0f);
    if (m_RS[D3DRS_POINTSCALEENABLE] && !layout.rhw) {
        float att[3] = {AsFloat(m_RS[D3DRS_POINTSCALE_A]), AsFloat(m_RS[D3DRS_POINTSCALE_B]),
                        AsFloat(m_RS[D3DRS_POINTSCALE_C])};
        glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, att);
        size *= float(m_Viewport.Height);
    } else {
        float att[3] = {1.0f, 0.0f, 0.0f};
        glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, att);
    }
    glPointSize(size > 0.0f ? size : 1.0f);
    bool sprite = m_RS[D3DRS_POINTSPRITEENABLE] != 0;
    SetPointSprites(sprite);
    return true;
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
    // the image is stored top row first: t = 0 at the top is GL's lower left
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
}

void Device::BindVertices(const VertexLayout& l, const BYTE* base, UINT stride)
{
    GLsizei st = GLsizei(stride);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(l.rhw ? 4 : 3, GL_FLOAT, st, base);
    if (l.normal >= 0) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, st, base + l.normal);
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
        glNormal3f(0.0f, 0.0f, 0.0f); // no normal: lights add nothing
    }
    if (l.diffuse >= 0) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, st, base + l.diffuse);
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (l.specular >= 0) {
        glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
        glSecondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, st, base + l.specular);
    } else {
        glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
        glSecondaryColor3f(0.0f, 0.0f, 0.0f);
    }
    for (int s = 0; s < kStages; ++s) {
        glClientActiveTexture(GLenum(GL_TEXTURE0 + s));
        DWORD set = m_TSS[s][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        if (set < DWORD(l.texCount)) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(l.texSize[set], GL_FLOAT, st, base + l.texOffset[set]);
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glMultiTexCoord4f(GLenum(GL_TEXTURE0 + s), 0.0f, 0.0f, 0.0f, 1.0f);
        }
    }
    glClientActiveTexture(GL_TEXTURE0);
}

void Device::FinishDraw(const VertexLayout& layout)
{
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
    for (int s = 0; s < kStages; ++s) {
        glClientActiveTexture(GLenum(GL_TEXTURE0 + s));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glClientActiveTexture(GL_TEXTURE0);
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
    if (!PrepareDraw(l))
        return D3D_OK;
    const BYTE* base = b.m_Shadow.data();
    if (const BYTE* blended = BlendVertices(l, base, startVertex, count, m_StreamStride)) {
        base = blended;
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&m_View.m[0][0]);
    }
    BindVertices(l, base, m_StreamStride);
    glDrawArrays(PrimitiveMode(type), GLint(startVertex), GLsizei(count));
    FinishDraw(l);
    return D3D_OK;
}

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
    // every index must stay inside the vertices the buffer holds
    const BYTE* indices = ib.m_Shadow.data() + std::size_t(startIndex) * isize;
    std::uint64_t limit = vertices - m_BaseVertex;
    std::uint32_t lowest = ~0u, highest = 0;
    for (UINT i = 0; i < count; ++i) {
        std::uint32_t index;
        if (isize == 2) {
            std::uint16_t v;
            std::memcpy(&v, indices + 2 * i, 2);
            index = v;
        } else {
            std::memcpy(&index, indices + 4 * i, 4);
        }
        if (index >= limit)
            return D3DERR_INVALIDCALL;
        lowest = index < lowest ? index : lowest;
        highest = index > highest ? index : highest;
    }
    VertexLayout l = DescribeFvf(m_Fvf);
    if (l.stride > m_StreamStride)
        return D3DERR_INVALIDCALL;
    if (!PrepareDraw(l))
        return D3D_OK;
    const BYTE* base = vb.m_Shadow.data();
    if (const BYTE* blended = BlendVertices(l, base, m_BaseVertex + lowest, highest - lowest + 1, m_StreamStride)) {
        base = blended;
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&m_View.m[0][0]);
    }
    BindVertices(l, base + std::size_t(m_BaseVertex) * m_StreamStride, m_StreamStride);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDrawElements(PrimitiveMode(type), GLsizei(count), isize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, indices);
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
    if (!PrepareDraw(l))
        return D3D_OK;
    const BYTE* base = static_cast<const BYTE*>(vertices);
    if (const BYTE* blended = BlendVertices(l, base, 0, count, stride)) {
        base = blended;
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&m_View.m[0][0]);
    }
    BindVertices(l, base, stride);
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
    for (UINT i = 0; i < count; ++i) {
        std::uint32_t index;
        if (isize == 2) {
            std::uint16_t v;
            std::memcpy(&v, ip + 2 * i, 2);
            index = v;
        } else {
            std::memcpy(&index, ip + 4 * i, 4);
        }
        if (index < minIndex || index >= limit)
            return D3DERR_INVALIDCALL; // the caller promised the range
    }
    VertexLayout l = DescribeFvf(m_Fvf);
    if (l.stride > stride)
        return D3DERR_INVALIDCALL;
    SetStreamSource(0, nullptr, 0);
    SetIndices(nullptr, 0);
    if (!PrepareDraw(l))
        return D3D_OK;
    const BYTE* base = static_cast<const BYTE*>(vertices);
    if (const BYTE* blended = BlendVertices(l, base, minIndex, numVertices, stride)) {
        base = blended;
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&m_View.m[0][0]);
    }
    BindVertices(l, base, stride);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDrawElements(PrimitiveMode(type), GLsizei(count), isize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, ip);
    FinishDraw(l);
    return D3D_OK;
}

} // namespace port::d3d8
