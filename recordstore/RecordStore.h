// The record store Pellith: the signed-in user's SQLite database and its exported functions.
// Texts cross as UTF-8 std::string. Chat-history inserts, recent-contact updates and pending-message
// deletes are queued to the store's worker; every other function runs at once under the store lock.
#pragma once

#include <list>
#include <map>
#include <set>
#include <string>

#include "recordstore/RecordTypes.h"

// Keeps the symbol visible to programs that load the library, even when the build hides symbols by
// default.
#define PELLITH_API __attribute__((visibility("default")))

// ---- Lifetime ----
PELLITH_API bool InitRecordDb(void);
// Passes the path on to the store's Open and returns its result. The parameter is a non-const
// reference, so the caller needs a named string; a literal does not compile.
PELLITH_API bool OpenRecordTabel(std::string& path);
// Calls only the store's Close; the worker set up by InitRecordDb has its counterpart in
// ReleaseRecordDb.
PELLITH_API void CloseRecordTabel(void);
// Calls only the store's Release and returns nothing, so a caller gets no word of a failure.
PELLITH_API void ReleaseRecordDb(void);

// ---- Chat history (adds are queued) ----
PELLITH_API bool AddMemberMsgToTabel(int id, const std::string& SendName, int SendId,
                                     const std::string& MsgCtn, int MsgTime, const std::string& FilePath,
                                     int MsgType, st_TextFormat* font);
// A web visitor is given by a Uuid besides the number. This add takes a message type but neither a
// file path nor a font.
PELLITH_API bool AddTempUserMsgToTabel(int id, const std::string& Uuid, const std::string& SendName,
                                       int SendId, const std::string& MsgCtn, int MsgTime, int MsgType);
// Takes a font but no file path and no message type, unlike the member version.
PELLITH_API bool AddCommMsgToTabel(int id, const std::string& SendName, int SendId, const std::string& MsgCtn,
                                   int MsgTime, st_TextFormat* font);
PELLITH_API bool AddGroupMsgToTabel(int id, const std::string& SendName, int SendId,
                                    const std::string& MsgCtn, int MsgTime, st_TextFormat* font);

// An id alone does not tell which kind of conversation it belongs to, so each kind has its own
// count, read, search and clear function. Calling the wrong one compiles and asks about another
// conversation.
PELLITH_API int GetMemberMsgCount(int id);
PELLITH_API int GetTempUserMsgCount(int id);
PELLITH_API int GetCommunityMsgCount(int id);
PELLITH_API int GetGroupMsgCount(int id);

// The records put in the list belong to the caller, who must delete each one before dropping the
// list. The same holds for the other reads that fill a list of pointers.
PELLITH_API bool GetMemberMsgById(int id, int start, int end, std::list<st_MsgContent*>& out);
PELLITH_API bool GetTempUserMsgById(int id, int start, int end, std::list<st_MsgContent*>& out);
PELLITH_API bool GetCommMsgById(int id, int start, int end, std::list<st_MsgContent*>& out);
PELLITH_API bool GetGroupMsgById(int id, int start, int end, std::list<st_MsgContent*>& out);

// Takes the same id, text and since as GetSearchMemberMsgById; pass equal values to both so that
// the count fits the pages. The text is a non-const reference and needs a named string.
PELLITH_API int GetSearchCountByMemberId(int id, std::string& text, int since);
PELLITH_API int GetSearchCountByTempUserId(int id, std::string& text, int since);
PELLITH_API int GetSearchCountByCommId(int id, std::string& text, int since);
PELLITH_API int GetSearchCountByGroupId(int id, std::string& text, int since);

// The search form of GetMemberMsgById: the text and the since value come before the range, and
// start and end keep their order. All the numbers are plain ints, so a since value given in the
// place of start goes unnoticed by the compiler.
PELLITH_API bool GetSearchMemberMsgById(int id, std::string& text, int since, int start, int end,
                                        std::list<st_MsgContent*>& out);
PELLITH_API bool GetSearchTempUserMsgById(int id, std::string& text, int since, int start, int end,
                                          std::list<st_MsgContent*>& out);
PELLITH_API bool GetSearchCommMsgById(int id, std::string& text, int since, int start, int end,
                                      std::list<st_MsgContent*>& out);
