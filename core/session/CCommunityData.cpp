/*
 * Fills a community record from UTF-8 text and id lists, once in full and later for name, notice
 * and visibility alone.
 */
#include "core/session/CCommunityData.h"

#include "core/session/RecordText.h"

void CCommunityData::UpdateInfo(int attribute, const std::string& nameUtf8, const std::string& noticeUtf8) {
    Attribute = attribute;
    Name = NameFromUtf8(nameUtf8).value_or(std::wstring());
    // Cleared first, so an empty text leaves no notice at all, whereas SetFromInfo keeps an empty
    // one.
    Notice.reset();
    if (!noticeUtf8.empty()) {
        Notice = NameFromUtf8(noticeUtf8);
    }
}

void CCommunityData::SetFromInfo(int cid, int createId, int attribute, int isSilenced,
                                 const std::string& nameUtf8, const std::string* noticeUtf8,
                                 const std::string* adminList, const std::string* memberList) {
    CId = cid;
    CreateId = createId;
    Attribute = attribute;
    IsSilenced = isSilenced;
    Name = NameFromUtf8(nameUtf8).value_or(std::wstring());
    // A null notice or list leaves that field as it was, which is why this suits a new record.
    if (noticeUtf8) {
        Notice =
            noticeUtf8->empty() ? std::optional<std::wstring>(std::wstring()) : NameFromUtf8(*noticeUtf8);
    }
    if (adminList) {
        InsertIdList(*adminList, AdminIds);
    }
    if (memberList) {
        InsertIdList(*memberList, MemberIds);
    }
}
