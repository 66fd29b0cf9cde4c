#include "core/session/CAuthRecord.h"

#include <vector>

#include "Msg.pb.h"
#include "foundation/TextConvert.h"

void CAuthRecord::FromProto(const Msg::AuthStrInfo& info) {
    AuthId = static_cast<int>(info.authid());
    std::vector<wchar_t> buffer(kFieldBufferChars);
    // A name too long for the field buffer leaves an empty name, as every converted field does.
    if (Utf8ToWideBuffer(info.authname().c_str(), buffer.data(), kFieldBufferChars) > 0) {
        AuthName = std::wstring(buffer.data());
    } else {
        AuthName = std::wstring();
    }
    AuthStr = info.authstr();
}

bool CAuthRecord::HasRight(unsigned index) const {
    return RightsStringGrants(AuthStr ? &*AuthStr : nullptr, index);
}

bool RightsStringGrants(const std::string* rights, unsigned index) {
    return rights && rights->size() > index && (*rights)[index] == '1';
}