PELLITH_API bool GetSearchGroupMsgById(int id, std::string& text, int since, int start, int end,
                                       std::list<st_MsgContent*>& out);

// Clears one conversation of one kind. The four clear functions return nothing, so the caller
// cannot learn from them whether it worked.
PELLITH_API void ClearAllMsgByMemberId(int id);
PELLITH_API void ClearAllMsgByTempUserId(int id);
PELLITH_API void ClearAllMsgByCommId(int id);
PELLITH_API void ClearAllMsgByGroupId(int id);

// Reading a whole history oldest first without offsets (the export): up to `count` rows of the
// conversation kind (0 member, 1 community, 2 discussion group, 3 web visitor) stored after the row
// `afterMsgId` (0: from the oldest), oldest first; `lastMsgId` becomes the id of the last row read.
PELLITH_API bool GetPeerMsgAfter(int conversationKind, int id, int afterMsgId, int count,
                                 std::list<st_MsgContent*>& out, int& lastMsgId);

// ---- Recent contacts, settings, pending messages ----
PELLITH_API void AddRecentContact(int CId, std::string& CName, int CTime, int CType);
// Waits for the queue before it deletes, so the call can block while writes are pending. A CId of
// 0 removes all conversations whatever CType says; otherwise both must match.
PELLITH_API bool RemoveRecentContact(int CId, int CType);
// Gives at most 1000 conversations, newest first. The time is not part of st_RecentMsg, so the
// list order is all that shows it.
PELLITH_API void GetRecentContact(std::list<st_RecentMsg*>& list);

// Fills the outputs only when a row is read for UserId, so set them to defaults before the call.
// The tip and e-mail readers work the same way.
PELLITH_API bool GetSysSetNormal(int UserId, int& AutoRun, int& FreeTime, int& CloseIsExit,
                                 int& EnableShowMain, int& EnableScreen, int& EnableShowMsg,
                                 std::string& ShowMainPage, std::string& ShowMessage, std::string& Screen);
// Eight int references in a row: the compiler cannot notice two that are swapped, so keep the
// order of UpdateSysSetTip.
PELLITH_API bool GetSysSetTip(int UserId, int& LoginTip, int& NotifyTip, int& OfflineFileTip, int& XunjiaTip,
                              int& BaojiaTip, int& AudioTip, int& RaveltoTip, int& ClickTip);
PELLITH_API bool GetSysSetEmail(int UserId, int& IsLocalEmail, std::string& LocalMailPath,
                                std::string& WebMailPath);
// Writes all nine settings at once. To change a single one, read the others with GetSysSetNormal
// first and pass them back, or they are overwritten.
PELLITH_API bool UpdateSysSetNormal(int UserId, int AutoRun, int FreeTime, int CloseIsExit,
                                    int EnableShowMain, int EnableScreen, int EnableShowMsg,
                                    std::string& ShowMainPage, std::string& ShowMessage, std::string& Screen);
// Replaces all eight tips of the user's row, so unchanged ones have to be passed as well.
PELLITH_API bool UpdateSysSetTip(int UserId, int LoginTip, int NotifyTip, int OfflineFileTip, int XunjiaTip,
                                 int BaojiaTip, int AudioTip, int RaveltoTip, int ClickTip);
// Creates the user's row when there is none yet, so no separate insert is needed before the first
// save.
PELLITH_API bool UpdateSysSetEmail(int UserId, int IsLocalEmail, std::string& LocalMailPath,
                                   std::string& WebMailPath);

// Returns the id of the new row, the same number that GetAllTwinklingMsg reports as Id and
// RemoveTwinklingMsg takes.
PELLITH_API int AddTwinklingMsg(int CType, std::string& MsgCtn);
// Only queues the deletes, so true does not yet mean that the rows are gone. The set itself is
// left unchanged.
PELLITH_API bool RemoveTwinklingMsg(std::set<int>& ids);
// Lists the messages in order of Id, with the stored text handed back as it is.
PELLITH_API bool GetAllTwinklingMsg(std::list<st_TwinklingInfo*>& list);

// ---- Bulletins ----
PELLITH_API bool InsertMySendWebNotify(int SendId, std::string& Title, int SendTime, std::string& ReceiptId,
                                       std::string& MemStr);
