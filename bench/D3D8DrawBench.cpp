// The port's Direct3D against plain OpenGL drawing the same scenes in the
// same run, both on the off-screen SDL window (its own GL context each):
//  - small draws: 1,500 lit, textured patches of 32 triangles, each with its
//    own world matrix, from static vertex and index buffers;
//  - big draws: 6 lit, textured patches of 20,000 triangles;
//  - full-screen fill: 8 textured, alpha-blended 800 x 600 quads written to
//    a dynamic vertex buffer (discard, then no-overwrite appends).
// A frame is clear, draws, present and a wait for the GL to finish. Frames
// are warmed up before they are timed; the table at the end gives each ratio
// to plain OpenGL. The off-screen video driver is used unless another is set,
// and Mesa's software rasteriser works on the calling thread unless told
// otherwise (LP_NUM_THREADS), so the processor time of the benchmark's thread
// is the whole cost of a frame and a busy machine does not skew it.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <malloc.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BenchBaseline.h"
#include "Port/d3d8/D3D8.h"
#include "Port/win32/PortWindow.h"

using namespace port;

namespace {

// The window, the back buffer, the projection, the fill quads and the glOrtho call all take their
// size from these two values, so the port and the baseline cover the same number of pixels.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kSmallDraws = 1500;
constexpr int kSmallQuads = 4; // per side: 32 triangles
constexpr int kBigDraws = 6;
// Patch indices are 16 bits wide, so (n + 1)^2 vertices must not exceed 65,536, which caps n at
// 255. Here 101 x 101 gives 10,201 vertices.
constexpr int kBigQuads = 100; // per side: 20,000 triangles
constexpr int kFillQuads = 8;
constexpr int kTextureSize = 64;

// The field order is the one kMeshFvf prescribes: position, normal, one texture coordinate pair.
// It takes 32 bytes, and the plain OpenGL side hard-codes the offsets 12 for the normal and 24 for
// u, so a change here has to reach the FVF and those pointers too.
struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr DWORD kMeshFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// Pretransformed layout for kScreenFvf, 28 bytes long. The plain OpenGL side reads diffuse at
// offset 16 and u at 20 and skips rhw, which FillQuad sets to 1.
struct ScreenVertex {
    float x, y, z, rhw;
    DWORD diffuse;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A patch of n x n quads over [0, 1]^2 in x and y, facing -z, with a slight
// bulge so the light varies over it.
void MakePatch(int n, std::vector<MeshVertex>* vertices, std::vector<std::uint16_t>* indices)
{
    // Both vectors are cleared first, so a caller can reuse one pair for several patches.
    vertices->clear();
    indices->clear();
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float u = float(i) / float(n), v = float(j) / float(n);
            // Every z is 0, so the surface is flat and only the normals bulge. At the centre the
            // normal is (0, 0, -1); at u = v = 0 it is (-0.25, -0.25, -1) divided by 1.061, about
            // (-0.236, -0.236, -0.943).
            const float nx = (u - 0.5f) * 0.5f, ny = (v - 0.5f) * 0.5f;
            const float len = std::sqrt(nx * nx + ny * ny + 1.0f);
            vertices->push_back({u, v, 0.0f, nx / len, ny / len, -1.0f / len, u * 4.0f, v * 4.0f});
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Vertices lie row by row, n + 1 to a row, so c is the vertex one row after a. With n
            // = 4, j = 2, i = 1 the quad is a = 11, b = 12, c = 16, d = 17, and its two triangles
            // share the edge b-c.
            const auto a = std::uint16_t(j * (n + 1) + i), b = std::uint16_t(a + 1);
            const auto c = std::uint16_t(a + n + 1), d = std::uint16_t(c + 1);
            for (std::uint16_t x : {a, b, c, c, b, d})
                indices->push_back(x);
        }
}

D3DMATRIX Identity()
{
    D3DMATRIX m;
    std::memset(&m, 0, sizeof m);
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Row-vector order, as in Direct3D: the result applies a first and then b.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

// Left-handed perspective, Direct3D's depth range [0, 1].
D3DMATRIX Perspective()
{
    // The vertical field of view is 1 radian, hence tan(0.5) for its half. That gives h = 1.83 and
    // w = 1.37, the 600/800 factor keeping shapes square on screen.
    const float zn = 1.0f, zf = 100.0f, h = 1.0f / std::tan(0.5f), w = h * float(kHeight) / float(kWidth);
    D3DMATRIX m;
    std::memset(&m, 0, sizeof m);
    m._11 = w;
    m._22 = h;
    // Clip w is the view z through _34, so depth is (z * _33 + _43) / z. With _33 = 1.0101 and _43
    // = -1.0101, z = 1 gives 0 and z = 100 gives 1.
    m._33 = zf / (zf - zn);
    m._34 = 1.0f;
    m._43 = -zn * zf / (zf - zn);
    return m;
}

// Place and size of the k-th patch of a grid of count patches filling the
// view at depth 10.
D3DMATRIX PatchWorld(int k, int count)
{
    // The grid is square, rounded up so that every k has a cell: 1,500 patches give 39 columns,
    // with 18 patches in the last row, and 6 patches give 3 columns and two rows.
    const int side = int(std::ceil(std::sqrt(double(count))));
    const float extent = 10.0f * std::tan(0.5f) * 2.0f; // height seen at depth 10
    const float size = extent / float(side);
    D3DMATRIX m = Identity();
    // The factor 0.9 leaves a gap between neighbours, so patches never overlap. For 1,500 patches
    // a cell is 10.93 / 39 = 0.28 high and the patch 0.25.
    m._11 = m._22 = size * 0.9f;
    // Columns are spread by the 4:3 aspect while the patches stay square. Rows start at the bottom
    // of the view, as y points up.
    m._41 = -extent * float(kWidth) / float(kHeight) * 0.5f + size * float(k % side) * float(kWidth) / float(kHeight);
    m._42 = -extent * 0.5f + size * float(k / side);
    m._43 = 10.0f;
    return m;
}

void Checker(std::vector<std::uint32_t>* texels)
{
    // Squares of 8 x 8 texels, packed as ARGB words with alpha 0xC0 in both colours. Both sides
    // upload these same words.
    texels->resize(kTextureSize * kTextureSize);
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x)
            (*texels)[std::size_t(y * kTextureSize + x)] = ((x / 8 + y / 8) & 1) ? 0xC0FFFFFFu : 0xC0404080u;
}

void FillQuad(ScreenVertex v[6], int layer)
{
    // The product stays below 0x01000000 for the layers drawn, so the XOR changes only red, green
    // and blue and alpha stays 0x40. Layer 1 gives 0x40EFDFCF, layer 7 gives 0x408F1EAF.
    const DWORD color = 0x40FFFFFFu ^ DWORD(layer * 0x00102030);
    // Direct3D 8 puts pixel centres at whole coordinates, so the edges move by half a pixel to
    // cover exactly pixels 0 to 799 and 0 to 599. The texture repeats 8 times across and 6 times
    // down, which is 0.64 texels per pixel both ways.
    const float l = -0.5f, t = -0.5f, r = float(kWidth) - 0.5f, b = float(kHeight) - 0.5f;
    v[0] = {l, t, 0.5f, 1.0f, color, 0.0f, 0.0f};
    v[1] = {r, t, 0.5f, 1.0f, color, 8.0f, 0.0f};
    v[2] = {l, b, 0.5f, 1.0f, color, 0.0f, 6.0f};
    v[3] = v[2];
    v[4] = v[1];
    v[5] = {r, b, 0.5f, 1.0f, color, 8.0f, 6.0f};
}

// ---------------------------------------------------------------- the port

struct PortScene {
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    IDirect3DTexture8* texture = nullptr;
    IDirect3DVertexBuffer8* smallVb = nullptr;
    IDirect3DIndexBuffer8* smallIb = nullptr;
    IDirect3DVertexBuffer8* bigVb = nullptr;
    IDirect3DIndexBuffer8* bigIb = nullptr;
    IDirect3DVertexBuffer8* fillVb = nullptr;
    UINT smallVertices = 0, smallTriangles = 0, bigVertices = 0, bigTriangles = 0;

