// Records that cross the record store's interface. Lists of them are filled by the store with `new`
// and belong to the caller, who deletes every record; texts are UTF-8.
#pragma once

#include <string>

// The chat font of a message, as the chat windows pass it; the store only copies it.
struct st_TextFormat {
    int FontFam = 0;
    int FontSz = 0;
    int FontWei = 0;
    int FontLine = 0;
    int FontItalic = 0;
    int FontColor = 0;
};

// One stored chat message as read back from a per-peer history table.
struct st_MsgContent {
    std::string SendName;
    int SendId = 0;
    std::string MsgCtn;
    int MsgTime = 0;
    std::string FilePath;
    int MsgType = 0;
    int FontFam = 0;
    int FontSz = 0;
    int FontWei = 0;
    int FontLine = 0;
    int FontItalic = 0;
    int FontColor = 0;
};

// One recent conversation: CType 1 member or outside person, 2 discussion group, 3 community, 4 web visitor.
struct st_RecentMsg {
    std::string CName;
    int CId = 0;
    int CType = 0;
};

// One pending (unopened) message; MsgCtn is whatever the caller stored.
struct st_TwinklingInfo {
    int Id = 0;
    int CType = 0;
    std::string MsgCtn;
};

// A bulletin the user sent.
struct st_SendNotify {
    int Id = 0;
    int SendId = 0;
    int SendTime = 0;
    std::string Title;
    std::string ReceiptId;
    std::string MemStr;
};

// A bulletin the user received, with its read and receipt state.
struct st_RecvNotify {
    int Id = 0;
    int SendId = 0;
    int SendTime = 0;
    int SendReceipt = 0;
    int Secret = 0;
    int HasRead = 0;
    int FontFam = 0;
    int FontSz = 0;
    int FontWei = 0;
    int FontLine = 0;
    int FontItalic = 0;
    int FontColor = 0;
    std::string NotifyCtn;
    std::string ReceiptId;
    std::string Recver;
    std::string Title;
};

// A price inquiry the user sent.
struct st_SendXunjia {
    std::string IcModel;
    std::string IcBrank;
    std::string IcBatch;
    std::string IcPackage;
    std::string IcCount;
    std::string Other;
    int XunjiaTime = 0;
    int XunjiaId = 0;
};

// A price inquiry the user received (all 24 columns of its table).
struct st_RecvXunjia {
    int Id = 0;
    std::string IcModel;
    std::string IcBrank;
    std::string IcBatch;
    std::string IcPackage;
    std::string IcCount;
    std::string Other;
    int IsImporttant = 0;
    int XunjiaTime = 0;
    int XunjiaId = 0;
    int TerType = 0;
    int reqMemId = 0;
    std::string Contact;
    std::string Email;
    std::string QQ;
    std::string Tel;
    std::string ZE;
    std::string City;
    int IsRead = 0;
    int reqFrom = 0;
    int XunjiaType = 0;
    std::string BomFileUrl;
    std::string CompName;
    std::string Wechat;
};

// A quotation received in answer to one of the user's inquiries.
struct st_Baojia {
    std::string BaojiaCtn;
    std::string Contact;
    std::string Email;
    std::string QQ;
    std::string Tel;
    std::string ZE;
    std::string CompName;
    int XunjiaId = 0;
    int RespCompId = 0;
    int RespMemId = 0;
    int RespTime = 0;
    int ReqMemId = 0;
    int Auth = 0;
    int VipType = 0;
    int IsRead = 0;
};

// A purchase inquiry forwarded from the outside chat service.
struct st_QqXunjiaInfo {
    int Id = 0;
    std::string IcModel;
    int reqTime = 0;
    std::string Count;
    std::string Contact;
    std::string Tel;
    std::string qq;
    std::string Request;
    std::string Pubctn;
    int IsRead = 0;
};

// A workspace shortcut: AppType 0 web address, 1 program.
struct st_AppInfo {
    std::string AppName;
    std::string AppCmd;
    int AppType = 0;
    int Id = 0;
};

// A note of the user.
struct st_NoteInfo {
    std::string NoteTitle;
    std::string NoteCtn;
    int NoteTime = 0;
    int Id = 0;
};

// The stock auto-refresh schedule; each hour is followed by its minute. The refresh thread copies it
// as one block of 17 ints, so it holds ints only.
struct st_AutoRefresh {
    int Hour1 = 0;
    int Minute1 = 0;
    int Hour2 = 0;
    int Minute2 = 0;
    int Hour3 = 0;
    int Minute3 = 0;
    int Hour4 = 0;
    int Minute4 = 0;
    int Hour5 = 0;
    int Minute5 = 0;
    int Hour6 = 0;
    int Minute6 = 0;
    int InterHour = 0;
    int InterMinute = 0;
    int InterTime = 0;
    int Type = 0;
    int IsRun = 0;
};

// A searched IC model with the time of its latest search.
struct st_SearchIc {
    std::string IcModel;
    int SearTime = 0;
};

// An address-book entry. SortKey has no column: the store leaves it empty for the caller's sorting.
struct st_ContactBook {
    int Id = 0;
    std::string ContName;
    std::string ContEmail;
    std::string ContTel;
    std::string Tag;
    std::wstring SortKey;
    int Sex = 0;
};

// A schedule with up to four reminders (-1 marks an empty reminder slot).
struct st_Schedule {
    int Id = 0;
    int sch_year = 0;
    int sch_month = 0;
    int sch_day = 0;
    int sch_hours = 0;
    int sch_minute = 0;
    int sch_event_type = 0;
    int sch_call1 = 0;
    int sch_call2 = 0;
    int sch_call3 = 0;
    int sch_call4 = 0;
    int sch_repeat = 0;
    std::string sch_title;
    std::string sch_tag;
};
