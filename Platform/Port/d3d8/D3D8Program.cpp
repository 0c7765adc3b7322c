// Shader generation of the Direct3D port, in steps: the key of the state a
// draw needs, the fragment program of a combination of texture-stage ops, fog
// and specular (Direct3D's stage cascade computed exactly), the vertex
// program, and compiling and linking them.
//
// Vertices Direct3D transforms itself go through GL's fixed-function stage
// unless the draw needs what that stage cannot do: a point or spot light's
// Range (Direct3D lights nothing beyond it) and vertex fog on the
// camera-space depth. Those draws get a generated vertex program that does
// the fixed-function work itself. Pre-transformed vertices get a small program
// that places them on Direct3D's pixel centres.
#include <algorithm>
#include <cstdio>
#include <string>

#include "Port/d3d8/D3D8Internal.h"
#include "Port/win32/Win32Debug.h"

namespace port::d3d8 {

namespace {

// ---- the key ----
// [0] pre-transformed, [1] fog kind (0 none, 1-3 table mode, 4-6 vertex mode
// + 3), [2] specular add, [3..20] 9 bytes per stage: colour op, colour args
// 0-2, alpha op, alpha args 0-2, flags (1 texture sampled, 2 projected, 4
// result to TEMP); [21] vertex program flags, [22] the material colour the
// diffuse vertex colour stands for when lit in the program.
constexpr int kStageBase = 3;
constexpr int kVertexFlags = 21;
constexpr int kColorMaterial = 22;

constexpr BYTE kVertexProgram = 1; // a generated vertex program replaces the fixed stage
constexpr BYTE kVertexLit = 2;     // ... which lights the vertices
constexpr BYTE kLocalViewer = 4;   // specular towards the eye, not along z
constexpr BYTE kRangeFog = 8;      // vertex fog on the distance, not the depth
constexpr BYTE kNormalize = 16;    // normals renormalised after the transform

// Colour-material modes: which material colour the vertex colour replaces.
enum : BYTE { kCmNone, kCmDiffuse, kCmAmbient, kCmAmbientDiffuse, kCmEmissive, kCmSpecular };

bool VertexFog(const ProgramKey& key) { return key.bytes[1] > 3; }

// The fragment program adds the specular colour or a stage reads it.
bool ReadsSpecular(const ProgramKey& key)
{
    if (key.bytes[2])
        return true;
    for (int s = 0; s < kStages; ++s) {
        const BYTE* k = &key.bytes[kStageBase + 9 * s];
        if (k[0] == D3DTOP_DISABLE)
            break;
        for (int a : {1, 2, 3, 5, 6, 7})
            if ((k[a] & D3DTA_SELECTMASK) == D3DTA_SPECULAR)
                return true;
    }
    return false;
}

// Whether a stage's op on the channels of args a1, a2 gives back the
// current value: it selects it, or multiplies it by a texture that reads
// white (the stage samples none).
bool Passes(BYTE op, BYTE a1, BYTE a2, bool white)
{
    const auto passing = [](BYTE a, BYTE b) {
        return a == D3DTA_CURRENT && (b == D3DTA_CURRENT || b == D3DTA_TEXTURE);
    };
    switch (op) {
    case D3DTOP_SELECTARG1: return a1 == D3DTA_CURRENT;
    case D3DTOP_SELECTARG2: return a2 == D3DTA_CURRENT;
    case D3DTOP_MODULATE: return white && (passing(a1, a2) || passing(a2, a1));
    default: return false;
    }
}

// The last stages that change nothing are left out of the key: a stage
// that modulates by a texture of opaque white (the fetch skipped), or one
// that selects the current value, draws what the stage before it gave.
// Those draws then share the shorter program, and its fragments skip the
// stage's work and the clamp before it. A last stage whose result goes to
// the temporary register is read by no one and goes too.
void DropPassingStages(ProgramKey& key)
{
    for (int s = kStages - 1; s >= 0; --s) {
        BYTE* k = &key.bytes[kStageBase + 9 * s];
        if (k[0] == D3DTOP_DISABLE)
            continue;
        // The first stage's current value is the diffuse colour.
        const auto arg = [s](BYTE a) { return s == 0 && a == D3DTA_DIFFUSE ? BYTE(D3DTA_CURRENT) : a; };
        const bool white = !(k[8] & 1);
        const bool colour = Passes(k[0], arg(k[2]), arg(k[3]), white);
        const bool alpha = k[4] == D3DTOP_DISABLE || Passes(k[4], arg(k[6]), arg(k[7]), white);
        if (!(k[8] & 4) && !(colour && alpha))
            return;
        std::fill(k, k + 9, BYTE(0));
        k[0] = D3DTOP_DISABLE;
    }
}

// ---- the fragment program ----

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
    gl_PointSize = clamp(gl_Point.size, gl_Point.sizeMin, gl_Point.sizeMax);
    gl_FrontColor = gl_Color;
    gl_BackColor = gl_Color;
    gl_FrontSecondaryColor = gl_SecondaryColor;
    gl_BackSecondaryColor = gl_SecondaryColor;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_TexCoord[1] = gl_MultiTexCoord1;
}
)";