    template <class Buffer>
    static bool Fill(Buffer* buffer, const void* data, std::size_t bytes)
    {
        // Works for vertex and index buffers alike, as their Lock calls take the same arguments;
        // offset 0 with size 0 locks the whole buffer. The null test also catches a failed
        // creation, because the scene's pointers start out null, which is why Create can ignore
        // the results of those calls.
        BYTE* p = nullptr;
        if (!buffer || buffer->Lock(0, 0, &p, 0) != D3D_OK)
            return false;
        std::memcpy(p, data, bytes);
        return buffer->Unlock() == D3D_OK;
    }

    bool Create(PortWindow* window)
    {
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        if (!d3d)
            return false;
        D3DPRESENT_PARAMETERS pp;
        // Zeroing leaves the fields not set below at their defaults, such as no multisampling.
        std::memset(&pp, 0, sizeof pp);
        pp.BackBufferCount = 1;
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.hDeviceWindow = window;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device) != D3D_OK)
            return false;

        std::vector<std::uint32_t> texels;
        Checker(&texels);
        if (device->CreateTexture(kTextureSize, kTextureSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture) !=
            D3D_OK)
            return false;
        D3DLOCKED_RECT lr;
        texture->LockRect(0, &lr, nullptr, 0);
        // Rows are copied one at a time because the pitch of a locked texture may be larger than
        // the 256 bytes of a row.
        for (int y = 0; y < kTextureSize; ++y)
            std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, &texels[std::size_t(y * kTextureSize)],
                        kTextureSize * 4);
        texture->UnlockRect(0);

        std::vector<MeshVertex> v;
        std::vector<std::uint16_t> i;
        MakePatch(kSmallQuads, &v, &i);
        smallVertices = UINT(v.size());
        smallTriangles = UINT(i.size() / 3);
        device->CreateVertexBuffer(UINT(v.size() * sizeof(MeshVertex)), D3DUSAGE_WRITEONLY, kMeshFvf, D3DPOOL_MANAGED,
                                   &smallVb);
        device->CreateIndexBuffer(UINT(i.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &smallIb);
        if (!Fill(smallVb, v.data(), v.size() * sizeof(MeshVertex)) || !Fill(smallIb, i.data(), i.size() * 2))
            return false;
        MakePatch(kBigQuads, &v, &i);
        bigVertices = UINT(v.size());
        bigTriangles = UINT(i.size() / 3);
        device->CreateVertexBuffer(UINT(v.size() * sizeof(MeshVertex)), D3DUSAGE_WRITEONLY, kMeshFvf, D3DPOOL_MANAGED,
                                   &bigVb);
        device->CreateIndexBuffer(UINT(i.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &bigIb);
        if (!Fill(bigVb, v.data(), v.size() * sizeof(MeshVertex)) || !Fill(bigIb, i.data(), i.size() * 2))
            return false;
        // Room for four frames of fill quads. Direct3D 8 does not allow dynamic usage in the
        // managed pool, hence the default pool. Nothing is written here, so the null test below
        // stands in for the check that Fill makes for the other buffers.
        device->CreateVertexBuffer(UINT(kFillQuads * 6 * sizeof(ScreenVertex) * 4),
                                   D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kScreenFvf, D3DPOOL_DEFAULT, &fillVb);
        return fillVb != nullptr;
    }

    void Release()
    {
        // Children go before the device and the device before the Direct3D object. Null entries
        // are skipped, so a scene that was only partly created can be released, but the pointers
        // are not reset: call this once.
        for (IUnknown* u :
             std::initializer_list<IUnknown*>{fillVb, bigIb, bigVb, smallIb, smallVb, texture, device, d3d})
            if (u)
                u->Release();
    }

    // Sets again what DrawFill changes (lighting, depth test, blending, vertex shader), so the
    // scenes can run in any order. Light, material and ambient values have to stay in step with
    // GlScene::DrawPatches, or the two sides no longer draw the same picture.
    void SetMeshStates()
    {
        D3DMATRIX view = Identity(), projection = Perspective();
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        // Direct3D culls counter-clockwise triangles by default and OpenGL culls nothing, so
        // culling is switched off here to match.
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_AMBIENT, 0xFF202020);
        D3DLIGHT8 light;
        std::memset(&light, 0, sizeof light);
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1.0f, 1.0f, 0.9f, 1.0f};
        light.Direction = {0.3f, -0.4f, 1.0f};
        device->SetLight(0, &light);
        device->LightEnable(0, TRUE);
        D3DMATERIAL8 material;
        std::memset(&material, 0, sizeof material);
        material.Diffuse = {0.8f, 0.8f, 0.8f, 1.0f};
        material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
        device->SetMaterial(&material);
        device->SetTexture(0, texture);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        device->SetVertexShader(kMeshFvf);
    }

    void DrawPatches(IDirect3DVertexBuffer8* vb, IDirect3DIndexBuffer8* ib, UINT vertices, UINT triangles, int count)
    {
        device->SetStreamSource(0, vb, sizeof(MeshVertex));
        device->SetIndices(ib, 0);
        // The world matrix is worked out inside the timed loop; the plain OpenGL loop does the
        // same, so that cost falls on both sides.
        for (int k = 0; k < count; ++k) {
            D3DMATRIX world = PatchWorld(k, count);
            device->SetTransform(D3DTS_WORLD, &world);
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, vertices, 0, triangles);
        }
    }

    void DrawFill()
    {
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTexture(0, texture);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetVertexShader(kScreenFvf);
        device->SetStreamSource(0, fillVb, sizeof(ScreenVertex));
        const UINT capacity = kFillQuads * 6 * 4;
        // Counted in vertices and kept between frames, so appends go on where the last frame
        // stopped. With 192 vertices of capacity and 6 per quad, a discard comes once every 32
        // quads, which is every fourth frame.
        static UINT s_Next = capacity; // the first lock of the run discards
        for (int q = 0; q < kFillQuads; ++q) {
            // No-overwrite promises not to touch vertices that earlier draws may still be reading.
            // That holds because s_Next only moves forward until a discard starts again at 0.
            DWORD flags = D3DLOCK_NOOVERWRITE;
            if (s_Next + 6 > capacity) {
                s_Next = 0;
                flags = D3DLOCK_DISCARD;
            }
            BYTE* p = nullptr;
            fillVb->Lock(UINT(s_Next * sizeof(ScreenVertex)), UINT(6 * sizeof(ScreenVertex)), &p, flags);
            FillQuad(reinterpret_cast<ScreenVertex*>(p), q);
            fillVb->Unlock();
            device->DrawPrimitive(D3DPT_TRIANGLELIST, s_Next, 2);
            s_Next += 6;
        }
    }

    // Scene 0 is the small draws, 2 the fill and any other value the big draws. The glFinish at
    // the end charges work still queued in the GL to the frame that issued it.
    void Frame(int scene)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
        device->BeginScene();
        if (scene == 2) {
            DrawFill();
        } else {
            SetMeshStates();
            if (scene == 0)
                DrawPatches(smallVb, smallIb, smallVertices, smallTriangles, kSmallDraws);
            else
                DrawPatches(bigVb, bigIb, bigVertices, bigTriangles, kBigDraws);
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        glFinish();
    }
};

