/*
 * Fills the base panel's rows from the world's dinosaur list. Collect filters that list into
 * m_Listed, FillRows lays one page of it over the rows, and GetItem uses the same page arithmetic
 * to turn a clicked row back into a dinosaur. UpdateRows refreshes only the need indicators, from
 * m_Listed as last filled, so a changed source has to be refilled first, as Refresh does. The sort
 * buttons reorder the world's list itself and then refill.
 */
#include "VIEW/Src/BaseView/bvwDinosaurListPanel.h"

#include <algorithm>
#include <cstdio>

#include "ANIM/Src/AnimActor/aacDinosaurAnimator.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "VIEW/Src/BaseView/bvwPortrait.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "overlay_widget/koWidget.h"

namespace {

// The order is tied to the k...Entry constants below: 0 is the row's indicator panel, 1 to 4 the
// sizes, 5 and 6 the diets, 7 and 8 the postures, 9 to 12 the needs. The constructor appends
// _SLOT1 to _SLOT5 to each name.
const char* const kIndicatorStems[bvwDinosaurListPanel::kIndicators] = {
    "DINO_LIST_DINO_INDICATEURS_PANEL",  "DINO_INDICATEURS_TAILLE1",
    "DINO_INDICATEURS_TAILLE2",          "DINO_INDICATEURS_TAILLE3",
    "DINO_INDICATEURS_TAILLE4",          "DINO_INDICATEURS_REG_ALIM_HERBI",
    "DINO_INDICATEURS_REG_ALIM_CARNI",   "DINO_INDICATEURS_BIPED",
    "DINO_INDICATEURS_QUADRUPED",        "DINO_INDICATEURS_BESOINS_FOOD",
    "DINO_INDICATEURS_BESOINS_VIOLENCE", "DINO_INDICATEURS_BESOINS_SECU",
    "DINO_INDICATEURS_BESOINS_REPOS"};

// The position of a button is the SortKey it sorts by, since OnSortUp passes the index straight to
// Sort.
const char* const kSortButtons[4] = {"DINO_SORT1", "DINO_SORT3", "DINO_SORT5", "DINO_SORT7"};

constexpr std::int32_t kPanelEntry = 0;
constexpr std::int32_t kSizeEntry = 1;
constexpr std::int32_t kHerbivoreEntry = 5;
constexpr std::int32_t kBipedEntry = 7;
constexpr std::int32_t kNeedEntry = 9;

const saDinosaur* SimOf(const trsDinosaur* resident) { return resident ? resident->GetDinosaur() : nullptr; }

// Named dinosaurs by name without case; those without a name after them
// all (equal among themselves), so that the order stays consistent.
bool NameLess(const trsDinosaur* a, const trsDinosaur* b)
{
    const saDinosaur* da = SimOf(a);
    const saDinosaur* db = SimOf(b);
    const bool namedA = da && !da->m_Name.IsEmpty();
    const bool namedB = db && !db->m_Name.IsEmpty();
    if (namedA != namedB)
        return namedA;
    if (!namedA)
        return false;
    return krStringW::StrCmpI(da->m_Name.GetText(), db->m_Name.GetText()) < 0;
}

// Keys sort in ascending order. A resident without a simulation object gets the largest int and so
// goes last. SORT_NEED groups by the number of the need, not by how pressing it is.
std::int32_t KeyOf(const trsDinosaur* resident, std::int32_t key)
{
    const saDinosaur* d = SimOf(resident);
    if (!d)
        return 0x7FFFFFFF;
    switch (key) {
    case bvwDinosaurListPanel::SORT_LENGTH: return d->GetAttribute(saATTR_LENGTH);
    case bvwDinosaurListPanel::SORT_DIET: return d->GetAttribute(saATTR_DIET);
    case bvwDinosaurListPanel::SORT_NEED: return d->GetMostUrgentNeed();
    default: return 0;
    }
}

} // namespace