// Whether op keeps a result within [0, 1] when its arguments are: every
// argument is (colours, texels, the factor, and the clamped current and
// temp, their complements and alpha replicas), and these ops select,
// multiply or interpolate between them.
bool StaysInRange(BYTE op)
{
    switch (op) {
    case D3DTOP_DISABLE:
    case D3DTOP_SELECTARG1:
    case D3DTOP_SELECTARG2:
    case D3DTOP_MODULATE:
    case D3DTOP_BLENDDIFFUSEALPHA:
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDFACTORALPHA:
    case D3DTOP_BLENDCURRENTALPHA:
    case D3DTOP_LERP: return true;
    default: return false;
    }
}

// A stage's result is clamped, as Direct3D clamps it, where its ops can
// leave [0, 1]. The last result, when it goes to the fragment colour as it
// is, is clamped by GL instead (every target is fixed-point), which saves
// the shader the work.
void AddStage(std::string& f, const BYTE* k, int s, bool outputAsIs)
{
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
    const bool inRange = StaysInRange(k[0]) && StaysInRange(k[4]);
    if (k[8] & 4)
        f += inRange ? "    temp = r;\n" : "    temp = clamp(r, 0.0, 1.0);\n";
    else
        f += outputAsIs || inRange ? "    current = r;\n" : "    current = clamp(r, 0.0, 1.0);\n";
}

void AddFog(std::string& f, const ProgramKey& key)
{
    const int mode = VertexFog(key) ? key.bytes[1] - 3 : key.bytes[1];
    // Table fog runs on the window depth; vertex fog on the camera-space depth
    // (or distance) the vertex program hands over, as Direct3D measures it.
    f += VertexFog(key) ? "    float d = vFogDepth;\n" : "    float d = gl_FragCoord.z;\n";
    if (mode == D3DFOG_LINEAR)
        f += "    float fog = (uFogParams.x - d) * uFogParams.y;\n";
    else if (mode == D3DFOG_EXP)
        f += "    float fog = exp(-d * uFogParams.z);\n";
    else
        f += "    float fog = exp(-(d * uFogParams.z) * (d * uFogParams.z));\n";
    f += "    color.rgb = mix(uFogColor, color.rgb, clamp(fog, 0.0, 1.0));\n";
}

std::string FragmentText(const ProgramKey& key)
{
    std::string f = "#version 120\n"
                    "uniform sampler2D uTex0;\nuniform sampler2D uTex1;\n"
                    "uniform vec4 uTFactor;\nuniform vec3 uFogColor;\nuniform vec3 uFogParams;\n";
    if (VertexFog(key))
        f += "varying float vFogDepth;\n";
    f += "void main()\n{\n"
         "    vec4 diffuse = gl_Color;\n    vec4 specular = gl_SecondaryColor;\n"
         "    vec4 current = diffuse;\n    vec4 temp = vec4(0.0);\n"
         "    vec4 tex, a0, a1, a2, r;\n";
    int stages = 0;
    while (stages < kStages && key.bytes[kStageBase + 9 * stages] != D3DTOP_DISABLE)
        ++stages;
    for (int s = 0; s < stages; ++s)
        AddStage(f, &key.bytes[kStageBase + 9 * s], s, s == stages - 1 && !key.bytes[2] && !key.bytes[1]);
    f += "    vec4 color = current;\n";
    if (key.bytes[2])
        f += "    color.rgb = min(color.rgb + specular.rgb, 1.0);\n";
    if (key.bytes[1])
        AddFog(f, key);
    f += "    gl_FragColor = color;\n}\n";
    return f;
}

// ---- the vertex program ----

