/*
 * Decides whether a right allows a window or a bulletin and answers with a refusal text, where an
 * empty string means no refusal. The caller supplies the lookup of rights, so nothing here depends
 * on the session. Bulletins weigh several rights against the kind of receiver, while the other
 * windows depend on one right each.
 */
#include "core/mainwindow/MainWindowRights.h"

const wchar_t* const MainWindowRights::kNoDiscGroupRight =
    L"对不起，您没有创建讨论组的权限,如需该权限，请与管理员联系。";
const wchar_t* const MainWindowRights::kNoCommunityRight =
    L"对不起，您没有创建群的权限,如需该权限，请与管理员联系。";
const wchar_t* const MainWindowRights::kNoInquiryRight =
    L"对不起，你没有使用云询价的权限，如需该权限，请与管理员联系";
const wchar_t* const MainWindowRights::kNoStockRefreshRight =
    L"对不起，您没有设置库存自动刷新的权限，如需该权限，请与管理员联系";
const wchar_t* const MainWindowRights::kNoBulletinRight =
    L"对不起，您没有【允许使用电子公告】的权限，如需该权限，请与管理员联系。";
const wchar_t* const MainWindowRights::kNoContactBulletinRight =
    L"对不起，您没有【允许使用电子公告【联系人】】的权限，如需该权限，请与管理员联系。";
const wchar_t* const MainWindowRights::kNoCompanyBulletinRight =
    L"对不起，您没有【允许使用电子公告【全体】】的权限，如需该权限，请与管理员联系。";

// The tests run from the widest right to the narrowest. Holding neither the own-tree nor the
// contacts right gives the general refusal, so the later texts reach only users who hold one of
// them. With the own-tree right alone, kind 5 gets the contact refusal and kind 2 the company one.
std::wstring MainWindowRights::BulletinRefusal(int kind, bool inOwnTree, const HasRight& hasRight) {
    if (kind == kToNobody || hasRight(kBulletinEveryone)) {
        return std::wstring();
    }
    const bool ownTree = hasRight(kBulletinOwnTree);
    if (!ownTree && !hasRight(kBulletinContacts)) {
        return kNoBulletinRight;
    }
    if (kind >= kFirstContactKind && kind <= kLastContactKind) {
        return hasRight(kBulletinContacts) ? std::wstring() : std::wstring(kNoContactBulletinRight);
    }
    if (kind == kToCompany) {
        return kNoCompanyBulletinRight;
    }
    // Only members and departments are tied to the user's own tree: kind 1 outside it is refused
    // even with the own-tree right.
    const bool reachable = kind == kToMember || kind == kToDepartment ? inOwnTree : true;
    return ownTree && reachable ? std::wstring() : std::wstring(kNoCompanyBulletinRight);
}

std::wstring MainWindowRights::WindowRefusal(unsigned right, const HasRight& hasRight) {
    if (hasRight(right)) {
        return std::wstring();
    }
    // Each right with a refusal text needs its own case; the default returns the empty string.
    switch (right) {
        case kCreateDiscGroup:
            return kNoDiscGroupRight;
        case kCreateCommunity:
            return kNoCommunityRight;
        case kInquiry:
            return kNoInquiryRight;
        case kStockRefresh:
            return kNoStockRefreshRight;
        default:
            return std::wstring();
    }
}