// ---------------------------------------------------------------- plain OpenGL

struct GlScene {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint texture = 0, smallVbo = 0, smallIbo = 0, bigVbo = 0, bigIbo = 0, fillVbo = 0;
    GLsizei smallIndices = 0, bigIndices = 0;
    // Next free place in fillVbo, in vertices rather than bytes. Create sets it to the capacity,
    // so the first quad drawn invalidates the buffer, as in the port's scene.
    GLsizeiptr fillNext = 0;

    static GLuint Buffer(GLenum target, const void* data, std::size_t bytes, GLenum usage)
    {
        GLuint name = 0;
        glGenBuffers(1, &name);
        glBindBuffer(target, name);
        glBufferData(target, GLsizeiptr(bytes), data, usage);
        return name;
    }

    bool Create(SDL_Window* w)
    {
        window = w;
        // The scene uses fixed-function lighting, matrices and client arrays, which a core profile
        // does not have. The attribute acts on contexts created after it, so it must come before
        // SDL_GL_CreateContext.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        context = SDL_GL_CreateContext(window);
        if (!context)
            return false;
        SDL_GL_MakeCurrent(window, context);
        // Applies to the current context, so it follows SDL_GL_MakeCurrent. With an interval of 1
        // the swap could wait for the display and limit the frame rate.
        SDL_GL_SetSwapInterval(0);
        std::vector<std::uint32_t> texels;
        Checker(&texels);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // An ARGB word is stored as the bytes B, G, R, A on a little-endian machine, hence
        // GL_BGRA.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     texels.data());
        // The default minification filter needs mipmaps. Only level 0 is uploaded, so without this
        // line the texture would be incomplete and not be applied.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        std::vector<MeshVertex> v;
        std::vector<std::uint16_t> i;
        MakePatch(kSmallQuads, &v, &i);
        smallVbo = Buffer(GL_ARRAY_BUFFER, v.data(), v.size() * sizeof(MeshVertex), GL_STATIC_DRAW);
        smallIbo = Buffer(GL_ELEMENT_ARRAY_BUFFER, i.data(), i.size() * 2, GL_STATIC_DRAW);
        smallIndices = GLsizei(i.size());
        MakePatch(kBigQuads, &v, &i);
        bigVbo = Buffer(GL_ARRAY_BUFFER, v.data(), v.size() * sizeof(MeshVertex), GL_STATIC_DRAW);
        bigIbo = Buffer(GL_ELEMENT_ARRAY_BUFFER, i.data(), i.size() * 2, GL_STATIC_DRAW);
        bigIndices = GLsizei(i.size());
        fillVbo = Buffer(GL_ARRAY_BUFFER, nullptr, kFillQuads * 6 * sizeof(ScreenVertex) * 4, GL_STREAM_DRAW);
        fillNext = kFillQuads * 6 * 4;
        return true;
    }

