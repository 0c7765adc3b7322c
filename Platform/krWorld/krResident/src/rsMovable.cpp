/*
 * Forwards parent and transform calls to one link object, while the child handles are kept here. A
 * parent relation is therefore recorded in two places, the child's link and the parent's child
 * list, and code that changes one must keep the other in step. ReadTxt is the involved path: it
 * swaps the link through ChangeLink, lets the new link parse its own form and then updates the
 * child lists of both parents. Unregister has to come before destruction, because the destructor
 * only frees the link.
 */
#include "krResident/src/rsMovable.h"

#include "core/krMem.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgPrimitiveBatcher.h"
#include "krResident/src/lkMatrix.h"
#include "krResident/src/wdLinkPrototype.h"

namespace {

// Looks the id up at every call. dynamic_cast passes a null pointer through as null, so a resident
// that is gone and one that is no rs3DTree give the same answer, and callers need a single test.
rs3DTree* ResolveMovable3D(const rsResidentID& handle) { return dynamic_cast<rs3DTree*>(handle.Get()); }

// The engine's built-in material that debug shapes are drawn with.
constexpr int kDebugMaterial = 3;

} // namespace

// The forwarding methods use m_pLink without testing it, so a link must be in place for the
// object's whole life. ChangeLink keeps this rule by swapping only once a replacement exists.
rsMovable::rsMovable() : m_pLink(krNEW(krMEM_SLOT_DEFAULT, lkMatrix)) {}

rsMovable::~rsMovable() { krDELETE(m_pLink); }

rsResident* rsMovable::CreateInstance() const { return krNEW(krMEM_SLOT_DEFAULT, rsMovable); }

bool rsMovable::Unregister()
{
    const rsResidentID self(GetID());
    // The link is handed its owner's handle here, as in SetParent and SetParentAt, so the handle
    // is built from the id first.
    m_pLink->Detach(self);
    // The children keep their local values, now relative to the root.
    for (const rsResidentID& child : m_Children)
        if (rs3DTree* tree = ResolveMovable3D(child))
            tree->SetParent(rsResidentID());
    // The base step drops the name and the selection entry, and its answer is passed on to the
    // caller unchanged.
    return rs3DTree::Unregister();
}

bool rsMovable::DoInstruction(const krStringList&) { return false; }

void rsMovable::ClearInstruction(krStringList& words) { words.clear(); }

bool rsMovable::Write(krStream&) { return false; }

bool rsMovable::Read(krStream&) { return false; }

// The class id has to precede the link's own text, because ReadTxt must create a link of that
// class before anything can parse the rest. A link of class id 7 gives "0 7 " followed by the
// link's form.
void rsMovable::WriteTxt(krString& text)
{
    WriteTxtVersion(text);
    text.AppendValue(m_pLink->GetClassID(), "%u");
    text.AppendChar(' ');
    m_pLink->WriteTxt(text);
}

bool rsMovable::ReadTxt(const krString& text, int& position)
{
    if (!ReadTxtVersion(text, position, "rsMovable"))
        return false;
    std::int32_t linkClassID = 0;
    if (!krString::ReadInt(linkClassID, text, position))
        return false;
    // A fresh link is made even when the id read equals the current link's. From here on m_pLink
    // is the new object, still holding the parent that ChangeLink carried over.
    if (!ChangeLink(linkClassID))
        return false;
    const rsResidentID self(GetID());
    rsResidentID oldParent;
    // Taken after ChangeLink and before the link reads its text, which may name another parent.
    // Later than this, the old parent could no longer be found.
    m_pLink->GetParent(oldParent);
    const bool read = m_pLink->ReadTxt(text, position);
    // The link names its parent without telling it: leave the old parent's
    // children and join the new parent's.
    rsResidentID newParent;
    m_pLink->GetParent(newParent);
    // With an unchanged parent the removal is skipped, so the resident keeps its place in that
    // parent's order. Moving from A to B takes it out of A's list and adds it to B's.
    if (!(newParent == oldParent))
        if (rs3DTree* tree = ResolveMovable3D(oldParent))
            tree->RemoveChild(self);
    // This also runs for an unchanged parent, where a movable parent's AddUnique finds the handle
    // present and adds nothing. A parent that does not resolve is passed over.
    if (rs3DTree* tree = ResolveMovable3D(newParent))
        tree->AddChild(self);
    // The link's answer is held back until here, so the child lists are brought up to date even
    // when the link refused its text.
    return read;
}

