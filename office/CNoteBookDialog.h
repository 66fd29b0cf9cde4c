// The notebook ("记事本"): the signed-in user's notes in a list with their dates of change, an editor for
// the selected one (title line and body, whose web addresses are links), and buttons to create, save,
// delete, import and export notes as plain text. Notes live in the user's record store.
#pragma once

#include <richedit.h>

#include <list>
#include <string>

#include "foundation/CSkinnedWindow.h"
#include "recordstore/RecordTypes.h"

namespace DuiLib {
class CNoteBookList;
}

class CNoteBookDialog : public CSkinnedWindow {
public:
    static constexpr long long kMaxImportBytes = 4LL * 1024 * 1024;
    static constexpr const wchar_t* kEmptyTitle = L"无主题";
    static constexpr const wchar_t* kUnsavedQuestion = L"还有变更未保存，确认要离开吗?";

    CNoteBookDialog() : CSkinnedWindow(L"NoteBookDialog", L"notifybook.xml") {}
    ~CNoteBookDialog() override;

    // Opens the single notebook, centred, or shows and activates the open one; `observer` (may be null)
    // gets it for skin changes.
    static CNoteBookDialog* Show(ObserverImpl<int, SkinChangedParam>* observer);
    static CNoteBookDialog* Current();

    // Whether a link's text is one the notebook opens: it starts with one of the schemes it knows, in
    // exactly that spelling, or with "www.".
    static bool IsOpenableLink(const std::wstring& text);
    // The title an imported file gives its note: its name without folder and without ".txt".
    static std::wstring ImportTitle(const std::wstring& path);
    // "修改时间：" and the date of the time.
    static std::wstring DateText(int noteTime);

    void LoadNotes();
    void NewNote();
    void SaveNote();
    void DeleteNote();
    void ImportNote();
    void ExportNote();

protected:
    void OnGone() override;
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

private:
    st_NoteInfo* FindNote(int id);
    void DropNote(int id);
    // True when the editor's title or body differs from the stored note.
    bool EditorChanged(const st_NoteInfo& note) const;
    bool ConfirmLeavingChanges();
    void ShowSelected();
    void AddAtTop(st_NoteInfo* note);
    void OpenLink(const ENLINK* link);
    std::wstring EditorTitle() const;
    std::wstring EditorBody() const;
    void Relayout();

    std::list<st_NoteInfo*> m_notes;
    DuiLib::CNoteBookList* m_list = nullptr;
    DuiLib::CControlUI* m_title = nullptr;
    DuiLib::CRichEditUI* m_body = nullptr;
};
