// The saved games page: lists the saves of the "Save" folder by their display
// names.
#pragma once
#include <cstdint>

#include <cstddef>
#include <vector>
#include "APPLI/Src/ParkWorld/pwdSaveHeader.h"
#include "VIEW/Src/MenuView/mvwMenuState.h"

#include "core/krString.h"
class mvwStateLoadGame : public mvwMenuState {
public:
    explicit mvwStateLoadGame(mvwMenuContext* context);
    ~mvwStateLoadGame() override;

    void Enter() override;
    void Exit() override;
    // The folder the saves are listed from (relative to the working
    // directory); tests point it elsewhere.
    static constexpr const char* kSaveFolder = "Save";
    void SetSaveFolder(const char* folder) { m_SaveFolder.Assign(folder); }

    int GetSelection() const { return m_Selected; }
    int GetSaveCount() const { return m_Paths.size(); }
    const krString& GetPath(int index) const { return m_Paths[index]; }
    const krStringW& GetDisplayName(int index) const { return m_Names[index]; }
    void SelectLine(int line);
    void Start();

    // The display name of a save file, read from its header (pwdSaveHeader).
    // The name is left empty (and false answered) when the file is no
    // regular file, cannot be read, is of a newer version or its header is
    // damaged.
    static bool ReadSaveName(const char* path, krStringW& name);
    static bool ParseSaveHeader(const std::uint8_t* data, std::size_t size, krStringW& name);
    // The longest display name accepted, in characters.
    static constexpr int kMaxNameLength = pwdSaveHeader::kMaxDisplayName;

    static void OnButtonUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnListEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);
    static void OnListButtonDown(koWidget* widget, int button, koWidgetInput* input);

private:
    krString m_SaveFolder;
    krStringList m_Paths;
    std::vector<krStringW> m_Names;
    koWidgetListBox* m_pList = nullptr;
    koWidget* m_pLoad = nullptr;
    koWidget* m_pCancel = nullptr;
    int m_Selected = -1;
};
