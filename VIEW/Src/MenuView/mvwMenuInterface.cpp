/*
 * Runs the menu: Init loads the resources, fills the context that the pages share and opens the
 * first page; the input step, the timed Update and Draw then carry each frame. A video held in the
 * context switches that path: Draw only clears the back buffer, while the timed Update presents
 * the video's frames and ends it on a mouse button or when no frame is left. EndVideo brings the
 * page back, and Close frees what the interface owns.
 */
#include "VIEW/Src/MenuView/mvwMenuInterface.h"

#include <cstdint>
#include <string>

#include "APPLI/Src/GameData/gdtFileCheck.h"
#include "Port/fs/PortPath.h"
#include "SOUND/Src/AudioMenu/sdmAudioMenu.h"
#include "VIEW/Src/BaseView/bvwCursorManager.h"
#include "VIEW/Src/BaseView/bvwMessagePanel.h"
#include "VIEW/Src/MenuView/mvwMenuStateManager.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "core/krErrorRegistry.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgImageClass.h"
#include "input/kiCommandLine.h"
#include "input/kiInputDx8.h"
#include "krResident/src/wdKeyMapper.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/lcFile.h"
#include "video/kvVideo.h"

mvwMenuInterface* mvwMenuInterface::s_pRunning = nullptr;

void mvwInterfaceInputStep(koWidgetManager& manager)
{
    // The qualified name bypasses virtual dispatch. The menu's own Update calls this function, so
    // a virtual call here would recurse without end.
    manager.koWidgetManager::Update();
    if (g_pCommandLine)
        g_pCommandLine->Update();
    if (g_pKeyMapper)
        g_pKeyMapper->Update(0);
}

mvwMenuInterface::mvwMenuInterface(vwmMenuRequests* requests, sdmAudioMenu* audio, kgEngineDx8* engine)
    : m_pRequests(requests), m_pEngine(engine)
{
    m_Context.m_pRequests = requests;
    m_Context.m_pAudio = audio;
}

mvwMenuInterface::~mvwMenuInterface()
{
    // Close normally ran already; without it nothing owned may outlive the
    // interface.
    Close();
}

bool mvwMenuInterface::Init(const mvwMenuSetup& setup)
{
    // The record belongs to the caller and may still hold an earlier start, quit or video request,
    // which must not be taken for a new one.
    if (m_pRequests) {
        m_pRequests->m_bStart = 0;
        m_pRequests->m_bQuit = 0;
        m_pRequests->m_Video = vwmVIDEO_NONE;
    }
    if (setup.m_pGraphicFile)
        LoadGraphicFile(setup.m_pGraphicFile);

    // This and the other owned parts are created only when absent, so a repeated Init without
    // Close reuses them instead of leaking them.
    if (!m_pBackground)
        m_pBackground = new kgImageClass();
    if (!m_pCursor) {
        m_pCursor = new bvwCursorManager();
        m_pCursor->AddCursor(bvwCURSOR_MENU_FILE);
        m_pCursor->SetCurrent(0);
    }
    // The context has to be filled before AddPages and SetState below, because the pages work
    // through its address.
    m_Context.m_pBackground = m_pBackground;
    m_Context.m_pCursor = m_pCursor;
    m_Context.m_pCampaignDataBase = setup.m_pCampaignDataBase;
    m_Context.m_pGameData = setup.m_pGameData;
    m_Context.m_pSettings = setup.m_pSettings;
    m_Context.m_pGameClock = setup.m_pGameClock;

    if (setup.m_pTextFile)
        LoadTextFile(setup.m_pTextFile);
    MapMouseButton(0, 0);
    MapMouseButton(2, 1);
    // The description has to be loaded before the message panel and the pages are made, since they
    // look up their widgets by name. A failure only changes the returned value; the set-up
    // continues.
    const bool loaded = setup.m_pDescriptionFile && Load(setup.m_pDescriptionFile);
    if (!m_pMessagePanel && FindWidget("WARNING_PANEL"))
        m_pMessagePanel =
            new bvwMessagePanel(this, "WARNING_PANEL", "WARNING_TEXT_ZONE", "WARNING_OUTCOME_ICON", nullptr);
    m_pDialogBackground = FindWidget("DIALOG_BACKGROUND");

    // The pages find their widgets through the running menu.
    s_pRunning = this;
    if (!m_pStateManager) {
        m_pStateManager = new mvwMenuStateManager();
        m_pStateManager->AddPages(&m_Context);
    }
    if (koWidget* root = GetRoot()) {
        if (koWidgetCallbacks* callbacks = root->CreateCallbacks())
            callbacks->OnEvent = &OnRootEvent;
    }
    // The first page opens last, once the widgets, the context, s_pRunning and the pages are all
    // in place.
    m_pStateManager->SetState(setup.m_FirstPage);
    OnMouseMove(50, 50);
    return loaded;
}

