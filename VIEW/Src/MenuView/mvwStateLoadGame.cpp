/*
 * Lists the save files by the names in their headers and requests the loading of the chosen one.
 * Enter collects the paths first, then reads the names and adds the lines in the same order, so
 * one index serves paths, names and lines. SelectLine puts the bare file name into the player
 * progress; Start files the saved-game request and leaves for the loading page, without reading
 * the save itself.
 */
#include "VIEW/Src/MenuView/mvwStateLoadGame.h"

#include "APPLI/Src/GameData/GameData.h"
#include "APPLI/Src/ParkWorld/pwdSaveHeader.h"
#include "Port/fs/PortPath.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "core/krErrorRegistry.h"
#include "core/krFile.h"
#include "core/krFileFunc.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetListBox.h"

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
    pwdSaveHeader header;
    const bool read = header.Read(data, size, spSAVE_VERSION) == pwdSAVE_HEADER_READ;
    // The name is handed over even when the header was not read in full; only the answer tells the
    // two cases apart.
    name.AssignString(header.m_DisplayName);
    return read;
}

bool mvwStateLoadGame::ReadSaveName(const char* path, krStringW& name)
{
    // Emptied first, so a path that cannot be opened leaves an empty name and not the caller's old
    // text.
    name.Assign(u"");
    // Only a regular file is opened: a FIFO named like a save would hold
    // the page forever waiting for a writer.
    if (!path || !port::fs::IsRegularFile(path))
        return false;
    krFile file;
    if (!file.Open(path, "rb"))
        return false;
    std::uint8_t header[pwdSaveHeader::kMaxBytes];
    // A file shorter than the buffer gives a smaller count, and the parser gets that count, so it
    // does not take unread buffer bytes for header data.
    const std::size_t got = file.Read(header, 1, sizeof(header));
    file.Close();
    return ParseSaveHeader(header, got, name);
}

void mvwStateLoadGame::Enter()
{
    mvwMenuState::Enter();
    LoadBackground("BACKGROUND_LOAD_GAME");
    krStringList listed;
    krFileFunc::ListFiles(listed, m_SaveFolder, krString("*.sav"));
    // Only regular files are saves (a FIFO or a folder named like one is
    // never opened).
    m_Paths.clear();
    for (int i = 0; i < listed.size(); ++i)
        if (port::fs::IsRegularFile(listed[i].GetText()))
            m_Paths.push_back(listed[i]);
    m_Names.clear();
    // Sized once before the lines are given the addresses of its elements; growing it later could
    // move the names away from those addresses.
    m_Names.resize(static_cast<std::size_t>(m_Paths.size()));
    // The answer is ignored on purpose of the index: a save with an unreadable header keeps its
    // place in the list, so later lines still match their paths.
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
    // No save is named in the progress until a line is selected on this visit.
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
    // Selecting the same line again keeps it, unlike on the free game page. A negative line passes
    // this test even when nothing is selected, so the deselection below still clears the save
    // name.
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
        // Moves the start behind each separator of either kind, so the last one wins:
        // "saves/park1.sav" gives "park1.sav", and a path without a separator is taken whole.
        for (const char* p = text; *p; ++p)
            if (*p == '/' || *p == '\\')
                file = p + 1;
        progress->m_SaveName.Assign(file);
    }
    Play("clic");
}

void mvwStateLoadGame::Start()
{
    // Also reached by the Enter key and a double click, where no disabled button stands in the
    // way.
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
    // The double click acts on the line already selected, through the same Start as the load
    // button.
    if (page && page->IsActive() && IsStartClick(page->m_pList, button, input))
        page->Start();
}