bool rsMovable::IsMovable() const { return true; }

bool rsMovable::HasLink() const { return true; }

void rsMovable::DrawDebug()
{
    if (g_pEngineDx8) {
        kmMatrix world;
        GetWorldMatrix(world);
        // DrawWireBox takes no placement, so the world matrix and the material must be set before
        // it is called.
        g_pEngineDx8->SetWorldMatrix(world);
        g_pEngineDx8->GetDefaultMaterial(kDebugMaterial).Use();
        if (kgPrimitiveBatcher* batcher = g_pEngineDx8->GetPrimitiveBatcher())
            batcher->DrawWireBox();
    }
    // Runs without an engine too. Draw is virtual, so a derived class's drawing follows the box.
    Draw();
}

void rsMovable::SetParent(const rsResidentID& parent) { m_pLink->SetParent(parent, rsResidentID(GetID())); }
rsResidentID& rsMovable::GetParent(rsResidentID& out) { return m_pLink->GetParent(out); }
// Adding a handle that is already listed changes nothing, so a child appears once and keeps its
// first position.
void rsMovable::AddChild(const rsResidentID& child) { m_Children.AddUnique(child); }
void rsMovable::RemoveChild(const rsResidentID& child) { m_Children.Remove(child); }
// Hands out the live list and not a copy: later AddChild and RemoveChild calls show through the
// reference.
const rsResidentIDList& rsMovable::GetChildren() { return m_Children; }

// No transform value is cached in this class. Whatever replaces the link must therefore copy the
// values across, as ChangeLink does.
void rsMovable::SetPosition(const kmVector3& position) { m_pLink->SetPosition(position); }
void rsMovable::SetScale(const kmVector3& scale) { m_pLink->SetScale(scale); }
void rsMovable::SetHeading(float angle) { m_pLink->SetHeading(angle); }
void rsMovable::SetPitch(float angle) { m_pLink->SetPitch(angle); }
void rsMovable::SetRoll(float angle) { m_pLink->SetRoll(angle); }
void rsMovable::SetOrientFrontUp(const kmVector3& front, const kmVector3& up) { m_pLink->SetOrientFrontUp(front, up); }
void rsMovable::SetOrientFrontRight(const kmVector3& front, const kmVector3& right)
{
    m_pLink->SetOrientFrontRight(front, right);
}
void rsMovable::SetOrientUpFront(const kmVector3& up, const kmVector3& front) { m_pLink->SetOrientUpFront(up, front); }
void rsMovable::SetMatrix(const kmMatrix& matrix) { m_pLink->SetMatrix(matrix); }
void rsMovable::UpdateMatrix() { m_pLink->UpdateMatrix(); }
kmVector3& rsMovable::GetPosition(kmVector3& out) { return m_pLink->GetPosition(out); }
kmVector3& rsMovable::GetScale(kmVector3& out) { return m_pLink->GetScale(out); }
float rsMovable::GetHeading() { return m_pLink->GetHeading(); }
float rsMovable::GetPitch() { return m_pLink->GetPitch(); }
float rsMovable::GetRoll() { return m_pLink->GetRoll(); }
kmVector3& rsMovable::GetUp(kmVector3& out) { return m_pLink->GetUp(out); }
kmVector3& rsMovable::GetFront(kmVector3& out) { return m_pLink->GetFront(out); }
kmVector3& rsMovable::GetRight(kmVector3& out) { return m_pLink->GetRight(out); }
kmMatrix& rsMovable::GetMatrix(kmMatrix& out) { return m_pLink->GetMatrix(out); }