// GL's fixed-function lighting (the state ApplyLights and ApplyMaterial set)
// with Direct3D's Range: a point or spot light lights nothing farther away.
void AddLighting(std::string& v, const ProgramKey& key)
{
    const BYTE flags = key.bytes[kVertexFlags];
    const BYTE cm = key.bytes[kColorMaterial];
    auto material = [&](const char* name, bool fromVertex) {
        return std::string(fromVertex ? "gl_Color" : std::string("gl_FrontMaterial.") + name);
    };
    v += "    vec3 n = gl_NormalMatrix * gl_Normal;\n";
    if (flags & kNormalize)
        v += "    n = normalize(n);\n";
    v += "    vec4 mDiffuse = " + material("diffuse", cm == kCmDiffuse || cm == kCmAmbientDiffuse) + ";\n";
    v += "    vec4 mAmbient = " + material("ambient", cm == kCmAmbient || cm == kCmAmbientDiffuse) + ";\n";
    v += "    vec4 mEmission = " + material("emission", cm == kCmEmissive) + ";\n";
    v += "    vec4 mSpecular = " + material("specular", cm == kCmSpecular) + ";\n";
    v += "    vec3 lit = mEmission.rgb + mAmbient.rgb * gl_LightModel.ambient.rgb;\n"
         "    vec3 shine = vec3(0.0);\n"
         "    for (int i = 0; i < 8; ++i) {\n"
         "        if (uLightRange[i] < 0.0)\n"
         "            continue;\n"
         "        vec3 l;\n"
         "        float att = 1.0;\n"
         "        if (gl_LightSource[i].position.w == 0.0) {\n"
         "            l = normalize(gl_LightSource[i].position.xyz);\n"
         "        } else {\n"
         "            l = gl_LightSource[i].position.xyz - eye.xyz;\n"
         "            float d = length(l);\n"
         "            if (d > uLightRange[i])\n"
         "                continue;\n"
         "            l = d > 0.0 ? l / d : vec3(0.0, 0.0, 1.0);\n"
         "            att = 1.0 / (gl_LightSource[i].constantAttenuation + gl_LightSource[i].linearAttenuation * d +\n"
         "                         gl_LightSource[i].quadraticAttenuation * d * d);\n"
         "            if (gl_LightSource[i].spotCutoff <= 90.0) {\n"
         "                float c = dot(-l, normalize(gl_LightSource[i].spotDirection));\n"
         "                att *= c >= gl_LightSource[i].spotCosCutoff\n"
         "                           ? (gl_LightSource[i].spotExponent > 0.0 ? pow(max(c, 0.0), "
         "gl_LightSource[i].spotExponent) : 1.0)\n"
         "                           : 0.0;\n"
         "            }\n"
         "        }\n"
         "        float nl = max(dot(n, l), 0.0);\n"
         "        lit += att * (mAmbient.rgb * gl_LightSource[i].ambient.rgb + nl * mDiffuse.rgb * "
         "gl_LightSource[i].diffuse.rgb);\n"
         "        if (nl > 0.0) {\n";
    v += (flags & kLocalViewer) ? "            vec3 h = normalize(l + normalize(-eye.xyz));\n"
                                : "            vec3 h = normalize(l + vec3(0.0, 0.0, 1.0));\n";
    v += "            float nh = max(dot(n, h), 0.0);\n"
         "            float s = gl_FrontMaterial.shininess > 0.0 ? pow(nh, gl_FrontMaterial.shininess) : 1.0;\n"
         "            shine += att * s * mSpecular.rgb * gl_LightSource[i].specular.rgb;\n"
         "        }\n"
         "    }\n"
         "    gl_FrontColor = vec4(clamp(lit, 0.0, 1.0), mDiffuse.a);\n"
         "    gl_FrontSecondaryColor = vec4(clamp(shine, 0.0, 1.0), 0.0);\n";
}

std::string VertexText(const ProgramKey& key)
{
    const BYTE flags = key.bytes[kVertexFlags];
    std::string v = "#version 120\n";
    if (flags & kVertexLit)
        v += "uniform float uLightRange[8]; // below 0: the light is off\n";
    if (VertexFog(key))
        v += "varying float vFogDepth;\n";
    v += "void main()\n{\n"
         "    vec4 eye = gl_ModelViewMatrix * gl_Vertex;\n"
         "    gl_Position = ftransform();\n"
         "    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;\n"
         "    gl_TexCoord[1] = gl_TextureMatrix[1] * gl_MultiTexCoord1;\n"
         "    float pd = length(eye.xyz);\n"
         "    float pa = gl_Point.distanceConstantAttenuation + gl_Point.distanceLinearAttenuation * pd +\n"
         "               gl_Point.distanceQuadraticAttenuation * pd * pd;\n"
         "    gl_PointSize = clamp(gl_Point.size * inversesqrt(max(pa, 1e-6)), gl_Point.sizeMin, gl_Point.sizeMax);\n";
    if (VertexFog(key)) // the eye looks along +z in Direct3D's camera space
        v += (flags & kRangeFog) ? "    vFogDepth = length(eye.xyz);\n" : "    vFogDepth = eye.z;\n";
    if (flags & kVertexLit) {
        AddLighting(v, key);
    } else {
        v += "    gl_FrontColor = gl_Color;\n"
             "    gl_FrontSecondaryColor = gl_SecondaryColor;\n";
    }
    v += "    gl_BackColor = gl_FrontColor;\n"
         "    gl_BackSecondaryColor = gl_FrontSecondaryColor;\n"
         "}\n";
    return v;
}

} // namespace