    void Release()
    {
        if (!context)
            return;
        // Object names belong to a context, so this one must be current while they are deleted; it
        // is then detached before being destroyed itself.
        SDL_GL_MakeCurrent(window, context);
        GLuint buffers[] = {smallVbo, smallIbo, bigVbo, bigIbo, fillVbo};
        glDeleteBuffers(5, buffers);
        glDeleteTextures(1, &texture);
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
    }

    void DrawPatches(GLuint vbo, GLuint ibo, GLsizei indices, int count)
    {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL); // Direct3D's default depth test
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        const float ambient[4] = {0.125f, 0.125f, 0.125f, 1.0f};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        // OpenGL wants the direction towards the light, so this is the port's (0.3, -0.4, 1)
        // negated; w = 0 makes the light directional.
        const float diffuse[4] = {1.0f, 1.0f, 0.9f, 1.0f}, toLight[4] = {-0.3f, 0.4f, -1.0f, 0.0f};
        const float materialDiffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f}, materialAmbient[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glMatrixMode(GL_MODELVIEW);
        // OpenGL transforms a light position by the modelview matrix in force at the glLightfv
        // call. The identity must be loaded first, or the light would be turned and scaled by the
        // last patch of the frame before.
        glLoadIdentity();
        glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glLightfv(GL_LIGHT0, GL_POSITION, toLight);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, materialDiffuse);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, materialAmbient);
        // Direct3D's projection with its depth range moved to GL's.
        D3DMATRIX fix = Identity();
        // Gives z' = 2z - w, so Direct3D's depth 0 becomes -w and depth w stays w.
        fix._33 = 2.0f;
        fix._43 = -1.0f;
        const D3DMATRIX projection = Multiply(Perspective(), fix);
        glMatrixMode(GL_PROJECTION);
        // Row-major storage with row vectors has the same memory layout as OpenGL's column-major
        // storage with column vectors, so Direct3D matrices load without a transpose.
        glLoadMatrixf(&projection.m[0][0]);
        glMatrixMode(GL_MODELVIEW);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(MeshVertex), nullptr);
        glNormalPointer(GL_FLOAT, sizeof(MeshVertex), reinterpret_cast<const void*>(12));
        glTexCoordPointer(2, GL_FLOAT, sizeof(MeshVertex), reinterpret_cast<const void*>(24));
        for (int k = 0; k < count; ++k) {
            const D3DMATRIX world = PatchWorld(k, count);
            // The view matrix is the identity, so the world matrix alone serves as the modelview.
            glLoadMatrixf(&world.m[0][0]);
            glDrawElements(GL_TRIANGLES, indices, GL_UNSIGNED_SHORT, nullptr);
        }
        // Left enabled, the normal array would still point into a mesh buffer during DrawFill,
        // whose vertex numbers reach 191 while the small patch has 25 vertices.
        glDisableClientState(GL_NORMAL_ARRAY);
    }

    void DrawFill()
    {
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_TEXTURE_2D);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Bottom and top are swapped so that y runs downwards as in Direct3D's screen space. The
        // limits are the edges FillQuad uses, so each quad fills the view exactly.
        glOrtho(-0.5, kWidth - 0.5, kHeight - 0.5, -0.5, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glBindBuffer(GL_ARRAY_BUFFER, fillVbo);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(ScreenVertex), nullptr);
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(ScreenVertex), reinterpret_cast<const void*>(16));
        glTexCoordPointer(2, GL_FLOAT, sizeof(ScreenVertex), reinterpret_cast<const void*>(20));
        const GLsizeiptr capacity = kFillQuads * 6 * 4;
        for (int q = 0; q < kFillQuads; ++q) {
            // Unsynchronized mapping matches the port's no-overwrite lock and rests on the same
            // forward-only cursor. When the buffer is full, invalidating all of it lets the driver
            // hand out new storage instead of waiting for pending draws.
            GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT;
            if (fillNext + 6 > capacity) {
                fillNext = 0;
                access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
            }
            void* p = glMapBufferRange(GL_ARRAY_BUFFER, fillNext * GLsizeiptr(sizeof(ScreenVertex)),
                                       6 * sizeof(ScreenVertex), access);
            FillQuad(static_cast<ScreenVertex*>(p), q);
            glUnmapBuffer(GL_ARRAY_BUFFER);
            glDrawArrays(GL_TRIANGLES, GLint(fillNext), 6);
            fillNext += 6;
        }
        // The mesh scenes never set a colour pointer, and their indices, up to 10,200 in the big
        // patch, would run far past the 192 vertices of fillVbo.
        glDisableClientState(GL_COLOR_ARRAY);
    }

    void Frame(int scene)
    {
        // The port's clear colour 0xFF102030 as fractions: 0.0625, 0.125 and 0.1875 round to 0x10,
        // 0x20 and 0x30 in eight bits.
        glClearColor(0.0625f, 0.125f, 0.1875f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (scene == 0)
            DrawPatches(smallVbo, smallIbo, smallIndices, kSmallDraws);
        else if (scene == 1)
            DrawPatches(bigVbo, bigIbo, bigIndices, kBigDraws);
        else
            DrawFill();
        SDL_GL_SwapWindow(window);
        glFinish();
    }
};

