/*
 * Fills a member record from its protocol message and splits a comma-separated id text into
 * numbers. FromProto sends the display texts through Convert but stores DepHide unconverted.
 * HiddenDepartmentIds reads only its argument.
 */
#include "core/session/CUserInfoByAdmin.h"

#include <vector>

#include "Msg.pb.h"
#include "foundation/TextConvert.h"

namespace {

// Converted through the field buffer; a text that does not fit leaves the field absent.
void Convert(const std::string& utf8, std::optional<std::wstring>& field) {
    std::vector<wchar_t> buffer(kFieldBufferChars);
    if (Utf8ToWideBuffer(utf8.c_str(), buffer.data(), kFieldBufferChars) > 0) {
        field = std::wstring(buffer.data());
    } else {
        // Drops the earlier value too when a record is filled again.
        field.reset();
    }
}

}  // namespace

void CUserInfoByAdmin::FromProto(const Msg::UserInfoByAdmin& info) {
    MemId = info.memid();
    AuthId = info.authid();
    Convert(info.username(), UserName);
    // An optional field absent from the message keeps its earlier value.
    if (info.has_job())
        Convert(info.job(), Job);
    if (info.has_worktel())
        Convert(info.worktel(), WorkTel);
    if (info.has_introduce())
        Convert(info.introduce(), Introduce);
    if (info.has_eamil())
        Convert(info.eamil(), Email);
    if (info.has_tel())
        Convert(info.tel(), Tel);
    if (info.has_birthday())
        Convert(info.birthday(), Birthday);
    if (info.has_dephide())
        DepHide = info.dephide();
}

std::vector<int> CUserInfoByAdmin::HiddenDepartmentIds(const std::string& text) {
    std::vector<int> ids;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        // Digits only, short enough to be an id.
        const size_t length = end - start;
        // Nine digits reach at most 999999999, so stoi stays within a 32-bit int. "12,,x7,30"
        // gives 12 and 30.
        bool digits = length > 0 && length <= 9;
        for (size_t i = start; i < end && digits; ++i)
            digits = text[i] >= '0' && text[i] <= '9';
        if (digits)
            ids.push_back(std::stoi(text.substr(start, length)));
        // After the last part this is size + 1, which ends the loop.
        start = end + 1;
    }
    return ids;
}