// ---- compiling and linking ----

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

// The linked program of the two shaders (no vertex shader: the fixed stage),
// 0 when either fails. The shaders are released either way.
GLuint LinkProgram(GLuint fs, GLuint vs, bool needsVertex)
{
    GLuint name = 0;
    if (fs && (vs || !needsVertex)) {
        name = glCreateProgram();
        glAttachShader(name, fs);
        if (vs)
            glAttachShader(name, vs);
        glLinkProgram(name);
        GLint ok = 0;
        glGetProgramiv(name, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(name, sizeof log, nullptr, log);
            OutputDebugStringA("Direct3D port: program link failed: ");
            OutputDebugStringA(log);
            OutputDebugStringA("\n");
            glDeleteProgram(name);
            name = 0;
        }
    }
    if (fs)
        glDeleteShader(fs);
    if (vs)
        glDeleteShader(vs);
    return name;
}

namespace {

Program Locate(GLuint name)
{
    Program p;
    p.name = name;
    if (!name)
        return p;
    glUseProgram(name);
    glUniform1i(glGetUniformLocation(name, "uTex0"), 0);
    glUniform1i(glGetUniformLocation(name, "uTex1"), 1);
    p.tfactor = glGetUniformLocation(name, "uTFactor");
    p.fogColor = glGetUniformLocation(name, "uFogColor");
    p.fogParams = glGetUniformLocation(name, "uFogParams");
    p.viewport = glGetUniformLocation(name, "uViewport");
    p.lightRange = glGetUniformLocation(name, "uLightRange");
    return p;
}

} // namespace

