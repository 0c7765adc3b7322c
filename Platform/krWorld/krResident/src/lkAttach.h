// lkAttach: the link part that knows the parent, the attach point and the
// attach kind, and computes the frame the resident hangs from.
#pragma once
#include <cstdint>

#include "krResident/src/lkLink.h"

class lkAttach : public lkLink {
public:
    lkAttach() = default;
    ~lkAttach() override;

    // No binary form: writes one 32-bit 0 / reads one 32-bit value, answers
    // false.
    bool Write(krStream& stream) override;
    bool Read(krStream& stream) override;
    // "0", the parent's name in double quotes, the attach point and the
    // attach kind.
    void WriteTxt(krString& text) override;
    // Reads the form above; the parent is not told (the movable resident's
    // reader adds itself to its parent).
    bool ReadTxt(const krString& text, int& position) override;

    void SetParent(const rsResidentID& parent, const rsResidentID& child) override;
    void SetParentAt(const rsResidentID& parent, std::int32_t attachPoint, const rsResidentID& child) override;
    void Detach(const rsResidentID& child) override;
    rsResidentID& GetParent(rsResidentID& out) override;
    void GetParentAt(rsResidentID& parent, std::int32_t& attachPoint) override;
    void SetAttachKind(std::int32_t kind) override;
    std::int32_t GetAttachKind() override;

    // The matrix the resident hangs from, by attach kind: the parent's attach
    // matrix (0), a translation to its attach position (1), or its attach
    // matrix with unit-length axes (2). The identity when the parent no
    // longer resolves, is no 3-D resident, or the kind is unknown.
    virtual kmMatrix& GetParentFrame(kmMatrix& out);

protected:
    rsResidentID m_Parent;
    std::int32_t m_AttachPoint = 0;
    std::int32_t m_AttachKind = 0;
};