void mvwMenuInterface::OnRootEvent(koWidget* /*widget*/, int code, koEventArg /*a*/, koEventArg, koEventArg, koEventArg)
{
    // The callback is static and has no object of its own, so it goes through s_pRunning, which is
    // null once the running menu is closed.
    mvwMenuInterface* menu = s_pRunning;
    if (code != koEV_CHAR || !menu || !menu->IsVideoPlaying())
        return;
    menu->EndVideo();
}

// Does not tell the pages, unlike EndVideo. PlayVideo and Close rely on that: the first is about
// to start another video, the second is about to delete the pages.
void mvwMenuInterface::DropVideo()
{
    if (m_Context.m_pVideo) {
        if (m_Context.m_pVideo->IsPlaying())
            m_Context.m_pVideo->Stop();
        delete m_Context.m_pVideo;
        m_Context.m_pVideo = nullptr;
    }
}

void mvwMenuInterface::EndVideo()
{
    DropVideo();
    if (m_pStateManager)
        m_pStateManager->SetVideoRunning(false);
}

void mvwMenuInterface::ShowMessage(const krStringW& text, bvwPanelCallback closed, void* data)
{
    // The text is kept in a member so that what the panel receives outlives the caller's argument,
    // which may be a temporary as in TellFileNotUsed.
    m_Message.AssignString(text);
    if (m_pMessagePanel)
        m_pMessagePanel->Show(m_Message, closed, data);
    else
        krREPORT(krERR_WARNING, "%s", WideToNarrow(text).GetText());
}

void mvwMenuInterface::TellPictureNotLoaded(const char* file)
{
    // Resolved names are compared, so two spellings that resolve to the same path count as one
    // picture. A null file is treated as an empty name.
    const std::string shown = port::fs::Resolve(file ? file : "");
    for (const krString& told : m_ToldPictures)
        if (shown == told.GetText())
            return;
    m_ToldPictures.push_back(krString(shown.c_str()));
    TellFileNotUsed(file, "the menu picture", "the page is shown without it", "&MESSAGE_PICTURE_NOT_LOADED",
                    u"The file %1 %2: the page is shown without its picture.", gdtFileFaultKey);
}

void mvwMenuInterface::TellFileNotUsed(const char* file, const char* what, const char* outcome, const char* key,
                                       const char16_t* fallback, const char* (*faultKey)(gdtFileFault))
{
    const std::string shown = port::fs::Resolve(file ? file : "");
    // Missing or no regular file (a folder, a FIFO), empty, or there and
    // not what the game reads.
    std::size_t size = 0;
    gdtFileFault fault = gdtSizeOfDataFile(file, SIZE_MAX, size);
    // Callers come here after loading or playing has failed, so a file whose size check finds no
    // fault is reported as having bad content.
    if (fault == gdtFILE_SOUND)
        fault = gdtFILE_BAD_CONTENT;
    krREPORT(krERR_WARNING, "%s %s %s; %s", what, shown.c_str(), gdtFileFaultWords(fault), outcome);
    const krStringW& format = koOverlayWidgetInternalCtrl::GetText(key);
    const krStringW& words = koOverlayWidgetInternalCtrl::GetText(faultKey(fault));
    // In the fallback texts %1 takes the resolved file name and %2 the fault's words. The fallback
    // serves only when the key's text is empty.
    ShowMessage(lcReplaceArguments(format.IsEmpty() ? krStringW(fallback) : format,
                                   NarrowToWide(krString(shown.c_str())), words));
}

void mvwMenuInterface::OnPanelOpen()
{
    if (m_pDialogBackground)
        m_pDialogBackground->ShowAndEnable(true);
}

void mvwMenuInterface::OnPanelClose()
{
    if (m_pDialogBackground)
        m_pDialogBackground->ShowAndEnable(false);
}

void mvwMenuInterface::Update() { mvwInterfaceInputStep(*this); }

