// Scene elements: the base of every object of the park display, with the
// per-frame passes (update, update of the visible, transform, draw, pick),
// the flags that switch an element off, the owner a pick reports and the
// two optional matrices; and the element trees: groups, detail-level
// elements and distance groups.
#pragma once
#include <cstdint>
#include <vector>

#include "APPLI/Src/TavoResident/trsResidentParts.h"
#include "core/krMemSTL.h"
#include "core/krString.h"
#include "math/kmMatrix.h"
#include "math/kmVector3.h"

class gscElement;
class gscGraphicContext;
class kmMatrixStack;

// What a pick pass appends: the owner of the element hit and the position
// of that element (the matrix-stack top's translation when it was found).
struct gscPickHit {
    gscElement* m_pOwner = nullptr;
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
};

using gscPickHits = std::vector<gscPickHit, krMemSTLAllocator<gscPickHit>>;
using gscElementList = std::vector<gscElement*, krMemSTLAllocator<gscElement*>>;

// A scene element is the park world's scene element of a resident.
class gscElement : public trsSceneElement {
public:
    gscElement();
    ~gscElement() override;
    gscElement(const gscElement&) = delete;
    gscElement& operator=(const gscElement&) = delete;

    virtual void SetOwner(gscElement* owner);
    virtual void Update(float dt);
    virtual void UpdateVisible(float dt);
    virtual void Transform(gscGraphicContext& context);
    virtual void Refresh();
    virtual void Draw(gscGraphicContext& context) = 0;
    virtual void Pick(gscGraphicContext& context, gscPickHits& hits) = 0;
    // The translation row of the world matrix (only asked of elements that
    // have one).
    virtual void GetPosition(kmVector3& out) const;
    // The element a resident's part is (the display made every scene
    // element the park world holds).
    static gscElement* Of(trsSceneElement* part) { return static_cast<gscElement*>(part); }
    static const gscElement* Of(const trsSceneElement* part) { return static_cast<const gscElement*>(part); }

    void SetMark(bool mark) override;
    // Nothing: only a show's graphics have team borders.
    void ShowTeam(std::int32_t elementIndex, std::int32_t team) override;

    // Each creates fresh matrices (a copy of the given one, or identity).
    void SetLocalMatrix(const kmMatrix* matrix);
    void SetWorldMatrix(const kmMatrix* matrix);

    gscElement* GetOwner() const { return m_pOwner; }

    krString m_Text;
    bool m_bEnabled = true;
    bool m_bVisible = true;
    bool m_bHasLocalMatrix = false;
    bool m_bHasWorldMatrix = false;
    bool m_bMark = false;
    gscElement* m_pOwner;
    kmMatrix* m_pLocalMatrix = nullptr;
    kmMatrix* m_pWorldMatrix = nullptr;

protected:
    void FreeMatrices();
};

// For its scope, the element's world matrix, when it has one, multiplied
// onto the context's matrix stack: what an element's children or levels are
// drawn and picked under.
class gscWorldMatrixScope {
public:
    gscWorldMatrixScope(const gscElement& element, gscGraphicContext& context);
    ~gscWorldMatrixScope();
    gscWorldMatrixScope(const gscWorldMatrixScope&) = delete;
    gscWorldMatrixScope& operator=(const gscWorldMatrixScope&) = delete;

private:
    kmMatrixStack* m_pStack = nullptr;
};

// An element with child elements (not owned), in the order of AddChild.
class gscGroupElement : public gscElement {
public:
    explicit gscGroupElement(std::size_t capacity = 0);
    ~gscGroupElement() override;

    void AddChild(gscElement* child);
    // Removes the first occurrence; an element that is not a child changes
    // nothing.
    void RemoveChild(gscElement* child);
    const gscElementList& GetChildren() const { return m_Children; }

    void SetOwner(gscElement* owner) override;
    void Update(float dt) override;
    void UpdateVisible(float dt) override;
    void Transform(gscGraphicContext& context) override;
    void Draw(gscGraphicContext& context) override;
    void Pick(gscGraphicContext& context, gscPickHits& hits) override;
    void SetMark(bool mark) override;

protected:
    gscElementList m_Children;
};

// A group that shows one child, the detail level chosen by the camera
// distance of the graphic context (levels nearest first).
class gscLODElement : public gscGroupElement {
public:
    explicit gscLODElement(std::size_t capacity = 0);
    ~gscLODElement() override;

    void AddLevel(gscElement* level, float threshold);
    void ChooseLevel(const gscGraphicContext& context);
    std::int8_t GetCurrentLevel() const { return m_CurrentLevel; }

    void Update(float dt) override;
    void UpdateVisible(float dt) override;
    void Transform(gscGraphicContext& context) override;
    void Draw(gscGraphicContext& context) override;
    void Pick(gscGraphicContext& context, gscPickHits& hits) override;

protected:
    std::vector<float, krMemSTLAllocator<float>> m_Thresholds;
    std::int8_t m_CurrentLevel = -1;
};

// A group that gives the context its distance from the camera, so every
// detail level below is chosen by this group's centre.
class gscDistanceGroupElement : public gscGroupElement {
public:
    explicit gscDistanceGroupElement(const kmVector3& centre);
    ~gscDistanceGroupElement() override;

    void UpdateCameraDistance(const gscGraphicContext& context);
    void Transform(gscGraphicContext& context) override;

    kmVector3 m_Centre;
    float m_CameraDistance = 0.0f;
};

// The process-wide factor that scales every detail-level threshold.
void gscSetLODFactor(float factor);
float gscGetLODFactor();
// The factor for a LOD-quality setting (0 HIGH 2.0, 1 MEDIUM 1.0, 2 LOW
// 0.5, 3 AUTO 1.0); false for a quality above 3.
bool gscLODFactorForQuality(std::int32_t quality, float& factor);
