/*
 * Keeps the parent, attach point and attach kind of a link and turns them into the frame the child
 * hangs from. Setting or detaching a parent also updates the parent's child list, while reading
 * from text fills in only this side. The parent is held as an id and looked up when needed, so one
 * that no longer resolves yields the identity frame.
 */
#include "krResident/src/lkAttach.h"

#include "core/krErrorRegistry.h"
#include "core/krStream.h"
#include "krResident/src/rsResident.h"
#include "krResident/src/rsResident3DTree.h"
#include "krResident/src/wdNameCtrl.h"

namespace {

// Null both when the id resolves to nothing and when the resident is no rs3DTree, so callers need
// one test for the two cases.
rs3DTree* Resolve3D(const rsResidentID& handle) { return dynamic_cast<rs3DTree*>(handle.Get()); }

} // namespace

lkAttach::~lkAttach() = default;

bool lkAttach::Write(krStream& stream)
{
    const std::int32_t zero = 0;
    stream.Write(&zero, sizeof zero, 1);
    return false;
}

bool lkAttach::Read(krStream& stream)
{
    std::int32_t ignored = 0;
    stream.Read(&ignored, sizeof ignored, 1);
    return false;
}

void lkAttach::WriteTxt(krString& text)
{
    // The quotes are written even without a name registry, because ReadTxt looks for a pair before
    // the two numbers.
    text.AppendText("0 \"");
    if (g_pNameCtrl)
        text.Append(g_pNameCtrl->GetName(m_Parent));
    text.AppendText("\" ");
    text.AppendValue(m_AttachPoint, "%u");
    text.AppendChar(' ');
    text.AppendValue(m_AttachKind, "%u");
}

bool lkAttach::ReadTxt(const krString& text, int& position)
{
    std::int32_t version = -1;
    if (!krString::ReadInt(version, text, position) || version != 0 || text[position - 1] < '0' ||
        text[position - 1] > '9') {
        krREPORT(rsERR_BAD_DATA, "Bad data in lkAttach::ReadTxt");
        return false;
    }
    krString name;
    // Without a pair of quotes the name stays empty and the position stays.
    name.ReadQuoted(text, position);
    m_Parent = g_pNameCtrl ? g_pNameCtrl->FindByName(name) : rsResidentID();
    krString::ReadInt(m_AttachPoint, text, position);
    return krString::ReadInt(m_AttachKind, text, position);
}

void lkAttach::SetParent(const rsResidentID& parent, const rsResidentID& child)
{
    m_Parent = parent;
    // Plain attachment means point 0; the attach kind is kept. A parent that is no rs3DTree is
    // still recorded, though no child list changes.
    m_AttachPoint = 0;
    if (rs3DTree* tree = Resolve3D(m_Parent))
        tree->AddChild(child);
}

void lkAttach::SetParentAt(const rsResidentID& parent, std::int32_t attachPoint, const rsResidentID& child)
{
    m_Parent = parent;
    m_AttachPoint = attachPoint;
    if (rs3DTree* tree = Resolve3D(m_Parent))
        tree->AddChild(child);
}

void lkAttach::Detach(const rsResidentID& child)
{
    // The parent must be told before m_Parent is cleared, since the tree is found through it. The
    // attach kind survives and applies to the next parent.
    if (rs3DTree* tree = Resolve3D(m_Parent))
        tree->RemoveChild(child);
    m_Parent = rsResidentID();
    m_AttachPoint = 0;
}

rsResidentID& lkAttach::GetParent(rsResidentID& out) { return out = m_Parent; }

void lkAttach::GetParentAt(rsResidentID& parent, std::int32_t& attachPoint)
{
    parent = m_Parent;
    attachPoint = m_AttachPoint;
}

void lkAttach::SetAttachKind(std::int32_t kind) { m_AttachKind = kind; }

std::int32_t lkAttach::GetAttachKind() { return m_AttachKind; }

kmMatrix& lkAttach::GetParentFrame(kmMatrix& out)
{
    out.SetIdentity();
    rs3DTree* parent = Resolve3D(m_Parent);
    if (!parent)
        return out;
    switch (m_AttachKind) {
    case 0: parent->GetAttachMatrix(out, m_AttachPoint); break;
    case 1: {
        kmVector3 position;
        parent->GetAttachPosition(position, m_AttachPoint);
        out.SetTranslation(position);
        break;
    }
    case 2: {
        parent->GetAttachMatrix(out, m_AttachPoint);
        // Unit-length axes: the parent's turn without its size. An axis of
        // length 0 is left as it is.
        for (int row = 0; row < 3; ++row) {
            // A row (0, 2, 0) has length 2 and becomes (0, 1, 0). Row 3, the position, is not
            // touched.
            const float length = kmVector3(out.m[row][0], out.m[row][1], out.m[row][2]).Length();
            if (length > 0.0f)
                for (int column = 0; column < 3; ++column)
                    out.m[row][column] /= length;
        }
        break;
    }
    default:
        // Unknown kinds hang from the world's origin.
        break;
    }
    return out;
}
