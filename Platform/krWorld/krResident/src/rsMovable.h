// rsMovable: the resident with a real place in the 3-D tree. It owns one link
// (lkMatrix unless its text form names another class), to which it forwards
// every parent and transform operation, and keeps the handles of its
// children in the order they were attached. The example residents (camera,
// light, item, billboard, particle emitter, actors) derive from it and add
// drawing and attach points.
//
// A new movable resident hangs under the root, which does not list it.
// Before destruction it detaches itself from its parent and hands its
// children to the root (Unregister); destroying it never destroys them.
#pragma once
#include <cstdint>

#include "krResident/src/rsResident3DTree.h"

class lkLink;

class rsMovable : public rs3DTree {
public:
    static constexpr std::int32_t kClassID = 5;

    rsMovable();
    ~rsMovable() override;

    std::int32_t GetClassID() const override { return kClassID; }
    const char* GetClassName() const override { return "rsMovable"; }
    rsResident* CreateInstance() const override;
    // Detaches from the parent, hangs every child that still resolves under
    // the root, then drops the name and the selection entry.
    bool Unregister() override;
    bool DoInstruction(const krStringList& words) override;
    void ClearInstruction(krStringList& words) override;
    bool Write(krStream& stream) override;
    bool Read(krStream& stream) override;
    // "0", the link's class id and the link's own text form.
    void WriteTxt(krString& text) override;
    // Reads the form above; refuses another version, a missing or unknown
    // link class id, or a link form the link refuses.
    bool ReadTxt(const krString& text, int& position) override;
    bool IsMovable() const override;
    bool HasLink() const override;

    // Drawing: the wire unit box at the world matrix, then Draw.
    void DrawDebug() override;

    void SetParent(const rsResidentID& parent) override;
    rsResidentID& GetParent(rsResidentID& out) override;
    void AddChild(const rsResidentID& child) override;
    void RemoveChild(const rsResidentID& child) override;
    const rsResidentIDList& GetChildren() override;

    void SetPosition(const kmVector3& position) override;
    void SetScale(const kmVector3& scale) override;
    void SetHeading(float angle) override;
    void SetPitch(float angle) override;
    void SetRoll(float angle) override;
    void SetOrientFrontUp(const kmVector3& front, const kmVector3& up) override;
    void SetOrientFrontRight(const kmVector3& front, const kmVector3& right) override;
    void SetOrientUpFront(const kmVector3& up, const kmVector3& front) override;
    void SetMatrix(const kmMatrix& matrix) override;
    void UpdateMatrix() override;
    kmVector3& GetPosition(kmVector3& out) override;
    kmVector3& GetScale(kmVector3& out) override;
    float GetHeading() override;
    float GetPitch() override;
    float GetRoll() override;
    kmVector3& GetUp(kmVector3& out) override;
    kmVector3& GetFront(kmVector3& out) override;
    kmVector3& GetRight(kmVector3& out) override;
    kmMatrix& GetMatrix(kmMatrix& out) override;

    void SetWorldPosition(const kmVector3& position) override;
    void SetWorldScale(const kmVector3& scale) override;
    // World angles are not kept: the three setters do nothing and the three
    // getters answer 0.
    void SetWorldHeading(float angle) override;
    void SetWorldPitch(float angle) override;
    void SetWorldRoll(float angle) override;
    void SetWorldOrientUpFront(const kmVector3& up, const kmVector3& front) override;
    void SetWorldMatrix(const kmMatrix& matrix) override;
    void UpdateWorldMatrix() override;
    kmVector3& GetWorldPosition(kmVector3& out) override;
    kmVector3& GetWorldScale(kmVector3& out) override;
    float GetWorldHeading() override;
    float GetWorldPitch() override;
    float GetWorldRoll() override;
    kmVector3& GetWorldUp(kmVector3& out) override;
    kmVector3& GetWorldFront(kmVector3& out) override;
    kmVector3& GetWorldRight(kmVector3& out) override;
    kmMatrix& GetWorldMatrix(kmMatrix& out) override;

    void SetParentAt(const rsResidentID& parent, std::int32_t attachPoint) override;
    void GetParentAt(rsResidentID& parent, std::int32_t& attachPoint) override;

    // Operations of movable residents.
    virtual void SetAttachKind(std::int32_t kind);
    virtual std::int32_t GetAttachKind();
    virtual lkLink* GetLink();
    // The link that places the resident now (a camera following a target
    // answers its target link).
    virtual lkLink* GetActiveLink();
    // Replaces the link by a new one of the class id, keeping the local
    // values, the parent, the attach point and the attach kind. False
    // (reported) when no link class has the id; the link is then kept.
    virtual bool ChangeLink(std::int32_t linkClassID);
    virtual std::int32_t GetLinkClassID();
    virtual void SetWorldOrientFrontUp(const kmVector3& front, const kmVector3& up);
    virtual void SetWorldOrientFrontRight(const kmVector3& front, const kmVector3& right);

private:
    lkLink* m_pLink;
    rsResidentIDList m_Children;
};
