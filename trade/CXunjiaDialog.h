// The cloud inquiry window ("云询价"): up to six IC models with their details and the sender's contact
// data, checked and sent as one inquiry; the server's answers, one per model, advance its progress bar
// and are stored as sent inquiries, and the window closes when every model is answered.
#pragma once

#include <memory>
#include <string>

#include "core/dialogs/CSkinnedDialog.h"
#include "foundation/CFormRows.h"

namespace PushPack {
class XunjiaInfo_c2s;
class XunjiaInfo_c2s_resp;
}  // namespace PushPack

class CXunjiaDialog : public CSkinnedDialog {
public:
    static constexpr int kLoadingInsetPx = 34;

    CXunjiaDialog();
    ~CXunjiaDialog() override;

    // The open window, or null.
    static CXunjiaDialog* Current();
    // Opens the window (or brings the open one to the front).
    static CXunjiaDialog* Show();

    void SetFirstRow(const std::wstring& model, const std::wstring& brand, const std::wstring& package,
                     const std::wstring& batch);
    void OnXunjiaSent(const PushPack::XunjiaInfo_c2s_resp& answer);

protected:
    bool OnClick(const DuiLib::CDuiString& name) override;
    void OnWindowInit() override;
    void OnGone() override;
    void InitWindow() override;
    void Notify(DuiLib::TNotifyUI& msg) override;

private:
    DuiLib::CControlUI* RowField(int row, const wchar_t* name) { return m_rows.Field(row, name); }
    std::wstring Field(const wchar_t* name);
    void ResizeForRows(int delta);
    void SendXunjia();
    void Refuse(const std::wstring& text);

    std::unique_ptr<PushPack::XunjiaInfo_c2s> m_request;
    int m_answers = 0;
    CFormRows m_rows;
};