struct Bench {
    SDL_Window* window = nullptr;
    PortWindow portWindow;
    PortScene port;
    GlScene gl;
    bool ok = false;
};
// The benchmark functions receive only a scene number, so they reach the shared scenes through
// this pointer. It refers to a local of main and is valid only while main runs.
Bench* g_pBench = nullptr;

void PortFrames(benchmark::State& state, int scene)
{
    for (auto _ : state)
        g_pBench->port.Frame(scene);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void GlFrames(benchmark::State& state, int scene)
{
    // The port draws in its own context, so this one is made current again before the loop,
    // outside the timed part.
    SDL_GL_MakeCurrent(g_pBench->window, g_pBench->gl.context);
    for (auto _ : state)
        g_pBench->gl.Frame(scene);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    // The software rasteriser allocates and frees large blocks every frame.
    // With glibc's adaptive thresholds a case that runs after one which freed
    // a large block gets its memory from the heap and hands it back at every
    // frame (page faults each time): the figures then depend on the order
    // of the cases. Fixed thresholds keep every case in the same steady state.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // The last argument 0 keeps a value already set in the environment. Both variables have to be
    // in place before SDL starts its video driver and the GL is loaded.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return 1;
    Bench bench;
    g_pBench = &bench;
    // The buffers the game's window asks for (the port draws straight into
    // a window that has them).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    bench.window = SDL_CreateWindow("d3d8 bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!bench.window)
        return 1;
    bench.portWindow.m_pSdlWindow = bench.window;
    if (!bench.port.Create(&bench.portWindow) || !bench.gl.Create(bench.window))
        return 1;

    // The position in this list is the scene number that both Frame methods switch on, so the
    // order must not change on its own.
    const char* const names[] = {"SmallDraws", "BigDraws", "FullScreenFill"};
    for (int scene = 0; scene < 3; ++scene) {
        // Each scene registers a port case and a baseline case under the same prefix, with equal
        // warm-up and minimum times, so that the two are measured under the same terms.
        benchmark::RegisterBenchmark((std::string(names[scene]) + "/port").c_str(), &PortFrames, scene)
            ->Unit(benchmark::kMillisecond)
            ->MinWarmUpTime(0.5)
            ->MinTime(1.5);
        benchmark::RegisterBenchmark((std::string(names[scene]) + "/baseline").c_str(), &GlFrames, scene)
            ->Unit(benchmark::kMillisecond)
            ->MinWarmUpTime(0.5)
            ->MinTime(1.5);
    }
    const int result = tavobench::RunWithBaselines(argc, argv);
    // Both scenes go before the window they draw to, and SDL's video goes last.
    bench.gl.Release();
    bench.port.Release();
    SDL_DestroyWindow(bench.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return result;
}
