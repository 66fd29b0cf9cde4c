// What the page-script bridge asks of the program: the windows and workers a page's call opens live
// above the foundation, which reaches them through this interface, installed at start-up. UI thread.
#pragma once

#include <windows.h>

#include <optional>
#include <set>
#include <string>

// The inquiry a page asks the user to quote for, field by field as the bridge read it (UTF-8). An
// empty optional is a field left unset.
struct BridgeQuotation {
    std::string contact;
    std::optional<std::string> tel;
    std::optional<std::string> qq;
    std::optional<std::string> email;
    int terType = 0;
    std::string icModel;
    std::optional<std::string> count;
    std::optional<std::string> other;
    std::optional<std::string> brand;
    std::optional<std::string> package;
    std::optional<std::string> batch;
    int id = 0;
    int32_t reqTime = 0;
    std::optional<int> reqMemId;
};

// How the people picker is to be opened for one call.
struct PeoplePickRequest {
    bool approverMode = false;  // one person, not oneself, not an excluded id
    bool copyMode = false;      // not oneself, not the current approver
    int approverId = 0;         // the current approver, 0 for none
    std::set<int> excluded;
    std::wstring title;
    HWND owner = nullptr;
};

class IWebBridgeHost {
public:
    virtual ~IWebBridgeHost() = default;

    // Opens (or shows) the inquiry window and fills the first row of its list when it is open.
    virtual void ShowXunjiaDialog(const std::wstring& model, const std::wstring& brand,
                                  const std::wstring& package, const std::wstring& batch) = 0;
    virtual void ShowBaojiaDialog(const BridgeQuotation& quotation) = 0;
    // Shows the picker modally: 1 when it closed with OK, the chosen member ids in chosen.
    virtual int PickPeople(const PeoplePickRequest& request, std::set<int>& chosen) = 0;
    virtual void OpenChatDialog(int memId) = 0;
    // Starts a fetch of the page whose text goes back to the stock page's "setspihtml".
    virtual void StartSpider(const std::wstring& url, int kind) = 0;
    virtual void OpenPellith() = 0;
    // Hands both strings to the stock window (message 1267). True when it took them; otherwise the
    // caller still owns them.
    virtual bool PostPrintDocument(std::wstring* path, std::wstring* second) = 0;
    virtual void ShowUploadStoreDialog() = 0;
    // The member's RealName from the signed-in user's store, empty when it holds no such member.
    virtual std::wstring MemberRealName(int memId) = 0;

    static IWebBridgeHost* Installed();
    static void Install(IWebBridgeHost* host);
};
