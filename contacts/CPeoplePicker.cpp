/*
 * Opens the picker as a modal dialog and brings its answer back to the caller: 1 when people were
 * chosen, 2 when it was closed by its buttons, 0 when it could not be made. ChoosePeople is a thin
 * form of ChoosePeopleWith.
 */
#include "contacts/CPeoplePicker.h"

#include <new>

#include "contacts/CMulSelectDialog.h"

namespace {

constexpr DWORD kPickerStyle = WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW;

}  // namespace

CPeoplePicker& CPeoplePicker::Instance() {
    static CPeoplePicker picker;
    return picker;
}

UINT CPeoplePicker::ChoosePeople(HWND owner, ObserverImpl<int, SkinChangedParam>& observer,
                                 const std::wstring& title, std::set<int>& members,
                                 std::set<int>& outsiders) {
    // The invitations' form: both sets, the user not put in.
    Options options;
    options.title = title;
    Result result;
    // Both sets are replaced whatever the answer, so cancelling empties them; their earlier
    // contents are not used as a preselection.
    const UINT answer = ChoosePeopleWith(owner, observer, options, result);
    members = std::move(result.members);
    outsiders = std::move(result.outsiders);
    return answer;
}

UINT CPeoplePicker::ChoosePeopleWith(HWND owner, ObserverImpl<int, SkinChangedParam>& observer,
                                     const Options& options, Result& result) {
    // Cleared first, so the early returns below also leave an empty result.
    result = Result();
    auto* dialog = new (std::nothrow) CMulSelectDialog(options, result);
    if (dialog == nullptr) {
        return 0;
    }
    const std::wstring text = options.title.empty() ? std::wstring(L"选择联系人") : options.title;
    if (dialog->Create(owner, text.c_str(), kPickerStyle, 0, 0, 0, 0, 0) == nullptr) {
        return 0;  // a dialog that failed in its creation has ended itself
    }
    // Registered only once the window exists. The dialog is not touched after ShowModal, because
    // closing ends it.
    observer.AddReceiver(dialog);
    dialog->CenterWindow();
    const UINT answer = dialog->ShowModal();
    if (answer != CMulSelectDialog::kChosen) {
        result = Result();
    }
    return answer;
}