// Unlike the insert for sent bulletins this one returns an int. The font stays the caller's; its
// six numbers have matching fields in st_RecvNotify.
PELLITH_API int InsertRecvWebNotify(int SendId, std::string& Recver, std::string& Title, int SendTime,
                                    std::string& NotifyCtn, std::string& ReceiptId, int SendReceipt,
                                    int Secret, int HasRead, st_TextFormat* font);
// Gives the total that goes with the ranges of GetSendNotifyRang. Received bulletins are read
// without a range and have no such total here, only a count of unread ones.
PELLITH_API int GetSendNotifyTotal(void);
PELLITH_API bool GetSendNotifyRang(int start, int end, std::list<st_SendNotify*>& out);
PELLITH_API bool GetRecvNotifyRang(std::list<st_RecvNotify*>& out);
// Read state and receipt state are separate fields of st_RecvNotify, so each has its own setter.
// Neither takes a value, unlike SetRecvXunjiaIsReader.
PELLITH_API bool SetRecvNotifyIsRead(int Id);
PELLITH_API bool SetRecvNotifyReceiptSend(int Id);
PELLITH_API bool DeleteRecvNotifyById(int Id);
PELLITH_API bool DeleteSendNotifyById(int Id);
PELLITH_API int GetNoReadNotifyCount(void);

// ---- Inquiries and quotations ----
PELLITH_API bool InsertSendXunjiaInfo(std::string& IcModel, int XunjiaTime, std::string& IcBrank,
                                      std::string& IcBatch, std::string& IcPackage, std::string& IcCount,
                                      std::string& Other, int IsImporttant, int XunjiaId);
PELLITH_API bool IsExistXunjiaByModel(std::string& model, int time);
// Takes the same model and minTime as GetSendXunjiaInfo, so equal arguments belong in both when
// paging. The model is passed by value, so a literal works here.
PELLITH_API int GetSendXunjiaCount(std::string model, int minTime);
// The filters follow the output list. st_SendXunjia has no field for the IsImporttant value given
// at insertion, so it does not come back through this call.
PELLITH_API bool GetSendXunjiaInfo(int start, int end, std::list<st_SendXunjia*>& out, std::string model,
                                   int minTime);

// Takes 23 of the 24 fields of st_RecvXunjia; the one left out is Id. Many neighbours share a
// type, so check the order with care: City stands between reqMemId and IsRead, not with the other
// texts.
PELLITH_API bool InsertRecvXunjiaInfo(std::string& IcModel, int XunjiaTime, std::string& IcBrank,
                                      std::string& IcBatch, std::string& IcPackage, std::string& IcCount,
                                      std::string& Other, int IsImporttant, int XunjiaId,
                                      std::string& Contact, std::string& Email, std::string& QQ,
                                      std::string& Tel, std::string& ZE, int TerType, int reqMemId,
                                      std::string& City, int IsRead, int reqFrom, int XunjiaType,
                                      std::string& BomFileUrl, std::string& CompName, std::string& Wechat);
// Has the same four filters in the same order as GetRecvXunjiaInfo, so a page and its total can be
// asked for with identical values.
PELLITH_API int GetRecvXunjiaCount(std::string model, int maxId, int readFlag, int minTime);
PELLITH_API bool GetRecvXunjiaInfo(int start, int end, std::list<st_RecvXunjia*>& out, std::string model,
                                   int maxId, int readFlag, int minTime);
// Takes the model, maxId and minTime filters of the list besides the single id, but no readFlag,
// since isRead is the value to set.
PELLITH_API bool SetRecvXunjiaIsReader(int id, int isRead, const std::string& model, int maxId, int minTime);
// The caller supplies the record and keeps it, unlike the list reads, where the store allocates.
PELLITH_API bool GetRecvXunjiaByXunjiaId(st_RecvXunjia* record, int XunjiaId);
// Looks up by Id, not by XunjiaId. Both are plain ints and both are fields of st_RecvXunjia, so
// passing the wrong one compiles.
PELLITH_API bool GetRecvXunjiaById(st_RecvXunjia* record, int Id);
PELLITH_API bool IsExistRecvXunjiaInfo(int XunjiaId);
PELLITH_API bool DeleteAllRecvXunjiaRecord(void);