bvwDinosaurListPanel::bvwDinosaurListPanel(pwdDinosaurList* dinosaurs, const kgRenderTextureID* portraits,
                                           sdpAudioPark* audio, spPark* park)
    : bvwGenericListPanel(kRows, "DINO_LIST_PANEL", "DINO_SCROLL_UP", "DINO_SCROLL_DOWN"), m_pDinosaurs(dinosaurs),
      m_pAudio(audio), m_pPark(park)
{
    m_Text.Reserve(256);
    char text[96];
    char button[96];
    char frame[96];
    for (std::int32_t i = 0; i < kRows; ++i) {
        // Widget names count from one: row 0 finds DINO_NAME_SLOT1.
        std::snprintf(text, sizeof text, "DINO_NAME_SLOT%u", static_cast<unsigned>(i + 1));
        std::snprintf(button, sizeof button, "DINO_SNAPSHOT_SLOT%u", static_cast<unsigned>(i + 1));
        std::snprintf(frame, sizeof frame, "DINO_BACKGROUND_SLOT%u", static_cast<unsigned>(i + 1));
        if (portraits)
            SetRowWithPicture(i, text, button, frame, portraits[i]);
        else
            SetRow(i, text, button, frame);
        for (std::int32_t e = 0; e < kIndicators; ++e) {
            // The text buffer can be reused because the row's widgets were looked up above. Row 0,
            // entry 1 gives DINO_INDICATEURS_TAILLE1_SLOT1.
            std::snprintf(text, sizeof text, "%s_SLOT%u", kIndicatorStems[e], static_cast<unsigned>(i + 1));
            m_Indicators[i][e] = bvwFindWidget(text);
        }
    }
    m_pLabAnchor = bvwFindWidget("DINO_LIST_LAB_PLACEMENT");
    m_pParkAnchor = bvwFindWidget("DINO_LIST_PARK_PLACEMENT");
    for (int i = 0; i < 4; ++i) {
        m_pSort[i] = bvwFindWidget(kSortButtons[i]);
        if (m_pSort[i]) {
            m_pSort[i]->CreateCallbacks()->OnButtonUp = &OnSortUp;
            bvwBindWidget(m_pSort[i], this);
        }
    }
}

bvwDinosaurListPanel::~bvwDinosaurListPanel()
{
    for (koWidget* button : m_pSort)
        if (button && bvwBoundObject(button) == this)
            bvwUnbindWidget(button);
    // The pointers are borrowed from the world's list, so dropping them frees no dinosaur.
    m_Listed.clear();
    // The base destructor calls this again and then finds no rows left.
    FreeRows();
}

koWidget* bvwDinosaurListPanel::GetIndicator(std::int32_t row, std::int32_t entry) const
{
    if (row < 0 || row >= kRows || entry < 0 || entry >= kIndicators)
        return nullptr;
    return m_Indicators[row][entry];
}

// The base ignores a row out of range by itself; the indicator array needs its own check. Only the
// indicator panel follows the row here, the single indicators are set by FillRows and ShowNeed.
void bvwDinosaurListPanel::ShowRow(std::int32_t row, bool on)
{
    bvwGenericListPanel::ShowRow(row, on);
    if (row >= 0 && row < kRows)
        bvwShowWidget(m_Indicators[row][kPanelEntry], on);
}

// Only stores the pair; the rows follow at the next Refresh or Show. A null filter lets every
// dinosaur through. The data is handed to the filter at each Collect, so it must stay valid while
// the filter is set.
void bvwDinosaurListPanel::SetFilter(bvwDinosaurFilter filter, void* data)
{
    m_Filter = filter;
    m_pFilterData = data;
}

// The placement is recorded even when the panel or the anchor is missing and nothing moves.
void bvwDinosaurListPanel::SetPlacement(std::int32_t laboratory)
{
    m_Placement = laboratory;
    koWidget* anchor = laboratory ? m_pLabAnchor : m_pParkAnchor;
    if (m_pPanel && anchor)
        m_pPanel->SetPositionRelative(anchor->GetX(), anchor->GetY());
}

trsDinosaur* bvwDinosaurListPanel::GetItem(std::int32_t row) const
{
    if (row < 0 || row >= kRows)
        return nullptr;
    // Row 3 of page 1 is index 3 + 1 * 5 = 8, the ninth listed dinosaur. With 12 listed, row 2 of
    // page 2 gives index 12 and so null.
    const std::size_t index = static_cast<std::size_t>(row + m_CurrentPage * kRows);
    return index < m_Listed.size() ? m_Listed[index] : nullptr;
}

void bvwDinosaurListPanel::Collect(std::vector<trsDinosaur*>& out) const
{
    out.clear();
    if (!m_pDinosaurs)
        return;
    for (trsDinosaur* resident : *m_pDinosaurs) {
        const saDinosaur* dinosaur = SimOf(resident);
        // FillRows relies on this: it reads the simulation object of a listed resident without
        // testing it for null.
        if (!dinosaur)
            continue;
        if (m_Filter && !m_Filter(dinosaur, m_pFilterData))
            continue;
        out.push_back(resident);
    }
}

// Compares addresses and their order without following the old pointers, so m_Listed may still
// name a dinosaur that is gone. A dinosaur that starts or stops passing the filter counts as a
// change too.
bool bvwDinosaurListPanel::HasListChanged()
{
    std::vector<trsDinosaur*> now;
    Collect(now);
    return now != m_Listed || static_cast<std::int32_t>(m_Listed.size()) != m_ItemCount;
}

