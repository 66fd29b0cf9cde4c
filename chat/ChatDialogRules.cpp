#include "chat/ChatDialogRules.h"

#include "chat/CChatMarkup.h"
#include "core/mainwindow/LoginPageRules.h"

namespace {

constexpr int kOffline = 3;
constexpr const wchar_t* kLeaveMessageTip = L" 不在线，他/她在下次登录时看到你的留言";
constexpr const wchar_t* kWentOfflineTip = L" 离线了，他/她在下次登录时看到你的留言";
constexpr const wchar_t* kMobileOnlineTip = L" 手机端在线";

struct SizeEntry {
    int pointSize;
    int entry;
};
// The "font_size" list: 9 to 22, 24, 28 and 32 points; 10 is entry 1, which also stands for any size
// the list does not hold.
constexpr SizeEntry kSizeEntries[] = {{9, 0},   {11, 2},  {12, 3},  {13, 4},  {14, 5},  {15, 6},
                                      {16, 7},  {17, 8},  {18, 9},  {19, 10}, {20, 11}, {21, 12},
                                      {22, 13}, {24, 14}, {28, 15}, {32, 16}};
constexpr int kOtherSizeEntry = 1;

struct SearchSpan {
    int dateIndex;
    long long seconds;
};
constexpr SearchSpan kSearchSpans[] = {{0, 604800}, {1, 2592000}, {2, 7776000}};

}  // namespace

ChatDialogRules::SendCheck ChatDialogRules::CheckSend(bool signedIn, int kind, const std::wstring& markup,
                                                      size_t pictureCount) {
    if (!signedIn) {
        return SendCheck::kOffline;
    }
    if (markup.empty()) {
        return SendCheck::kEmpty;
    }
    const size_t limit = kind == kVisitorKind ? CChatMarkup::kMaxSendCharsToVisitor : CChatMarkup::kMaxSendChars;
    if (CChatMarkup::Utf16Units(markup) > limit) {
        return SendCheck::kTooLong;
    }
    if (pictureCount > static_cast<size_t>(CChatMarkup::kMaxPictures)) {
        return SendCheck::kTooManyPictures;
    }
    return SendCheck::kSend;
}

const wchar_t* ChatDialogRules::RefusalNotice(SendCheck check) {
    switch (check) {
        case SendCheck::kOffline:
            return kOfflineNotice;
        case SendCheck::kTooLong:
            return kTooLongNotice;
        case SendCheck::kTooManyPictures:
            return kTooManyPicturesNotice;
        case SendCheck::kSend:
        case SendCheck::kEmpty:
            break;
    }
    return nullptr;
}

int ChatDialogRules::FontSizeEntry(int pointSize) {
    for (const SizeEntry& e : kSizeEntries) {
        if (e.pointSize == pointSize) {
            return e.entry;
        }
    }
    return kOtherSizeEntry;
}

bool ChatDialogRules::ShakeAllowed(bool sentBefore, DWORD lastSentMs, DWORD nowMs) {
    return !sentBefore || static_cast<DWORD>(nowMs - lastSentMs) >= kShakeMinIntervalMs;
}

int ChatDialogRules::RightColumnWidth(int currentWidth, int shown, int hidden, int screenWidth) {
    if (currentWidth >= screenWidth) {
        return screenWidth;
    }
    return currentWidth + shown - hidden;
}

std::wstring ChatDialogRules::MemberTitle(const std::wstring& name, const std::wstring* department) {
    if (department == nullptr) {
        return std::wstring();
    }
    return name + L"-" + *department;
}

ChatDialogRules::Tip ChatDialogRules::CardTip(const std::wstring& name, int pcState, int mobileState) {
    if (pcState != kOffline) {
        return {false, std::wstring(), true};
    }
    if (mobileState == kOffline) {
        return {true, name + kLeaveMessageTip, true};
    }
    return {true, name + kMobileOnlineTip, false};
}

ChatDialogRules::Tip ChatDialogRules::PresenceChangeTip(const std::wstring& name, int pcState,
                                                        int mobileState) {
    if (pcState != kOffline) {
        return {false, std::wstring(), true};
    }
    if (mobileState == kOffline) {
        return {true, name + kWentOfflineTip, true};
    }
    return {true, name + kMobileOnlineTip, false};
}

ChatDialogRules::Tip ChatDialogRules::VisitorChangeTip(const std::wstring& name, int state) {
    if (state == kOffline) {
        return {true, name + kWentOfflineTip, true};
    }
    return {false, std::wstring(), true};
}

std::wstring ChatDialogRules::VisitorCardTip(const std::wstring& name) {
    return name + kLeaveMessageTip;
}

long long ChatDialogRules::SearchStartTime(int dateIndex, long long now) {
    for (const SearchSpan& span : kSearchSpans) {
        if (span.dateIndex == dateIndex) {
            return now - span.seconds;
        }
    }
    return 0;
}

std::wstring ChatDialogRules::HeadPictureName(const std::wstring& icon, bool* builtIn) {
    const bool plain = icon.find(L'/') == std::wstring::npos;
    if (builtIn != nullptr) {
        *builtIn = plain;
    }
    if (plain) {
        return icon == kManHead ? kManHead : kWomanHead;
    }
    return LoginPageRules::LogoFileName(icon);
}

bool ChatDialogRules::IsDownloadableAddress(const std::wstring& address) {
    return LoginPageRules::IsWebAddress(address);
}
