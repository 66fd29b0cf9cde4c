// The one-to-one and web-visitor chat window's rules that need no window: what may be sent, the font
// bar's size table and change bits, the shake's rate limit and motion, the right column's width
// arithmetic, the title and the presence tips.
#pragma once

#include <windows.h>

#include <string>
#include <vector>
#include "foundation/CWindowShake.h"
#include "foundation/ProgramMessages.h"

class ChatDialogRules {
public:
    // Conversation kinds of the window.
    static constexpr int kMemberKind = 0;
    static constexpr int kVisitorKind = 3;
    // Conversation types of the pending list and the recent list.
    static constexpr int kPersonalChatType = 1;
    static constexpr int kTempChatType = 4;

    static constexpr DWORD kShakeMinIntervalMs = 5000;
    static constexpr UINT kShakeDelayMs = 400;
    static constexpr UINT kShakeStepMs = CWindowShake::kStepMs;
    static constexpr int kShakePasses = CWindowShake::kPasses;
    static constexpr UINT kPendingDelayMs = 100;

    static constexpr int kRightPartWidthPx = 168;
    static constexpr int kDescriptionHeightPx = 80;
    static constexpr int kNoDescriptionHeightPx = 60;

    // Font bar change bits.
    static constexpr int kFontFaceBit = 1;
    static constexpr int kFontSizeBit = 2;
    static constexpr int kBoldBit = 4;
    static constexpr int kUnderlineBit = 8;
    static constexpr int kItalicBit = 16;
    static constexpr int kColourBit = 32;

    static constexpr const wchar_t* kOfflineNotice = L"您当前处于离线状态,不能发送消息。";
    static constexpr const wchar_t* kTooLongNotice = L"发送消息内容超长，请分条发送。";
    static constexpr const wchar_t* kTooManyPicturesNotice = L"发送的图片太多，请分条发送。";
    static constexpr const wchar_t* kShakeTooOftenNotice = L"您发送窗口抖动过于频繁，请稍后再发。";
    static constexpr const wchar_t* kShakeSentNotice = L"您发送了一个窗口抖动。";
    static constexpr const wchar_t* kShakePeerOfflineNotice = L"对方不在线，不能发送抖动。";
    static constexpr const wchar_t* kShakeReceivedFormat = L"%ls给你发送了一个窗口抖动";
    static constexpr const wchar_t* kEmptyCardLine = L"(空)";
    static constexpr const wchar_t* kTelPrefix = L"<i Tel.png><x 6>";
    static constexpr const wchar_t* kPhonePrefix = L"<i phone.png><x 6>";
    static constexpr const wchar_t* kEmailPrefix = L"<i chat_email.png><x 3>";
    static constexpr const wchar_t* kManHead = L"head_man.png";
    static constexpr const wchar_t* kWomanHead = L"head_women.png";
    static constexpr const wchar_t* kSearchPrompt = L"查找联系人，群组，分支(支持简拼,拼音首字母)";
    static constexpr const wchar_t* kBlockVisitorQuestion =
        L"您要将该联系人拉入黑名单吗？拉入黑名单后将不会收到该用户的消息。";
    static constexpr const wchar_t* kBlockIpQuestion = L"要拒收该联系人所在IP地址发来的全部消息吗？";
    static constexpr const wchar_t* kBlockFailedText = L"操作失败，请与客服联系";
    static constexpr const wchar_t* kDeleteAllQuestion = L"您是否要删除全部对话记录";
    static constexpr const wchar_t* kCloseWithTransfersQuestion = L"正在进行文件传输，确定要关闭吗";

    enum class SendCheck { kSend, kOffline, kEmpty, kTooLong, kTooManyPictures };

    // Whether a message of `markup` with `pictureCount` picture sources may go out of a window of `kind`.
    static SendCheck CheckSend(bool signedIn, int kind, const std::wstring& markup, size_t pictureCount);
    // The notice of a refusal; null for kSend and kEmpty, which show none.
    static const wchar_t* RefusalNotice(SendCheck check);

    // Chat and recent-list conversation type of a window kind.
    static int ConversationType(int kind) { return kind == kVisitorKind ? kTempChatType : kPersonalChatType; }

    // The "font_size" entry that shows a point size.
    static int FontSizeEntry(int pointSize);

    // Whether a shake may be sent now: none sent yet, or at least 5000 ms since the last one (the
    // unsigned difference survives the tick count's wrap).
    static bool ShakeAllowed(bool sentBefore, DWORD lastSentMs, DWORD nowMs);
    using ShakeMove = CWindowShake::Move;
    // The received shake's moves, relative to the window's corner, for all four passes.
    static const std::vector<ShakeMove>& ShakePath() { return CWindowShake::Path(); }

    // The window's width after the right column swaps a panel of width `hidden` for one of width
    // `shown`: a window as wide as the screen (or wider) becomes exactly as wide as the screen.
    static int RightColumnWidth(int currentWidth, int shown, int hidden, int screenWidth);

    // Window title: "name-department" for a member (empty without a department), the bare name of an
    // outside person or web visitor.
    static std::wstring MemberTitle(const std::wstring& name, const std::wstring* department);

    struct Tip {
        bool show;
        std::wstring text;
        bool shakeEnabled;
    };
    // The tip the card shows at init: nothing when the desktop client is on line.
    static Tip CardTip(const std::wstring& name, int pcState, int mobileState);
    // The tip after a presence change of a member or an outside person.
    static Tip PresenceChangeTip(const std::wstring& name, int pcState, int mobileState);
    // The tip after a web visitor's state changed.
    static Tip VisitorChangeTip(const std::wstring& name, int state);
    static std::wstring VisitorCardTip(const std::wstring& name);

    // Seconds of history searched back from `now` for the "combodate" index (0: everything).
    static long long SearchStartTime(int dateIndex, long long now);

    // The head picture an icon text names: a built-in picture ("head_man.png" / "head_women.png") when it
    // holds no "/", else a safe file name for the downloaded picture (".png" added without a "."), empty
    // when nothing usable is left. `builtIn` says which.
    static std::wstring HeadPictureName(const std::wstring& icon, bool* builtIn);
    // Only web addresses are downloaded as head pictures.
    static bool IsDownloadableAddress(const std::wstring& address);
};
