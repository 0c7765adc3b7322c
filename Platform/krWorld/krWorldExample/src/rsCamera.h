// rsCamera: a camera in the world. A movable resident that carries lens
// values (field of view, aspect ratio, near and far planes), a vector, four
// option flags (the third: follow a target, the fourth: place the camera in
// the target's frame) and an optional target link whose parent is the
// resident the camera is aimed at. Every camera enters the camera
// controller's list when it receives its id and leaves it when it is
// unregistered. It has no commands; its text form is its whole state.
#pragma once
#include <cstdint>

#include "krResident/src/rsMovable.h"

class rsCamera : public rsMovable {
public:
    static constexpr std::int32_t kClassID = 7;

    // Default lens, vector (0, 0, 1), no target, placed at (0, 10, 0).
    rsCamera();
    // Destroys the target link.
    ~rsCamera() override;

    std::int32_t GetClassID() const override { return kClassID; }
    const char* GetClassName() const override { return "rsCamera"; }
    rsResident* CreateInstance() const override;
    // Stores the id, then enters the camera controller's list.
    void SetID(std::int32_t id) override;
    // Leaves the camera controller's list, then unregisters as every movable
    // resident does.
    bool Unregister() override;
    // No binary form: one 32-bit 0 written / one 32-bit value read, false.
    bool Write(krStream& stream) override;
    bool Read(krStream& stream) override;
    void WriteTxt(krString& text) override;
    bool ReadTxt(const krString& text, int& position) override;
    // The target link while flags 3 and 4 are set, else the own link.
    lkLink* GetActiveLink() override;
    // The target link while flag 3 is set, else null.
    virtual lkLink* GetTarget();

    float m_FieldOfView;
    float m_AspectRatio = 1.3333334f;
    float m_NearPlane = 1.0f;
    float m_FarPlane = 1000.0f;
    kmVector3 m_Vector{0.0f, 0.0f, 1.0f};
    bool m_Flag1 = false;
    bool m_Flag2 = false;
    bool m_Targeting = false;   // flag 3
    bool m_TargetFrame = false; // flag 4

private:
    lkLink* m_pTargetLink = nullptr;
};