// The 15 parameters match the 15 fields of st_Baojia, though in another order: here XunjiaId comes
// first and the texts follow.
PELLITH_API bool InsertBaojiaInfo(int XunjiaId, std::string& BaojiaCtn, std::string& Contact,
                                  std::string& Email, std::string& QQ, std::string& Tel, std::string& ZE,
                                  std::string& CompName, int RespCompId, int RespMemId, int RespTime,
                                  int ReqMemId, int Auth, int VipType, int IsRead);
PELLITH_API bool GetBaojiaInfoById(int XunjiaId, std::list<st_Baojia*>& out);
// The map holds the texts by value, so there is nothing to delete afterwards, unlike the list from
// GetBaojiaInfoById.
PELLITH_API bool GetMyBaojia(int XunjiaId, std::map<int, std::string>& out, int RespMemId);
PELLITH_API bool IsMyAleryBaojia(int XunjiaId, int RespMemId);

// ---- Outside-chat inquiries and searched IC models ----
PELLITH_API bool InsertQQXunjiaInfo(std::string& IcModel, int reqTime, std::string& Count,
                                    std::string& Contact, std::string& Tel, std::string& qq,
                                    std::string& Request, int IsRead, std::string& Pubctn);
// Takes records where InsertQQXunjiaInfo takes separate values, so a caller with many inquiries
// needs one call instead of one for each.
PELLITH_API bool BatchInsertQQXunjiaInfo(std::list<st_QqXunjiaInfo*>& list);
// Here the model is a const reference, while GetRecvXunjiaInfo takes a copy; the order of the
// arguments is the same in both.
PELLITH_API bool GetQqXunjiaInfo(int start, int end, std::list<st_QqXunjiaInfo*>& out,
                                 const std::string& model, int maxId, int readFlag, int minTime);
PELLITH_API int GetQqXunjiaInfoCount(const std::string& model, int maxId, int readFlag, int minTime);
PELLITH_API bool SetQqXunjiaIsReader(int id, int isRead, const std::string& model, int maxId, int minTime);
PELLITH_API bool DeleteAllQqXunjiaRecord(void);
PELLITH_API bool InsertSearchIcModel(std::string model, int time);
// The output list comes first and the limit and prefix after it, unlike the ranged reads above,
// which begin with start and end.
PELLITH_API bool GetSearchIcModel(std::list<st_SearchIc*>& out, int limit, std::string prefix);

// ---- Per-user profile records ----
PELLITH_API bool InsertContactInfo(int Id, std::string& Contact, std::string& Email, std::string& QQ,
                                   std::string& Tel, std::string& ZE);
// Returns the values through references in the same order as InsertContactInfo takes them; keep
// the two lists alike.
PELLITH_API bool GetContactInfo(int Id, std::string& Contact, std::string& Email, std::string& QQ,
                                std::string& Tel, std::string& ZE);
PELLITH_API bool InsertMemberInfo(int Id, std::string& HeadIcon, std::string& CompName, std::string& CompAddr,
                                  int Auth, std::string& Tel, std::string& Phone, std::string& Email,
                                  std::string& WebSite, std::string& Signle, int PrivateAuth, int UpdateTime);
// Changes the icon without the ten other profile values that InsertMemberInfo asks for.
PELLITH_API bool UpdateMemberHeadIcon(int Id, std::string& HeadIcon);
// Mirrors InsertMemberInfo argument by argument, with Auth, PrivateAuth and UpdateTime as int
// references between the texts.
PELLITH_API bool GetMemberInfo(int Id, std::string& HeadIcon, std::string& CompName, std::string& CompAddr,
                               int& Auth, std::string& Tel, std::string& Phone, std::string& Email,
                               std::string& WebSite, std::string& Signle, int& PrivateAuth, int& UpdateTime);
