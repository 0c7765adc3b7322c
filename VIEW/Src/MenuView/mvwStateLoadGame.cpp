#include "VIEW/Src/MenuView/mvwStateLoadGame.h"

#include "APPLI/Src/GameData/GameData.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "core/krBinaryReader.h"
#include "core/krErrorRegistry.h"
#include "core/krFile.h"
#include "core/krFileFunc.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetListBox.h"

namespace {
// Version, the optional second value, the byte count, then the name with
// its terminating zero: nothing past this is ever needed.
constexpr std::size_t kHeaderBytes = 12 + 2 * (mvwStateLoadGame::kMaxNameLength + 1);
} // namespace

mvwStateLoadGame::mvwStateLoadGame(mvwMenuContext* context) : mvwMenuState(mvwPAGE_LOAD_GAME, "LOAD GAME", context)
{
    m_SaveFolder.Assign(kSaveFolder);
    m_pPageWidget = Find("LOAD_GAME_PAGE");
    m_pList = FindList("LOAD_GAME_NAMES_LIST");
    Bind(m_pList, nullptr, &OnListEvent, &OnListButtonDown);
    m_pLoad = Find("LOAD_LOAD_BUTTON");
    Bind(m_pLoad, &OnButtonUp);
    m_pCancel = Find("LOAD_CANCEL_BUTTON");
    Bind(m_pCancel, &OnButtonUp);
}

mvwStateLoadGame::~mvwStateLoadGame() = default;

bool mvwStateLoadGame::ParseSaveHeader(const std::uint8_t* data, std::size_t size, krStringW& name)
{
    name.Assign(u"");
    krBinaryReader reader(data, size, "save header");
    std::int32_t version = 0;
    if (!reader.ReadInt32(version))
        return false;
    if (version > 10) {
        std::int32_t extra = 0;
        if (!reader.ReadInt32(extra))
            return false;
    }
    std::int32_t bytes = 0;
    if (!reader.ReadInt32(bytes))
        return false;
    if (bytes < 0 || bytes > 2 * (kMaxNameLength + 1)) {
        krREPORT(krERR_FILE_READ, "save header: name of %d bytes refused", bytes);
        return false;
    }
    char16_t buffer[kMaxNameLength + 1] = {};
    const int characters = bytes / 2;
    for (int i = 0; i < characters; ++i) {
        std::uint16_t c = 0;
        if (!reader.ReadUInt16(c))
            return false;
        buffer[i] = static_cast<char16_t>(c);
    }
    buffer[characters < kMaxNameLength ? characters : kMaxNameLength] = 0;
    name.Assign(buffer);
    return true;
}

bool mvwStateLoadGame::ReadSaveName(const char* path, krStringW& name)
{
    name.Assign(u"");
    krFile file;
    if (!path || !file.Open(path, "rb"))
        return false;
    std::uint8_t header[kHeaderBytes];
    const std::size_t got = file.Read(header, 1, sizeof(header));
    file.Close();
    return ParseSaveHeader(header, got, name);
}

void mvwStateLoadGame::Enter()
{
    mvwMenuState::Enter();
    LoadBackground("BACKGROUND_LOAD_GAME");
    krFileFunc::ListFiles(m_Paths, m_SaveFolder, krString("*.sav"));
    m_Names.clear();
    m_Names.resize(static_cast<std::size_t>(m_Paths.size()));
    for (int i = 0; i < m_Paths.size(); ++i)
        ReadSaveName(m_Paths[i].GetText(), m_Names[static_cast<std::size_t>(i)]);
    m_Selected = -1;
    if (m_pList) {
        m_pList->Clear();
        // One line per save (the text is not wrapped: a line index is a
        // save index).
        for (krStringW& name : m_Names) {
            koWidgetListBoxLine* line = m_pList->AddLine(koKIND_WIDGET);
            if (koWidget* cell = line ? line->GetCell(0) : nullptr)
                cell->SetText(&name);
        }
    }
    Enable(m_pLoad, false);
    if (m_pContext && m_pContext->m_pGameData)
        m_pContext->m_pGameData->GetProgress().m_SaveName.Assign("");
}

void mvwStateLoadGame::Exit()
{
    SetNormal(m_pLoad);
    SetNormal(m_pCancel);
    mvwMenuState::Exit();
}

void mvwStateLoadGame::SelectLine(int line)
{
    if (line == m_Selected && line >= 0)
        return;
    gdtPlayerProgress* progress =
        m_pContext && m_pContext->m_pGameData ? &m_pContext->m_pGameData->GetProgress() : nullptr;
    if (line < 0 || line >= m_Paths.size()) {
        m_Selected = -1;
        Enable(m_pLoad, false);
        if (progress)
            progress->m_SaveName.Assign("");
        return;
    }
    m_Selected = line;
    Enable(m_pLoad, true);
    if (progress) {
        const krString& path = m_Paths[line];
        const char* text = path.GetText();
        const char* file = text;
        for (const char* p = text; *p; ++p)
            if (*p == '/' || *p == '\\')
                file = p + 1;
        progress->m_SaveName.Assign(file);
    }
    Play("clic");
}

void mvwStateLoadGame::Start()
{
    if (m_Selected < 0)
        return;
    if (m_pContext && m_pContext->m_pRequests)
        m_pContext->m_pRequests->m_StartKind = vwmSTART_SAVED_GAME;
    Play("clicDefault");
    Leave(mvwPAGE_LOADING);
}

void mvwStateLoadGame::OnButtonUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    OnStartOrCancel<mvwStateLoadGame>(widget, button, &mvwStateLoadGame::m_pLoad, &mvwStateLoadGame::m_pCancel);
}

void mvwStateLoadGame::OnListEvent(koWidget* widget, int code, koEventArg a, koEventArg, koEventArg, koEventArg)
{
    OnListPageEvent<mvwStateLoadGame>(widget, code, a);
}

void mvwStateLoadGame::OnListButtonDown(koWidget* widget, int button, koWidgetInput* input)
{
    auto* page = static_cast<mvwStateLoadGame*>(FromWidget(widget));
    if (page && page->IsActive() && IsStartClick(page->m_pList, button, input))
        page->Start();
}
