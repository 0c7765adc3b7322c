// Links place a movable resident relative to its parent. A link records the
// parent, the parent's attach point it hangs on and how it follows that
// point (the attach kind), holds the resident's local transform and caches
// the local and world matrices. A movable resident owns exactly one link and
// forwards every parent and transform operation to it.
//
// lkLink is the interface with neutral answers; lkAttach adds the parent;
// lkMatrix is the concrete link. Links are no residents: they have no id and
// belong to their resident. New links of a class are made from the link
// prototypes (wdLinkPrototype).
#pragma once
#include <cstdint>

#include "core/krString.h"
#include "krResident/src/rsResidentID.h"
#include "math/kmMatrix.h"
#include "math/kmVector3.h"

class krStream;

class lkLink {
public:
    lkLink() = default;
    virtual ~lkLink();
    lkLink(const lkLink&) = delete;
    lkLink& operator=(const lkLink&) = delete;

    virtual bool Write(krStream& stream) = 0;
    virtual bool Read(krStream& stream) = 0;
    virtual void WriteTxt(krString& text) = 0;
    virtual bool ReadTxt(const krString& text, int& position) = 0;
    virtual std::int32_t GetClassID() const = 0;
    virtual const char* GetClassName() const = 0;
    // A new link of the same class with its defaults.
    virtual lkLink* CreateInstance() const = 0;

    // Parent. SetParent and SetParentAt tell the new parent of the child
    // (rs3DTree::AddChild) but not a previous parent: callers that move a
    // child call Detach first.
    virtual void SetParent(const rsResidentID& parent, const rsResidentID& child);
    virtual void SetParentAt(const rsResidentID& parent, std::int32_t attachPoint, const rsResidentID& child);
    virtual void Detach(const rsResidentID& child);
    virtual rsResidentID& GetParent(rsResidentID& out);
    virtual void GetParentAt(rsResidentID& parent, std::int32_t& attachPoint);
    // 0 follows the attach point's whole matrix, 1 only its position, 2 its
    // position and orientation without its scale.
    virtual void SetAttachKind(std::int32_t kind);
    virtual std::int32_t GetAttachKind();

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
    virtual void SetWorldOrientFrontUp(const kmVector3& front, const kmVector3& up);
    virtual void SetWorldOrientFrontRight(const kmVector3& front, const kmVector3& right);
    virtual void SetWorldOrientUpFront(const kmVector3& up, const kmVector3& front);
    virtual void SetWorldMatrix(const kmMatrix& matrix);
    virtual void UpdateWorldMatrix();
    virtual kmVector3& GetWorldPosition(kmVector3& out);
    virtual kmVector3& GetWorldScale(kmVector3& out);
    virtual kmVector3& GetWorldUp(kmVector3& out);
    virtual kmVector3& GetWorldFront(kmVector3& out);
    virtual kmVector3& GetWorldRight(kmVector3& out);
    virtual kmMatrix& GetWorldMatrix(kmMatrix& out);
};
