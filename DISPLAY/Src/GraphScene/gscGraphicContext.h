// The graphic context of one view: camera, viewport, matrix stack, cursor
// and the pick ray through it, the camera distance that chooses detail
// levels, texture and render-state overrides, the shadows switch and the
// view-changed flag. Handed to every transform, draw and pick pass.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"
#include "graph/kgCameraCtrl.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgTextureCtrl.h"
#include "graph/kgViewPortCtrl.h"
#include "math/kmMatrixStack.h"

class kgEngineDx8;

struct gscViewDesc {
    float m_Fov = 1.0821041f;
    float m_Aspect = 800.0f / 600.0f;
    float m_Near = 1.0f;
    float m_Far = 2000.0f;
    float m_X = 0.0f;
    float m_Y = 0.0f;
    float m_Height = 600.0f; // height before width
    float m_Width = 800.0f;
    float m_MinZ = 0.0f;
    float m_MaxZ = 1.0f;
    kgEngineDx8* m_pEngine = nullptr;
};

struct gscPickRay {
    float m_Origin[3] = {0.0f, 0.0f, 0.0f};
    float m_Direction[3] = {0.0f, 0.0f, 0.0f}; // not normalised
};

class gscGraphicContext {
public:
    explicit gscGraphicContext(const gscViewDesc& desc);
    ~gscGraphicContext();
    gscGraphicContext(const gscGraphicContext&) = delete;
    gscGraphicContext& operator=(const gscGraphicContext&) = delete;

    // Matrix stack to identity; the camera becomes current (its matrices
    // are rebuilt).
    void BeginFrame();
    // The world ray through the view pixel (x, y), relative to the view's
    // top-left corner.
    gscPickRay GetPickRay(std::int32_t x, std::int32_t y) const;

    bool m_bViewChanged = true;
    float m_CameraDistance = 0.0f;
    float m_PickedPoint[3] = {0.0f, 0.0f, 0.0f};
    bool m_bPicked = false;
    std::int32_t m_CursorX = 0;
    std::int32_t m_CursorY = 0;
    kgViewportID m_Viewport;
    // The engine the view draws with (the description's): the elements
    // record their draw calls through it.
    kgEngineDx8* m_pEngine = nullptr;
    bool m_bTextureOverride = false;
    kgTextureID m_OverrideTexture;
    bool m_bRenderStateOverride = false;
    kgRenderStateID m_OverrideState;
    std::vector<kgTextureID, krMemSTLAllocator<kgTextureID>> m_SavedTextures;
    std::vector<kgRenderStateID, krMemSTLAllocator<kgRenderStateID>> m_SavedStates;
    bool m_bShadows = true;
    kmMatrixStack* m_pMatrixStack = nullptr;
    kgCameraID m_Camera;
};
