#include "contacts/CPeoplePicker.h"

#include <new>

#include "contacts/CMulSelectDialog.h"

namespace {

constexpr DWORD kPickerStyle = 0x90CF0000;

}  // namespace

CPeoplePicker& CPeoplePicker::Instance() {
    static CPeoplePicker picker;
    return picker;
}

UINT CPeoplePicker::ChoosePeople(HWND owner, ObserverImpl<int, SkinChangedParam>& observer,
                                 const std::wstring& title, std::set<int>& members,
                                 std::set<int>& outsiders) {
    members.clear();
    outsiders.clear();
    auto* dialog = new (std::nothrow) CMulSelectDialog(members, outsiders);
    if (dialog == nullptr) {
        return 0;
    }
    dialog->SetTitle(title);
    if (dialog->Create(owner, title.c_str(), kPickerStyle, 0, 0, 0, 0, 0) == nullptr) {
        return 0;  // a dialog that failed in its creation has ended itself
    }
    observer.AddReceiver(dialog);
    dialog->CenterWindow();
    const UINT result = dialog->ShowModal();
    if (result != 1) {
        members.clear();
        outsiders.clear();
    }
    return result;
}
