// A device for the graphics tests: forwards every call to the real device
// and logs the state, texture, transform, material, light, viewport and draw
// calls (name and first argument), so a test can see what a replay sent.
// Generated from the port's device interface; owned by the test (its
// reference count is not forwarded).
#pragma once
#include <string>
#include <vector>

#include "Port/d3d8/D3D8.h"

namespace kgTestDevice {
using namespace port;

// Wraps the real device so a test can read back what the engine sent. A logging call writes its
// entry before it forwards, so an entry shows that the call was made, not that it succeeded, and
// m_Calls keeps the order of issue. Draws also add to m_Primitives, which gives a total that does
// not depend on how the triangles were batched. Results, state and created resources come from the
// real device. Nothing here empties the log or the total, so a test that looks at one frame must
// clear both members itself.
class kgRecordingDevice final : public port::IDirect3DDevice8 {
public:
    // What m_Arg holds depends on the call: a state or primitive type, a stage, an index, a count,
    // a vertex format, or the address of the structure or buffer passed. Values set along with it
    // are not kept.
    struct Call {
        std::string m_Name;
        unsigned long m_Arg;
    };

    // Takes no reference and makes no null check: the real device must exist before the first
    // forwarded call and outlive this wrapper.
    explicit kgRecordingDevice(port::IDirect3DDevice8* real) : m_pReal(real) {}
    port::IDirect3DDevice8* Real() const { return m_pReal; }

    // Public so that a test can walk it for order, or clear it between two replays.
    std::vector<Call> m_Calls;
    // Primitives of every draw, however the engine grouped them into calls.
    std::uint64_t m_Primitives = 0;
    // Compares whole names, so "DrawPrimitive" does not also count "DrawIndexedPrimitive" entries.
    // An empty log gives 0.
    std::size_t Count(const char* name) const
    {
        std::size_t n = 0;
        for (const Call& c : m_Calls)
            n += c.m_Name == name;
        return n;
    }
    // Narrows the count to one first argument. With SetTexture logged for stages 0, 1 and 0,
    // Count("SetTexture", 0) is 2 while Count("SetTexture") is 3.
    std::size_t Count(const char* name, unsigned long arg) const
    {
        std::size_t n = 0;
        for (const Call& c : m_Calls)
            n += c.m_Name == name && c.m_Arg == arg;
        return n;
    }

    // The answer is the real device's, so calls made through an interface obtained here do not
    // pass through the log.
    port::HRESULT QueryInterface(port::REFIID riid, void** object) override
    {
        return m_pReal->QueryInterface(riid, object);
    }
    // Both counts are a constant 1: a holder that releases the device destroys neither this object
    // nor the real one, and code that releases until the count reaches 0 would never finish.
    port::ULONG AddRef() override { return 1; }
    port::ULONG Release() override { return 1; }

    HRESULT TestCooperativeLevel() override { return m_pReal->TestCooperativeLevel(); }

    UINT GetAvailableTextureMem() override { return m_pReal->GetAvailableTextureMem(); }

    HRESULT GetDirect3D(IDirect3D8** d3d) override { return m_pReal->GetDirect3D(d3d); }

    HRESULT GetDeviceCaps(D3DCAPS8* caps) override { return m_pReal->GetDeviceCaps(caps); }

    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override { return m_pReal->GetDisplayMode(mode); }

    // Reset leaves m_Calls and m_Primitives as they are, so counts run on across it.
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override { return m_pReal->Reset(params); }

    HRESULT Present(const RECT* source, const RECT* dest, HWND overrideWindow, const RGNDATA* dirty) override
    {
        return m_pReal->Present(source, dest, overrideWindow, dirty);
    }

    HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) override
    {
        return m_pReal->GetBackBuffer(index, type, surface);
    }