void bvwDinosaurListPanel::FillRows()
{
    // All rows are hidden first, so those past the last item of a short page stay hidden.
    ShowAllRows(false);
    Collect(m_Listed);
    m_ItemCount = static_cast<std::int32_t>(m_Listed.size());
    // Zero pages make UpdatePagingButtons disable both buttons.
    if (m_ItemCount == 0) {
        m_CurrentPage = 0;
        m_PageCount = 0;
        return;
    }
    // Rounds up: 12 dinosaurs make 3 pages, 10 make 2.
    m_PageCount = m_ItemCount / kRows + (m_ItemCount % kRows ? 1 : 0);
    // The current page may have vanished: if 11 dinosaurs become 10 while page 2 is shown, page 1
    // is shown instead.
    if (m_CurrentPage > m_PageCount - 1)
        m_CurrentPage = m_PageCount - 1;
    const std::int32_t first = m_CurrentPage * kRows;
    // On page 2 of 12 dinosaurs, first is 10 and only min(5, 2) = 2 rows are filled.
    const std::int32_t count = std::min(kRows, m_ItemCount - first);
    for (std::int32_t r = 0; r < count; ++r) {
        trsDinosaur* resident = m_Listed[static_cast<std::size_t>(first + r)];
        const saDinosaur* dinosaur = SimOf(resident);
        ShowRow(r, true);
        Row* row = GetRow(r);
        if (row->m_pText)
            row->m_pText->SetText(dinosaur->m_Name.IsEmpty() ? nullptr : &dinosaur->m_Name);
        // The portrait is rendered at the button's size, once per fill rather than in the
        // per-frame UpdateRows.
        if (row->m_bHasPicture && row->m_pButton)
            if (auto* animator = dynamic_cast<aacDinosaurAnimator*>(resident->GetAnimator()))
                bvwRenderPortrait(*animator, row->m_Picture, static_cast<std::int32_t>(row->m_pButton->GetWidth()),
                                  static_cast<std::int32_t>(row->m_pButton->GetHeight()));
        // Categories 0 to 3 each light one of the four size indicators; any other value lights
        // none.
        const std::int32_t size = dinosaur->GetAttribute(saATTR_SIZE_CATEGORY);
        for (std::int32_t k = 0; k < 4; ++k)
            bvwShowWidget(m_Indicators[r][kSizeEntry + k], size == k);
        const std::int32_t diet = dinosaur->GetAttribute(saATTR_DIET);
        bvwShowWidget(m_Indicators[r][kHerbivoreEntry], diet == 0);
        bvwShowWidget(m_Indicators[r][kHerbivoreEntry + 1], diet == 1);
        const std::int32_t posture = dinosaur->GetPhenotype().m_Quadruped;
        bvwShowWidget(m_Indicators[r][kBipedEntry], posture == 0);
        bvwShowWidget(m_Indicators[r][kBipedEntry + 1], posture == 1);
    }
}

// Need 2 lights entry 11; a value outside 0 to 3 hides all four. The row is not checked and must
// lie within kRows.
void bvwDinosaurListPanel::ShowNeed(std::int32_t row, const saDinosaur* dinosaur)
{
    const std::int32_t need = dinosaur ? dinosaur->GetMostUrgentNeed() : saNO_URGENT_NEED;
    for (std::int32_t k = 0; k < 4; ++k)
        bvwShowWidget(m_Indicators[row][kNeedEntry + k], need == k);
}

void bvwDinosaurListPanel::UpdateRows()
{
    const std::int32_t first = m_CurrentPage * kRows;
    for (std::int32_t r = 0; r < kRows; ++r) {
        const std::size_t index = static_cast<std::size_t>(first + r);
        if (index < m_Listed.size())
            ShowNeed(r, SimOf(m_Listed[index]));
    }
}

// The order is made once and not kept up: a dinosaur added later stays where the list puts it
// until the next sort. std::sort is not stable, so dinosaurs with equal keys may change places.
// The current page is kept.
void bvwDinosaurListPanel::Sort(std::int32_t key)
{
    m_SortKey = key;
    if (m_pDinosaurs) {
        if (key == SORT_NAME)
            std::sort(m_pDinosaurs->begin(), m_pDinosaurs->end(), &NameLess);
        else
            std::sort(m_pDinosaurs->begin(), m_pDinosaurs->end(),
                      [key](const trsDinosaur* a, const trsDinosaur* b) { return KeyOf(a, key) < KeyOf(b, key); });
    }
    FillRows();
    UpdatePagingButtons();
    UpdateRows();
}

void bvwDinosaurListPanel::OnSortUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    auto* panel = static_cast<bvwDinosaurListPanel*>(bvwBoundObject(widget));
    if (!panel || button != 0)
        return;
    for (std::int32_t i = 0; i < 4; ++i)
        if (panel->m_pSort[i] == widget) {
            if (panel->m_pAudio)
                panel->m_pAudio->PlayInterfaceSound("clic#3");
            panel->Sort(i);
            return;
        }
}