ProgramKey Device::MakeProgramKey(const VertexLayout& layout) const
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
        BYTE* k = &key.bytes[kStageBase + 9 * s];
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
        // A texture of opaque white reads as a stage without one: the
        // program skips the fetch (the filter of equal texels is exact),
        // unless a border colour can be sampled instead.
        const Texture* texture = static_cast<const Texture*>(m_pTextures[s]);
        const bool white = texture && texture->IsOpaqueWhite() && t[D3DTSS_ADDRESSU] != D3DTADDRESS_BORDER &&
                           t[D3DTSS_ADDRESSV] != D3DTADDRESS_BORDER;
        k[8] = BYTE((texture && !white ? 1 : 0) |
                    ((!layout.rhw && (t[D3DTSS_TEXTURETRANSFORMFLAGS] & D3DTTFF_PROJECTED)) ? 2 : 0) |
                    (t[D3DTSS_RESULTARG] == D3DTA_TEMP ? 4 : 0));
    }
    DropPassingStages(key);
    if (layout.rhw)
        return key;

    // The vertex stage: GL's fixed one unless a light has a range to honour
    // or vertex fog needs the camera-space depth.
    bool ranged = false;
    if (m_RS[D3DRS_LIGHTING])
        for (int i = 0; i < kMaxLights; ++i)
            ranged = ranged || (m_LightOn[i] && m_Lights[i].Type != D3DLIGHT_DIRECTIONAL);
    BYTE flags = 0;
    if (VertexFog(key)) {
        flags |= kVertexProgram;
        if (m_RS[D3DRS_RANGEFOGENABLE])
            flags |= kRangeFog;
    }
    if (ranged) {
        flags |= kVertexProgram | kVertexLit;
        if (m_RS[D3DRS_LOCALVIEWER])
            flags |= kLocalViewer;
        if (m_RS[D3DRS_NORMALIZENORMALS])
            flags |= kNormalize;
        // The vertex colour stands in for one material colour, as
        // ApplyMaterial tells GL's fixed stage.
        BYTE cm = kCmNone;
        if (m_RS[D3DRS_COLORVERTEX] && layout.diffuse >= 0) {
            const bool d = m_RS[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
            const bool a = m_RS[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
            if (d && a)
                cm = kCmAmbientDiffuse;
            else if (d)
                cm = kCmDiffuse;
            else if (a)
                cm = kCmAmbient;
            else if (m_RS[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1)
                cm = kCmEmissive;
            else if (m_RS[D3DRS_SPECULARMATERIALSOURCE] == D3DMCS_COLOR1)
                cm = kCmSpecular;
        }
        key.bytes[kColorMaterial] = cm;
    }
    key.bytes[kVertexFlags] = flags;
    return key;
}

void Device::LightRanges(float ranges[kMaxLights]) const
{
    for (int i = 0; i < kMaxLights; ++i) {
        const D3DLIGHT8& l = m_Lights[i];
        if (!m_LightOn[i])
            ranges[i] = -1.0f;
        else if (l.Type == D3DLIGHT_DIRECTIONAL || !(l.Range >= 0.0f))
            ranges[i] = 3.0e38f; // no range (a NaN range lights everything too)
        else
            ranges[i] = l.Range;
    }
}

namespace {

// The alpha channel of a texture of this format reads 1 everywhere.
bool HasNoAlpha(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_L8: return true;
    default: return false;
    }
}

} // namespace

// Follows the alpha through the stages of the program as FragmentText
// writes them, with a lower bound for each value (every value lies in
// [0, 1]): the diffuse alpha's bound, a texture's 1 when its format has no
// alpha (and no border colour can be sampled instead) or the program skips
// its fetch, the texture factor's. What the bound cannot follow (specular,
// temp, complements, other operations) counts as 0.
float Device::LeastAlpha(const ProgramKey& key, float diffuse) const
{
    float current = diffuse;
    for (int s = 0; s < kStages; ++s) {
        const BYTE* k = &key.bytes[kStageBase + 9 * s];
        if (k[0] == D3DTOP_DISABLE)
            break;
        float tex = 1.0f;
        if (k[8] & 1) {
            const auto* texture = static_cast<const Texture*>(m_pTextures[s]);
            const bool border =
                m_TSS[s][D3DTSS_ADDRESSU] == D3DTADDRESS_BORDER || m_TSS[s][D3DTSS_ADDRESSV] == D3DTADDRESS_BORDER;
            tex = texture && HasNoAlpha(texture->m_Format) && !border && !(k[8] & 2) ? 1.0f : 0.0f;
        }
        const auto arg = [&](BYTE a) {
            if (a & D3DTA_COMPLEMENT)
                return 0.0f;
            switch (a & D3DTA_SELECTMASK) {
            case D3DTA_DIFFUSE: return diffuse;
            case D3DTA_TEXTURE: return tex;
            case D3DTA_TFACTOR: return float(m_RS[D3DRS_TEXTUREFACTOR] >> 24) / 255.0f;
            case D3DTA_CURRENT: return current;
            default: return 0.0f; // specular, temp
            }
        };
        float r = current;
        if (k[0] == D3DTOP_DOTPRODUCT3) {
            r = 0.0f;
        } else if (k[4] != D3DTOP_DISABLE) {
            const float a1 = arg(k[6]), a2 = arg(k[7]);
            switch (k[4]) {
            case D3DTOP_SELECTARG1: r = a1; break;
            case D3DTOP_SELECTARG2: r = a2; break;
            case D3DTOP_MODULATE: r = a1 * a2; break;
            case D3DTOP_MODULATE2X: r = 2.0f * a1 * a2; break;
            case D3DTOP_MODULATE4X: r = 4.0f * a1 * a2; break;
            case D3DTOP_ADD: r = a1 + a2; break;
            default: r = 0.0f; break;
            }
        }
        if (!(k[8] & 4))
            current = r < 0.0f ? 0.0f : r > 1.0f ? 1.0f : r;
    }
    return current;
}

Program* Device::GetProgram(const VertexLayout& layout)
{
    const ProgramKey key = MakeProgramKey(layout);
    m_DrawKey = key;
    auto found = m_Programs.find(key);
    if (found == m_Programs.end()) {
        const bool vertexProgram = layout.rhw || (key.bytes[kVertexFlags] & kVertexProgram);
        // Generated vertex programs size points themselves (with the fixed
        // stage's distance attenuation).
        if (vertexProgram)
            glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
        GLuint fs = CompileShader(GL_FRAGMENT_SHADER, FragmentText(key).c_str());
        GLuint vs = 0;
        if (layout.rhw)
            vs = CompileShader(GL_VERTEX_SHADER, kRhwVertex);
        else if (vertexProgram)
            vs = CompileShader(GL_VERTEX_SHADER, VertexText(key).c_str());
        found = m_Programs.emplace(key, Locate(LinkProgram(fs, vs, vertexProgram))).first;
        found->second.readsSpecular = ReadsSpecular(key);
    }
    return &found->second;
}

} // namespace port::d3d8