    // Resources come straight from the real device, unwrapped. That is why the setters further
    // down can hand texture and buffer pointers on unchanged.
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override
    {
        return m_pReal->CreateTexture(width, height, levels, usage, format, pool, texture);
    }

    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** buffer) override
    {
        return m_pReal->CreateVertexBuffer(length, usage, fvf, pool, buffer);
    }

    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** buffer) override
    {
        return m_pReal->CreateIndexBuffer(length, usage, format, pool, buffer);
    }

    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      IDirect3DSurface8** surface) override
    {
        return m_pReal->CreateDepthStencilSurface(width, height, format, multiSample, surface);
    }

    HRESULT CopyRects(IDirect3DSurface8* source, const RECT* rects, UINT count, IDirect3DSurface8* dest,
                      const POINT* points) override
    {
        return m_pReal->CopyRects(source, rects, count, dest, points);
    }

    HRESULT SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depthStencil) override
    {
        return m_pReal->SetRenderTarget(target, depthStencil);
    }

    HRESULT GetRenderTarget(IDirect3DSurface8** target) override { return m_pReal->GetRenderTarget(target); }

    HRESULT GetDepthStencilSurface(IDirect3DSurface8** depthStencil) override
    {
        return m_pReal->GetDepthStencilSurface(depthStencil);
    }

    // Scene limits and Present leave no entry, so the log does not show where one frame ends and
    // the next begins.
    HRESULT BeginScene() override { return m_pReal->BeginScene(); }

    HRESULT EndScene() override { return m_pReal->EndScene(); }

    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override
    {
        // The argument is the number of rectangles. The flags are not kept, so a colour clear and
        // a depth clear look alike in the log.
        Log("Clear", count);
        return m_pReal->Clear(count, rects, flags, color, z, stencil);
    }

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override
    {
        // Records which matrix slot was set, not the matrix. GetTransform still reads the contents
        // back from the real device.
        Log("SetTransform", state);
        return m_pReal->SetTransform(state, matrix);
    }

    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override
    {
        return m_pReal->GetTransform(state, matrix);
    }

    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override
    {
        // A pointer argument picks the T* overload of Log, so the entry holds the structure's
        // address. Two different viewports built in the same variable give equal entries.
        Log("SetViewport", viewport);
        return m_pReal->SetViewport(viewport);
    }

    HRESULT GetViewport(D3DVIEWPORT8* viewport) override { return m_pReal->GetViewport(viewport); }

    HRESULT SetMaterial(const D3DMATERIAL8* material) override
    {
        // This too is an address, which tells material objects apart but not their colours.
        Log("SetMaterial", material);
        return m_pReal->SetMaterial(material);
    }

    HRESULT GetMaterial(D3DMATERIAL8* material) override { return m_pReal->GetMaterial(material); }

    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override
    {
        Log("SetLight", index);
        return m_pReal->SetLight(index, light);
    }

    HRESULT GetLight(DWORD index, D3DLIGHT8* light) override { return m_pReal->GetLight(index, light); }

    HRESULT LightEnable(DWORD index, BOOL enable) override
    {
        // Switching a light on and switching it off give the same entry, since only the index is
        // kept.
        Log("LightEnable", index);
        return m_pReal->LightEnable(index, enable);
    }

    HRESULT GetLightEnable(DWORD index, BOOL* enable) override { return m_pReal->GetLightEnable(index, enable); }

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        // Counting one state tells how often it was sent, whatever the values, which is enough to
        // see whether a repeated state was sent again.
        Log("SetRenderState", state);
        return m_pReal->SetRenderState(state, value);
    }

    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override
    {
        return m_pReal->GetRenderState(state, value);
    }

    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override
    {
        // Binding a texture and unbinding with null both count for the stage.
        Log("SetTexture", stage);
        return m_pReal->SetTexture(stage, texture);
    }

    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) override
    {
        return m_pReal->GetTexture(stage, texture);
    }

    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override
    {
        // The argument is the stage, not the state type: Count("SetTextureStageState", 0) adds up
        // every type set on stage 0.
        Log("SetTextureStageState", stage);
        return m_pReal->SetTextureStageState(stage, type, value);
    }

    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override
    {
        return m_pReal->GetTextureStageState(stage, type, value);
    }

    HRESULT SetVertexShader(DWORD fvf) override
    {
        Log("SetVertexShader", fvf);
        return m_pReal->SetVertexShader(fvf);
    }

    HRESULT GetVertexShader(DWORD* fvf) override { return m_pReal->GetVertexShader(fvf); }

    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override
    {
        // Holds the stream number; neither the buffer nor the stride can be read from the log.
        Log("SetStreamSource", stream);
        return m_pReal->SetStreamSource(stream, buffer, stride);
    }

    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer, UINT* stride) override
    {
        return m_pReal->GetStreamSource(stream, buffer, stride);
    }

    HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) override
    {
        // Unlike SetStreamSource, this keeps the buffer's address, so switches between index
        // buffers can be told apart. The base vertex index is not kept.
        Log("SetIndices", buffer);
        return m_pReal->SetIndices(buffer, baseVertexIndex);
    }

    HRESULT GetIndices(IDirect3DIndexBuffer8** buffer, UINT* baseVertexIndex) override
    {
        return m_pReal->GetIndices(buffer, baseVertexIndex);
    }

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override
    {
        // Counts primitives, not vertices or calls: a four-point fan adds 2 here but makes one log
        // entry.
        m_Primitives += primitiveCount;
        Log("DrawPrimitive", type);
        return m_pReal->DrawPrimitive(type, startVertex, primitiveCount);
    }

    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                 UINT primitiveCount) override
    {
        // Adds to the same total as the other draws, so 12 triangles count as 12 whether they are
        // sent in one call or in several.
        m_Primitives += primitiveCount;
        Log("DrawIndexedPrimitive", type);
        return m_pReal->DrawIndexedPrimitive(type, minIndex, numVertices, startIndex, primitiveCount);
    }

    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override
    {
        // Draws from caller memory belong to the total as well, so m_Primitives stays comparable
        // when geometry moves between buffers and user pointers.
        m_Primitives += primitiveCount;
        return m_pReal->DrawPrimitiveUP(type, primitiveCount, vertices, stride);
    }

    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT primitiveCount,
                                   const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                   UINT stride) override
    {
        m_Primitives += primitiveCount;
        return m_pReal->DrawIndexedPrimitiveUP(type, minIndex, numVertices, primitiveCount, indices, indexFormat,
                                               vertices, stride);
    }

private:
    // Serves integers and enumerations. For a pointer both templates match, and overload
    // resolution prefers the more specialised T* one.
    template <class T>
    void Log(const char* name, T arg)
    {
        m_Calls.push_back({name, static_cast<unsigned long>(arg)});
    }
    // A pointer needs reinterpret_cast, and unsigned long must be wide enough to hold it, or this
    // does not compile.
    template <class T>
    void Log(const char* name, T* arg)
    {
        m_Calls.push_back({name, reinterpret_cast<unsigned long>(arg)});
    }
    void Log(const char* name) { m_Calls.push_back({name, 0}); }

    // Borrowed, never released here.
    port::IDirect3DDevice8* m_pReal;
};

} // namespace kgTestDevice
using kgTestDevice::kgRecordingDevice;
