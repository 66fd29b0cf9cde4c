// The program's side of the page-script bridge: each page call lands on the main window or on the
// window it names.
#pragma once

#include "foundation/IWebBridgeHost.h"

class CWebBridgeHost : public IWebBridgeHost {
public:
    static CWebBridgeHost& Instance();

    void ShowXunjiaDialog(const std::wstring& model, const std::wstring& brand, const std::wstring& package,
                          const std::wstring& batch) override;
    void ShowBaojiaDialog(const BridgeQuotation& quotation) override;
    int PickPeople(const PeoplePickRequest& request, std::set<int>& chosen) override;
    void OpenChatDialog(int memId) override;
    void StartSpider(const std::wstring& url, int kind) override;
    void OpenPellith() override;
    bool PostPrintDocument(std::wstring* path, std::wstring* second) override;
    void ShowUploadStoreDialog() override;
    std::wstring MemberRealName(int memId) override;
};
