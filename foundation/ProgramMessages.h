// The program's own window messages, broadcasts and timer ids: each number once, by what it means.
// The table stands in the foundation, not the core, because the foundation's menus, tips and dialogs
// post some of these numbers themselves and the foundation may not look up at the core. The network
// engine's three messages to its own hidden window stay private to that library.
// Parameters are written as (wParam, lParam).
#pragma once

#include <windows.h>

namespace ProgramMessage {

// Sign-in, connection and tray.
constexpr UINT kLoginResult = WM_USER + 100;     // 1124 from the login thread: (1 ok, 0 failed; error code)
constexpr UINT kConnectionLost = WM_USER + 101;  // 1125 broadcast: (0 lost, 1 kicked; 0)
constexpr UINT kTrayNotify = WM_USER + 102;      // 1126 the tray icon's callback: (icon id; mouse message)

// Chat windows, menus and pickers.
constexpr UINT kFacePicked = WM_USER + 103;             // 1127 the emoticon picker: (face index; 0)
constexpr UINT kOpenCreateDiscGroup = WM_USER + 104;    // 1128 (0, 0)
constexpr UINT kOpenCreateCommunity = WM_USER + 105;    // 1129 (0, 0)
constexpr UINT kTooManyAdmins = WM_USER + 106;          // 1130 to the chat window: at most five
constexpr UINT kRemoveCommunityMember = WM_USER + 107;  // 1131 to the chat window: (community id, member id)
constexpr UINT kRemoveGroupMember = WM_USER + 108;      // 1132 to the chat window: (group id, member id)
constexpr UINT kCreateContactGroup = WM_USER + 109;     // 1133 (group or root id, kind)
constexpr UINT kRenameContactGroup = WM_USER + 110;     // 1134 (group id, 0)
constexpr UINT kDeleteContactGroup = WM_USER + 111;     // 1135 (group id, 0)
constexpr UINT kAddMemberAsContact = WM_USER + 112;     // 1136 (member id, 0)
constexpr UINT kDeleteContact = WM_USER + 113;          // 1137 (contact id, 0)
constexpr UINT kOpenAddContact = WM_USER + 114;         // 1138 (0, 0)
constexpr UINT kTransferCancel = WM_USER + 115;         // 1139 to the chat window: a transfer row's cancel
constexpr UINT kEditMenuCommand = WM_USER + 116;        // 1140 the edit menus: (command; 0)
constexpr UINT kOpenApplyToCommunity = WM_USER + 117;   // 1141 (0, 0)
constexpr UINT kStartShaking = WM_USER + 118;           // 1142 to a chat or reminder window
constexpr UINT kFocusSearchEdit = WM_USER + 119;        // 1143 the search popup gives the box back

// Search popup, main panel and the main window's menus.
constexpr UINT kSearchKey = WM_USER + 200;          // 1224 to the search popup: (1 up, 2 down, 3 Enter; 0)
constexpr UINT kPeerChosen = WM_USER + 201;         // 1225 search popup, menus, pickers: (id; kind)
constexpr UINT kSearchPopupClosed = WM_USER + 202;  // 1226 the search popup closed
constexpr UINT kRereadSilenced = WM_USER + 203;     // 1227 to a community window: the silence option again
constexpr UINT kSystemCommand = WM_USER + 204;  // 1228 (0 options, 1 receive folder, 2 tips, 6 feedback; 0)
constexpr UINT kHttpDownloadDone = WM_USER + 206;   // 1230 a head or logo download ended: (cookie; success)
constexpr UINT kCutPictureSaved = WM_USER + 207;    // 1231 the picture cropper saved a new cut: (0, 0)
constexpr UINT kQuotationSent = WM_USER + 208;         // 1232 quotation window -> message manager: (inquiry id; 0)
constexpr UINT kSendFile = WM_USER + 209;           // 1233 to a chat window: choose a file to send
constexpr UINT kStartScreenShot = WM_USER + 210;    // 1234 to a chat window: start a capture
constexpr UINT kLeaveDiscGroup = WM_USER + 211;     // 1235 (group id, 0)
constexpr UINT kLeaveCommunity = WM_USER + 212;     // 1236 (community id, 1 when dismissing it)
constexpr UINT kCommunitySettings = WM_USER + 213;  // 1237 (community id, 0)
constexpr UINT kShowCard = WM_USER + 214;           // 1238 (0 member or 1 department, id)
constexpr UINT kMoveContact = WM_USER + 215;        // 1239 (contact id, 0)
constexpr UINT kRemoveRecent = WM_USER + 216;       // 1240 (0, 0) all, or (id, kind code) one row
constexpr UINT kLocateMyself = WM_USER + 217;       // 1241 (0, 0)
constexpr UINT kShowPicturePage = WM_USER + 218;    // 1242 to the settings dialog: (0, 0)
constexpr UINT kShowPasswordPage = WM_USER + 219;   // 1243 to the settings dialog: (0, 0)
constexpr UINT kLoginOrReconnect = WM_USER + 220;   // 1244 (0, 0)
constexpr UINT kExit = WM_USER + 221;               // 1245 (0, 0)
constexpr UINT kAbout = WM_USER + 222;              // 1246 (0, 0)
constexpr UINT kLogout = WM_USER + 223;             // 1247 (0, 0)
constexpr UINT kContactsLoading = WM_USER + 224;    // 1248 (0 started, 1 done; 0)
constexpr UINT kGroupsLoading = WM_USER + 225;      // 1249 (0 started, 1 done; 0)
constexpr UINT kSetMyState = WM_USER + 226;         // 1250 (0 online, 1 away, 2 busy; 0)
constexpr UINT kOpenBulletin = WM_USER + 227;       // 1251 (id, target kind)
constexpr UINT kRemoveSavedLogin = WM_USER + 228;   // 1252 a saved account's remove button: (user id; 0)
constexpr UINT kContactBookRefill = WM_USER + 232;  // 1256 to the contact book: refill the list
constexpr UINT kContactBookRemoveAll = WM_USER + 233;  // 1257 to the contact book: remove every entry
constexpr UINT kContactBookImport = WM_USER + 234;     // 1258 to the contact book: import a sheet
constexpr UINT kContactBookTemplate = WM_USER + 235;   // 1259 to the contact book: save the import template
constexpr UINT kContactBookAdd = WM_USER + 236;        // 1260 to the contact book: add an entry
constexpr UINT kScheduleChanged = WM_USER + 237;       // 1261 to the schedule windows: (0 removed, 1 edit; schedule id)
constexpr UINT kLunarChanged = WM_USER + 238;          // 1262 to the calendar window when it is open
constexpr UINT kScheduleDue = WM_USER + 239;           // 1263 the reminder worker: (schedule id; 0)
constexpr UINT kSnoozeReminder = WM_USER + 240;        // 1264 delayed-reminder menu: (minutes; schedule id)
constexpr UINT kCardCopied = WM_USER + 241;            // 1265 the card's copy buttons: (the label; 0)
constexpr UINT kSpiderResult = WM_USER + 242;          // 1266 page fetch: (1 success; fetcher)
constexpr UINT kPrintDocument = WM_USER + 243;         // 1267 to the stock window: (new path; new text)
constexpr UINT kFileDownloadDone = WM_USER + 244;      // 1268 a file download ended
constexpr UINT kFunctionTip = WM_USER + 245;           // 1269 the function tips: (tip step 0, 1, 2; 0)
constexpr UINT kDeferredReceive = WM_USER + 300;       // 1324 a received packet handed on to the UI thread

// Broadcasts of the receive handlers (2024-2057), seen by every registered window.
constexpr UINT kDepartmentAdded = WM_USER + 1000;          // 2024 (result; 0)
constexpr UINT kDepartmentRemoved = WM_USER + 1001;        // 2025 (result; 0)
constexpr UINT kMemberRemoved = WM_USER + 1002;            // 2026 (result; 0)
constexpr UINT kAdminMembersLoaded = WM_USER + 1003;       // 2027
constexpr UINT kMemberAdded = WM_USER + 1004;              // 2028 (result; 0)
constexpr UINT kDepartmentMoved = WM_USER + 1005;          // 2029 (result; 0)
constexpr UINT kMemberMoved = WM_USER + 1006;              // 2030 (result; 0)
constexpr UINT kDepartmentModified = WM_USER + 1007;       // 2031 (result; 0)
constexpr UINT kMemberModified = WM_USER + 1008;           // 2032 (result; 0)
constexpr UINT kMemberPasswordModified = WM_USER + 1009;   // 2033
constexpr UINT kAuthorityAdded = WM_USER + 1010;           // 2034
constexpr UINT kAuthorityModified = WM_USER + 1011;        // 2035
constexpr UINT kAuthorityDeleted = WM_USER + 1012;         // 2036
constexpr UINT kHiddenDepartmentsSaved = WM_USER + 1013;   // 2037
constexpr UINT kListsLoaded = WM_USER + 1014;              // 2038 login states applied, lists complete
constexpr UINT kMemberChanged = WM_USER + 1015;            // 2039 (member id; 0)
constexpr UINT kCommunitySilenced = WM_USER + 1016;        // 2040
constexpr UINT kCommunityMembersChanged = WM_USER + 1017;  // 2041
constexpr UINT kCommunityGone = WM_USER + 1018;            // 2042
constexpr UINT kDiscGroupMembersChanged = WM_USER + 1019;  // 2043
constexpr UINT kDiscGroupGone = WM_USER + 1020;            // 2044
constexpr UINT kCommunityAdminsChanged = WM_USER + 1021;   // 2045
constexpr UINT kCommunityInfoChanged = WM_USER + 1022;     // 2046
constexpr UINT kAddContactByAccount = WM_USER + 1023;      // 2047 (1 added, else 0; 0)
constexpr UINT kAddContactRequestSent = WM_USER + 1024;    // 2048 (server took the request; 0)
constexpr UINT kPushSettingsResult = WM_USER + 1025;       // 2049
constexpr UINT kMemberCard = WM_USER + 1026;               // 2050 member details cached: (member id; 0)
constexpr UINT kCompanyInfoChanged = WM_USER + 1027;       // 2051 (result; 0)
constexpr UINT kSendKeyChanged = WM_USER + 1028;           // 2052 the chat send-key setting changed
constexpr UINT kVoiceEnded = WM_USER + 1029;               // 2053 voice playback ended
constexpr UINT kOutsidePurchases = WM_USER + 1030;         // 2054
constexpr UINT kInquiryStored = WM_USER + 1031;            // 2055
constexpr UINT kWebVisitorChanged = WM_USER + 1032;        // 2056 (visitor id; 0)
constexpr UINT kWebVisitorShielded = WM_USER + 1033;       // 2057 (visitor id; result)
constexpr UINT kFirstBroadcast = kDepartmentAdded;
constexpr UINT kLastBroadcast = kWebVisitorShielded;

// Numbers the outside libraries post.
constexpr UINT kScreenShotDone = 5024;  // the capture library: (capture result; 0)
constexpr UINT kUploadResult = 21525;   // a message picture's upload: (success; upload index)
// The file-transfer library to a chat window: (bytes per second or percent or success; task id).
constexpr UINT kTransferSpeed = 21025;
constexpr UINT kTransferProgress = 21026;
constexpr UINT kOfflineDownloadDone = 21125;
constexpr UINT kOfflineUploadDone = 21126;
constexpr UINT kTcpReceiveDone = 21225;
constexpr UINT kTcpSendDone = 21226;
constexpr UINT kP2pReceiveDone = 21325;
constexpr UINT kP2pSendDone = 21326;
constexpr UINT kRelayReceiveDone = 21425;
constexpr UINT kRelaySendDone = 21426;

// Private numbers above WM_APP.
constexpr UINT kExitRequest = WM_APP + 0x42;           // the entry's own window: end the message loop
constexpr UINT kPictureDownloadDone = WM_APP + 0x101;  // an image object's download ended
constexpr UINT kExportStep = WM_APP + 0x102;  // the history export's worker to its dialog: (step; value)
constexpr UINT kTreeFillStep = WM_APP + 0x103;  // the management centre to itself: its next tree slice
// Broadcast by the logo answer: the company logo's address in the session data changed (0, 0).
constexpr UINT kCompanyLogoChanged = WM_APP + 0x110;

}  // namespace ProgramMessage

