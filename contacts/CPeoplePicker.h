// The people picker as the chat windows, the bulletin editor and the management centre open it;
// installed by the program's entry behind IPeoplePicker.
#pragma once

#include "core/interfaces/IPeoplePicker.h"

class CPeoplePicker : public IPeoplePicker {
public:
    static CPeoplePicker& Instance();

    UINT ChoosePeople(HWND owner, ObserverImpl<int, SkinChangedParam>& observer, const std::wstring& title,
                      std::set<int>& members, std::set<int>& outsiders) override;
    UINT ChoosePeopleWith(HWND owner, ObserverImpl<int, SkinChangedParam>& observer, const Options& options,
                          Result& result) override;
};
