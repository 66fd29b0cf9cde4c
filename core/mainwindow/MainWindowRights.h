// Which of the main window's windows the signed-in user may open, and the text that says why not.
// Rights are characters of the user's authority string; the caller passes them in, so the rules stay
// plain and the tests call them directly.
#pragma once

#include <functional>
#include <string>

class MainWindowRights {
public:
    using HasRight = std::function<bool(unsigned index)>;

    static constexpr unsigned kBulletinContacts = 2;
    static constexpr unsigned kBulletinOwnTree = 3;
    static constexpr unsigned kBulletinEveryone = 4;
    static constexpr unsigned kCreateDiscGroup = 7;
    static constexpr unsigned kCreateCommunity = 8;
    static constexpr unsigned kInquiry = 9;
    static constexpr unsigned kStockRefresh = 12;

    // Receiver kinds of the bulletin window.
    static constexpr int kToMember = 0;
    static constexpr int kToDepartment = 1;
    static constexpr int kToCompany = 2;
    static constexpr int kFirstContactKind = 3;
    static constexpr int kLastContactKind = 8;
    static constexpr int kToNobody = 9;

    static const wchar_t* const kNoDiscGroupRight;
    static const wchar_t* const kNoCommunityRight;
    static const wchar_t* const kNoInquiryRight;
    static const wchar_t* const kNoStockRefreshRight;
    static const wchar_t* const kNoBulletinRight;
    static const wchar_t* const kNoContactBulletinRight;
    static const wchar_t* const kNoCompanyBulletinRight;

    // Empty when a bulletin to the receiver kind may be written, else the refusal. `inOwnTree` says
    // whether the member (kind 0) or department (kind 1) is the user's own department or below it.
    static std::wstring BulletinRefusal(int kind, bool inOwnTree, const HasRight& hasRight);
    // Empty when the right is granted, else that window's refusal (rights 7, 8 and 9).
    static std::wstring WindowRefusal(unsigned right, const HasRight& hasRight);
};
