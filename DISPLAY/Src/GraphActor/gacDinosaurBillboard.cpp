/*
 * Keeps two bars and an icon in step with one dinosaur. Update copies hit points and energy into
 * the bars, while Draw asks for the most urgent need and changes the icon before drawing it. All
 * three parts share one anchor and are told apart by their own offsets. The billboard owns the
 * parts but not the dinosaur, which may be null.
 */
#include "DISPLAY/Src/GraphActor/gacDinosaurBillboard.h"

#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "core/krMem.h"

// Indexed by need number, so the order must match the needs 0 to 3 that ShowNeed accepts.
const char* const g_NeedIconNames[4] = {
    "DATA\\graphics\\TEXTURES\\actors\\billboard\\indics_besoins_food.tga",
    "DATA\\graphics\\TEXTURES\\actors\\billboard\\indics_besoins_violence.tga",
    "DATA\\graphics\\TEXTURES\\actors\\billboard\\indics_besoins_peur.tga",
    "DATA\\graphics\\TEXTURES\\actors\\billboard\\indics_besoins_repos.tga",
};

// Either allocation may fail; the methods that update and draw test both pointers. The bar values
// set here show only until the first Update with a dinosaur.
gacDinosaurBillboard::gacDinosaurBillboard(saDinosaur* dinosaur) : m_pDinosaur(dinosaur)
{
    m_pBars = krNEW_ARRAY(krMEM_SLOT_DEFAULT, gscScreenBar, 2);
    m_pIcon = krNEW(krMEM_SLOT_DEFAULT, gscScreenIcon);
    if (m_pIcon) {
        m_pIcon->m_OffsetX = 0.0f;
        m_pIcon->m_OffsetY = -34.0f;
        m_pIcon->m_bVisible = false;
    }
    if (m_pBars) {
        gscScreenBar& health = m_pBars[0];
        health.m_OffsetY = -10.0f;
        health.m_Value = 0.8f;
        health.m_FillColour = 0xFFB4DC0Au;
        health.m_BackColour = 0xFF000000u;
        gscScreenBar& energy = m_pBars[1];
        energy.m_OffsetY = 0.0f;
        energy.m_Value = 0.2f;
        energy.m_FillColour = 0xFF0ADCB4u;
        energy.m_BackColour = 0xFF000000u;
    }
}

gacDinosaurBillboard::~gacDinosaurBillboard()
{
    // The icon was made singly and the bars as an array, so each needs its matching delete.
    krDELETE(m_pIcon);
    if (m_pBars)
        krDELETE_ARRAY(m_pBars);
}

void gacDinosaurBillboard::SetAnchor(const kgSkeletonPose* pose, std::int32_t bone, const kmVector3& offset)
{
    if (m_pIcon)
        m_pIcon->m_Anchor.SetBone(pose, bone, offset);
    if (m_pBars)
        for (int i = 0; i < 2; ++i)
            m_pBars[i].m_Anchor.SetBone(pose, bone, offset);
}

void gacDinosaurBillboard::Update(float dt)
{
    if (m_pIcon)
        m_pIcon->Update(dt);
    if (!m_pBars)
        return;
    // The maxima are read again each time, so a changed phenotype rescales the bars. Without a
    // dinosaur they keep their last values.
    if (m_pDinosaur) {
        m_pBars[0].m_Minimum = 0.0f;
        m_pBars[0].m_Maximum = float(m_pDinosaur->GetPhenotype().m_HitPoints);
        m_pBars[0].m_Value = float(m_pDinosaur->m_HitPoints);
        m_pBars[1].m_Minimum = 0.0f;
        m_pBars[1].m_Maximum = m_pDinosaur->GetPhenotype().m_StaminaWithBonus;
        m_pBars[1].m_Value = m_pDinosaur->m_Energy;
    }
    m_pBars[0].Update(dt);
    m_pBars[1].Update(dt);
}

void gacDinosaurBillboard::ShowNeed(std::int32_t need)
{
    if (need == m_NeedShown)
        return;
    // Remembered even when there is no icon or the number is unknown. After need 2, a need of 7
    // leaves icon 2 on screen, and a return to 2 sets its texture again.
    m_NeedShown = need;
    if (!m_pIcon)
        return;
    if (need >= 0 && need <= 3) {
        m_pIcon->m_bVisible = true;
        m_pIcon->SetTexture(g_NeedIconNames[need]);
    } else if (need == 4) {
        m_pIcon->m_bVisible = false;
    }
}

void gacDinosaurBillboard::Draw(gscGraphicContext& context)
{
    if (m_pDinosaur)
        ShowNeed(m_pDinosaur->GetMostUrgentNeed());
    if (m_pIcon)
        m_pIcon->Draw(context);
    if (m_pBars) {
        m_pBars[0].Draw(context);
        m_pBars[1].Draw(context);
    }
}