void mvwMenuInterface::Update(float realTime)
{
    if (m_pStateManager)
        m_pStateManager->Update(realTime);
    // Read after the pages have run, so a change they make to the video in this step is already
    // seen. Without a playing video, only the menu audio and the cursor remain to be updated.
    kvVideo* video = m_Context.m_pVideo;
    if (!video || !video->IsPlaying()) {
        if (m_Context.m_pAudio)
            m_Context.m_pAudio->Update();
        if (m_pCursor) {
            m_pCursor->Update(realTime);
            m_pCursor->SetPosition(m_Input.x, m_Input.y);
        }
        return;
    }
    const kiMouseState* mouse = g_pCurMouse;
    // Tests whether a button is down, not whether it was just pressed. The return skips the frame
    // step, as EndVideo has deleted the object that the local pointer names.
    if (mouse && (mouse->m_Left || mouse->m_Middle || mouse->m_Right)) {
        EndVideo();
        return;
    }
    // True means a frame is ready: it is released and then presented. False means the video is
    // over, and the page comes back through EndVideo below.
    if (video->WaitForFrame()) {
        video->ReleaseFrame();
        if (m_pEngine)
            m_pEngine->Present();
        return;
    }
    EndVideo();
}

void mvwMenuInterface::Draw()
{
    // A video that has stopped since the last Update is removed first, so this call draws the page
    // instead of an empty frame.
    if (m_Context.m_pVideo && !m_Context.m_pVideo->IsPlaying())
        EndVideo();
    if (!m_pEngine)
        return;
    if (m_Context.m_pVideo) {
        // The renderer writes the frames into the back buffer; Update
        // presents them.
        m_pEngine->Clear();
        return;
    }
    m_pEngine->ClearZ(1.0f);
    m_pEngine->Clear();
    // The picture goes in right after the clear and before the scene, so the widgets cover it; the
    // cursor is drawn after them and ends on top.
    if (m_pBackground && m_pBackground->GetPixels())
        m_pEngine->DrawImage(*m_pBackground, 0, 0);
    m_pEngine->BeginScene();
    koWidgetManager::Draw();
    if (m_pCursor) {
        m_pCursor->SetCurrent(0);
        m_pCursor->Draw();
    }
    if (kgEngineStateCtrl* states = m_pEngine->GetStateCtrl()) {
        static constexpr kgNamedState kSets[] = {kgSTATE_SET_SHAPE_COLOR_2D, kgSTATE_SET_SHAPE_TEXTURE_2D,
                                                 kgSTATE_SET_SHAPE_ALPHA, kgSTATE_SET_SHAPE_COLOR_ALPHA_2D,
                                                 kgSTATE_SET_SHAPE_TEXTURE_ALPHA_2D};
        // Flushing has to follow the widgets and the cursor and come before EndScene, while the
        // scene is still open.
        for (kgNamedState set : kSets)
            m_pEngine->FlushRenderState(states->GetNamed(set));
    }
    m_pEngine->EndScene();
    m_pEngine->Present();
}

bool mvwMenuInterface::PlayVideo(const char* path)
{
    // A video still playing gives way to the new one.
    DropVideo();
    if (m_pStateManager)
        m_pStateManager->SetVideoRunning(true);
    if (m_pEngine)
        m_pEngine->Clear();
    // Stored in the context before it runs, so that when Run fails EndVideo finds the object,
    // deletes it and shows the page again.
    m_Context.m_pVideo = new kvVideo();
    m_Context.m_pVideo->Play(path, 3);
    if (m_Context.m_pVideo->Run())
        return true;
    // The page comes back at once, with the message over it.
    EndVideo();
    TellVideoNotPlayed(path);
    return false;
}

void mvwMenuInterface::TellVideoNotPlayed(const char* file)
{
    TellFileNotUsed(file, "the video", "it is not played", "&MESSAGE_VIDEO_NOT_PLAYED",
                    u"The video %1 %2: it is not played.", gdtVideoFaultKey);
}

bool mvwMenuInterface::IsVideoPlaying() const { return m_Context.m_pVideo && m_Context.m_pVideo->IsPlaying(); }

// Pointers are nulled after deletion, so the destructor can call this again without effect. The
// context's cursor is cleared before the pages are deleted, and the background is freed only after
// them.
void mvwMenuInterface::Close()
{
    DropVideo();
    delete m_pMessagePanel;
    m_pMessagePanel = nullptr;
    m_pDialogBackground = nullptr;
    delete m_pCursor;
    m_pCursor = nullptr;
    m_Context.m_pCursor = nullptr;
    delete m_pStateManager;
    m_pStateManager = nullptr;
    delete m_pBackground;
    m_pBackground = nullptr;
    m_Context.m_pBackground = nullptr;
    // Only the registered menu unregisters itself; closing an older one leaves a newer one
    // reachable.
    if (s_pRunning == this)
        s_pRunning = nullptr;
}
