// The cloud quotation window ("云报价"): one received inquiry shown in its labels, answered with a
// quotation text and the user's contact data. It refuses a second quotation for the same inquiry and a
// quotation for one's own; it stores the inquiry before it sends, and the quotation after.
#pragma once

#include <memory>
#include <string>

#include "core/dialogs/CSkinnedDialog.h"
#include "duilib/UICommon.h"

namespace PushPack {
class XunjiaInfo_s2c;
}

class CBaojiaDialog : public CSkinnedDialog, public DuiLib::CWebBrowserEventHandler {
public:
    static constexpr const wchar_t* kPlaceholder = L"在这里输入您的报价";

    CBaojiaDialog();
    ~CBaojiaDialog() override;

    // The window of that inquiry brought to the front, or a new one: no check is made here.
    static CBaojiaDialog* Open(const PushPack::XunjiaInfo_s2c& inquiry);

    void ShowXunjia(const PushPack::XunjiaInfo_s2c& inquiry);
    const PushPack::XunjiaInfo_s2c& Inquiry() const { return *m_inquiry; }

protected:
    bool OnClick(const DuiLib::CDuiString& name) override;
    void OnGone() override;
    void InitWindow() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    void SendBaojia();
    void Refuse(const wchar_t* text);
    void SetLabel(const wchar_t* name, const std::wstring& text);
    bool IsCopyable(DuiLib::CControlUI* control) const;
    void OnMouseMove();

    std::unique_ptr<PushPack::XunjiaInfo_s2c> m_inquiry;
    int m_registeredId = 0;
    bool m_registered = false;
};