// The record comes first and the Id last, the reverse of most per-user calls here. The caller owns
// the record in both directions.
PELLITH_API bool SetAutoRefreshInfo(st_AutoRefresh* info, int Id);
PELLITH_API bool GetAutoRefreshInfo(st_AutoRefresh* info, int Id);
// The six font values stand in the order of the st_TextFormat fields, from FontFam to FontColor.
// All are ints, so a swap is not caught.
PELLITH_API bool UpdateMyFontInfo(int Id, int FontFam, int FontSz, int FontWei, int FontLine, int FontItalic,
                                  int FontColor);
PELLITH_API bool GetMyFontInfo(int Id, int& FontFam, int& FontSz, int& FontWei, int& FontLine,
                               int& FontItalic, int& FontColor);
PELLITH_API bool UpdateLastSearchInfo(int Id, std::string& SearchCtn);
PELLITH_API bool GetLastSearchInfo(int Id, std::string& SearchCtn);
// Sets both values together; to change one, read the other with GetScreenAndChatInfo first.
PELLITH_API bool UpdateScreenAndChatInfo(int Id, int Screen, int Chat);
PELLITH_API bool GetScreenAndChatInfo(int Id, int& Screen, int& Chat);

// Takes no id, so it cannot be asked about one particular user.
PELLITH_API bool IsExistMyId(void);
PELLITH_API bool InsertMyId(int Id);

PELLITH_API int InsertMyApp(std::string& AppName, std::string& AppCmd, int AppType);
PELLITH_API bool GetMyApp(std::list<st_AppInfo*>& list);
PELLITH_API bool RemoveAppById(int Id);
PELLITH_API int InsertNote(std::string& NoteTitle, std::string& NoteCtn, int NoteTime);
PELLITH_API int UpdateNote(int Id, std::string& NoteTitle, std::string& NoteCtn, int NoteTime);
PELLITH_API bool RemoveNote(int Id);
PELLITH_API bool GetAllNote(std::list<st_NoteInfo*>& list);
PELLITH_API int InsertHeadIcon(std::string& HeadIcon);
PELLITH_API bool RemoveHeadIcon(int Id);
// Keys and texts are held by value, so the caller has no records to delete.
PELLITH_API bool GetAllHeadIconList(std::map<int, std::string>& icons);

// ---- Address book and schedules ----
PELLITH_API bool AddContactBook(std::string ContName, std::string ContEmail, std::string ContTel, int Sex);
// Every entry of the list (name, e-mail, phone, sex) in one transaction: all or none are stored.
PELLITH_API bool AddContactBookList(const std::list<st_ContactBook*>& list);
// AddContactBook takes no tag, so a tag reaches an entry through this call. The other fields are
// passed again too, including the unchanged ones.
PELLITH_API bool UpdateContactBookById(int Id, std::string ContName, std::string ContEmail,
                                       std::string ContTel, int Sex, std::string Tag);
PELLITH_API bool RemoveContactBookById(int Id);
PELLITH_API bool RemoveAllContactBookInfo(void);
// SortKey arrives empty in each record, so fill it before sorting by it.
PELLITH_API bool GetAllContactBook(std::list<st_ContactBook*>& list);

// All four reminder slots must be passed; give -1 for an unused one, since 0 does not mean empty.
PELLITH_API bool InsertSchduleInfo(int sch_year, int sch_month, int sch_day, int sch_hours, int sch_minute,
                                   std::string sch_title, int sch_event_type, std::string sch_tag,
                                   int sch_call1, int sch_call2, int sch_call3, int sch_call4,
                                   int sch_repeat);
// Takes the full schedule again after its Id, so pass the current reminders along even when only
// the title changes.
PELLITH_API bool UpdateSchduleInfoById(int Id, int sch_year, int sch_month, int sch_day, int sch_hours,
                                       int sch_minute, std::string sch_title, int sch_event_type,
                                       std::string sch_tag, int sch_call1, int sch_call2, int sch_call3,
                                       int sch_call4, int sch_repeat);
PELLITH_API bool DeleteSchduleInfoById(int Id);
PELLITH_API bool GetAllSchduleInfo(std::list<st_Schedule*>& list);
// Concerns the two display settings, not a schedule; those are read with GetAllSchduleInfo.
PELLITH_API bool GetSchedlueSetInfo(int Id, int& ShowWhenLogin, int& ShowLunar);
PELLITH_API bool UpdateSchduleSetInfo(int Id, int ShowWhenLogin, int ShowLunar);