void rsMovable::SetWorldPosition(const kmVector3& position) { m_pLink->SetWorldPosition(position); }
void rsMovable::SetWorldScale(const kmVector3& scale) { m_pLink->SetWorldScale(scale); }
// Not even the link hears of these angles. To turn a resident in world space, use the
// SetWorldOrient methods or SetWorldMatrix, which do reach it.
void rsMovable::SetWorldHeading(float) {}
void rsMovable::SetWorldPitch(float) {}
void rsMovable::SetWorldRoll(float) {}
void rsMovable::SetWorldOrientUpFront(const kmVector3& up, const kmVector3& front)
{
    m_pLink->SetWorldOrientUpFront(up, front);
}
void rsMovable::SetWorldMatrix(const kmMatrix& matrix) { m_pLink->SetWorldMatrix(matrix); }
void rsMovable::UpdateWorldMatrix() { m_pLink->UpdateWorldMatrix(); }
kmVector3& rsMovable::GetWorldPosition(kmVector3& out) { return m_pLink->GetWorldPosition(out); }
kmVector3& rsMovable::GetWorldScale(kmVector3& out) { return m_pLink->GetWorldScale(out); }
float rsMovable::GetWorldHeading() { return 0.0f; }
float rsMovable::GetWorldPitch() { return 0.0f; }
float rsMovable::GetWorldRoll() { return 0.0f; }
kmVector3& rsMovable::GetWorldUp(kmVector3& out) { return m_pLink->GetWorldUp(out); }
kmVector3& rsMovable::GetWorldFront(kmVector3& out) { return m_pLink->GetWorldFront(out); }
kmVector3& rsMovable::GetWorldRight(kmVector3& out) { return m_pLink->GetWorldRight(out); }
kmMatrix& rsMovable::GetWorldMatrix(kmMatrix& out) { return m_pLink->GetWorldMatrix(out); }

void rsMovable::SetParentAt(const rsResidentID& parent, std::int32_t attachPoint)
{
    m_pLink->SetParentAt(parent, attachPoint, rsResidentID(GetID()));
}

void rsMovable::GetParentAt(rsResidentID& parent, std::int32_t& attachPoint)
{
    m_pLink->GetParentAt(parent, attachPoint);
}

void rsMovable::SetAttachKind(std::int32_t kind) { m_pLink->SetAttachKind(kind); }
std::int32_t rsMovable::GetAttachKind() { return m_pLink->GetAttachKind(); }
// The pointer stays owned by this object and goes stale at the next ChangeLink, and so also at a
// ReadTxt that gets as far as swapping the link.
lkLink* rsMovable::GetLink() { return m_pLink; }
lkLink* rsMovable::GetActiveLink() { return m_pLink; }
std::int32_t rsMovable::GetLinkClassID() { return m_pLink->GetClassID(); }

// Builds the replacement completely before giving up the old link: create, copy the local values,
// move the attachment, then delete. An unknown id is caught before the old link is touched.
bool rsMovable::ChangeLink(std::int32_t linkClassID)
{
    lkLink* link = wdLinkPrototype::CreateLink(linkClassID);
    if (!link) {
        krREPORT(rsERR_BAD_DATA, "rsMovable::ChangeLink: no link class %d", linkClassID);
        return false;
    }
    kmVector3 v;
    // Each getter fills v and returns a reference to it, which the setter uses before v is filled
    // again for the scale.
    link->SetPosition(m_pLink->GetPosition(v));
    link->SetScale(m_pLink->GetScale(v));
    // The orientation travels as three angles, not as axes or a matrix.
    link->SetHeading(m_pLink->GetHeading());
    link->SetPitch(m_pLink->GetPitch());
    link->SetRoll(m_pLink->GetRoll());
    rsResidentID parent;
    std::int32_t attachPoint = 0;
    // Parent and attach point are saved before Detach, while the old link is still attached.
    m_pLink->GetParentAt(parent, attachPoint);
    const rsResidentID self(GetID());
    // The old link lets go before the new one attaches. A parent lists a child once, so in the
    // reverse order a removal by the old link would take out the entry that the new link relies
    // on.
    m_pLink->Detach(self);
    link->SetParentAt(parent, attachPoint, self);
    link->SetAttachKind(m_pLink->GetAttachKind());
    // The old link is read up to the line above, so the delete cannot move earlier. m_pLink is
    // replaced straight after it, before another method can use the dead pointer.
    krDELETE(m_pLink);
    m_pLink = link;
    return true;
}

void rsMovable::SetWorldOrientFrontUp(const kmVector3& front, const kmVector3& up)
{
    m_pLink->SetWorldOrientFrontUp(front, up);
}

void rsMovable::SetWorldOrientFrontRight(const kmVector3& front, const kmVector3& right)
{
    m_pLink->SetWorldOrientFrontRight(front, right);
}
