// rs3DTree: a resident of the 3-D scene tree. It adds drawing, a parent and
// children, local and world transforms and attach points (named places on
// a resident, such as an actor's bones, where children hang). Every
// operation has a neutral answer, so an rs3DTree is an inert resident at
// the origin: the world's root "World" is one. Movable residents give these
// operations their real work.
//
// Matrices follow the world's axis convention: row 0 is the right axis,
// row 1 minus the front axis, row 2 the up axis, row 3 the position; the
// neutral orientation has right (1, 0, 0), front (0, -1, 0), up (0, 0, 1).
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"
#include "krResident/src/rsResident.h"
#include "krResident/src/rsResidentID.h"
#include "math/kmMatrix.h"
#include "math/kmVector3.h"

using rsAttachPointList = std::vector<std::int32_t, krMemSTLAllocator<std::int32_t>>;

class rs3DTree : public rsResident {
public:
    static constexpr std::int32_t kClassID = 4;

    std::int32_t GetClassID() const override { return kClassID; }
    const char* GetClassName() const override { return "rs3DTree"; }
    rsResident* CreateInstance() const override;

    // Drawing.
    virtual void Draw();
    virtual void DrawHook();
    virtual void DrawDebug();
    virtual void DrawDebugShape();
    virtual bool DrawQuery();

    // Parent and children.
    virtual void SetParent(const rsResidentID& parent);
    virtual rsResidentID& GetParent(rsResidentID& out);
    virtual void AddChild(const rsResidentID& child);
    virtual void RemoveChild(const rsResidentID& child);
    virtual const rsResidentIDList& GetChildren();

    // Local transform.
    virtual void SetPosition(const kmVector3& position);
    virtual void SetScale(const kmVector3& scale);
    virtual void SetHeading(float angle);
    virtual void SetPitch(float angle);
    virtual void SetRoll(float angle);
    virtual void SetOrientFrontUp(const kmVector3& front, const kmVector3& up);
    virtual void SetOrientFrontRight(const kmVector3& front, const kmVector3& right);
    virtual void SetOrientUpFront(const kmVector3& up, const kmVector3& front);
    virtual void SetMatrix(const kmMatrix& matrix);
    virtual void UpdateMatrix();
    virtual kmVector3& GetPosition(kmVector3& out);
    virtual kmVector3& GetScale(kmVector3& out);
    virtual float GetHeading();
    virtual float GetPitch();
    virtual float GetRoll();
    virtual kmVector3& GetUp(kmVector3& out);
    virtual kmVector3& GetFront(kmVector3& out);
    virtual kmVector3& GetRight(kmVector3& out);
    virtual kmMatrix& GetMatrix(kmMatrix& out);

    // World transform.
    virtual void SetWorldPosition(const kmVector3& position);
    virtual void SetWorldScale(const kmVector3& scale);
    virtual void SetWorldHeading(float angle);
    virtual void SetWorldPitch(float angle);
    virtual void SetWorldRoll(float angle);
    virtual void SetWorldOrientUpFront(const kmVector3& up, const kmVector3& front);
    virtual void SetWorldMatrix(const kmMatrix& matrix);
    virtual void UpdateWorldMatrix();
    virtual kmVector3& GetWorldPosition(kmVector3& out);
    virtual kmVector3& GetWorldScale(kmVector3& out);
    virtual float GetWorldHeading();
    virtual float GetWorldPitch();
    virtual float GetWorldRoll();
    virtual kmVector3& GetWorldUp(kmVector3& out);
    virtual kmVector3& GetWorldFront(kmVector3& out);
    virtual kmVector3& GetWorldRight(kmVector3& out);
    virtual kmMatrix& GetWorldMatrix(kmMatrix& out);

    // Attach points.
    virtual void SetParentAt(const rsResidentID& parent, std::int32_t attachPoint);
    virtual void GetParentAt(rsResidentID& parent, std::int32_t& attachPoint);
    virtual void GetAttachPoints(rsAttachPointList& points);
    virtual void GetAttachPointNames(krStringList& names);
    virtual std::int32_t FindAttachPoint(const krString& name);
    virtual krString& GetAttachPointName(krString& out, std::int32_t attachPoint);
    virtual kmVector3& GetAttachPosition(kmVector3& out, std::int32_t attachPoint);
    virtual kmVector3& GetAttachScale(kmVector3& out, std::int32_t attachPoint);
    virtual float GetAttachHeading(std::int32_t attachPoint);
    virtual float GetAttachPitch(std::int32_t attachPoint);
    virtual float GetAttachRoll(std::int32_t attachPoint);
    virtual kmVector3& GetAttachUp(kmVector3& out, std::int32_t attachPoint);
    virtual kmVector3& GetAttachFront(kmVector3& out, std::int32_t attachPoint);
    virtual kmVector3& GetAttachRight(kmVector3& out, std::int32_t attachPoint);
    virtual kmMatrix& GetAttachMatrix(kmMatrix& out, std::int32_t attachPoint);
};