// Timer ids, each unique within the window or control that sets it.
namespace ProgramTimer {

// The main window.
constexpr UINT_PTR kAutoLogin = 1001;
constexpr UINT_PTR kFirstRun = 1002;
constexpr UINT_PTR kContactsMark = 1003;
constexpr UINT_PTR kGroupsMark = 1004;
constexpr UINT_PTR kReconnect = 1005;
constexpr UINT_PTR kNewVersion = 1006;
constexpr UINT_PTR kOfflineRequest = 1007;

// A chat window.
constexpr UINT_PTR kShake = 101;
constexpr UINT_PTR kShakeMotion = 102;  // a received shake steps on its own timer: the UI thread never sleeps
constexpr UINT_PTR kVoiceWatch = 103;   // a voice playing: its decoder may end without a word (killed)
constexpr UINT_PTR kPending = 500;

// Other windows and controls.
constexpr UINT_PTR kFaceAnimation = 1000;  // an emoticon cell's frames
constexpr UINT_PTR kCopyDialogClose = 1000;
constexpr UINT_PTR kCardAutoClose = 100;
constexpr UINT_PTR kDownloadProgress = 600;  // the download-and-print window shows how far its download is
constexpr UINT_PTR kInertialWheel = 10;
constexpr UINT_PTR kPopupTipWait = 1026;
constexpr UINT_PTR kPopupTipFade = 1027;
constexpr UINT_PTR kBulletinRead = 1002;  // a received bulletin stayed selected long enough to count as read
constexpr UINT_PTR kImageOleAnimation = 9999;  // asked for; the thread timer hands out its own id

}  // namespace ProgramTimer

// The caption of the program's notices and questions.
constexpr const wchar_t* kNoticeCaption = L"提示";
