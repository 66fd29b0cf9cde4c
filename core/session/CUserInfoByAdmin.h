// The administrator's view of one member: account, authority, contact details and the departments
// hidden from that member. Setters never keep an empty text: an empty value clears the field.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Msg {
class UserInfoByAdmin;
}

class CUserInfoByAdmin {
public:
    CUserInfoByAdmin() = default;
    explicit CUserInfoByAdmin(int memId) : MemId(memId) {}

    void FromProto(const Msg::UserInfoByAdmin& info);
    void Assign(const CUserInfoByAdmin& other) { *this = other; }

    void SetUserName(const std::wstring& text) { Keep(UserName, text); }
    void SetJob(const std::wstring& text) { Keep(Job, text); }
    void SetWorkTel(const std::wstring& text) { Keep(WorkTel, text); }
    void SetIntroduce(const std::wstring& text) { Keep(Introduce, text); }
    void SetEmail(const std::wstring& text) { Keep(Email, text); }
    void SetTel(const std::wstring& text) { Keep(Tel, text); }
    void SetBirthday(const std::wstring& text) { Keep(Birthday, text); }
    void SetDepHide(const std::string& text) { Keep(DepHide, text); }
    // The department numbers of a hidden-department text: decimal parts between ",", empty and other
    // parts skipped, in the text's order.
    static std::vector<int> HiddenDepartmentIds(const std::string& text);

    int MemId = 0;
    int AuthId = -1;
    std::optional<std::wstring> UserName;
    std::optional<std::wstring> Job;
    std::optional<std::wstring> WorkTel;
    std::optional<std::wstring> Introduce;
    std::optional<std::wstring> Email;
    std::optional<std::wstring> Tel;
    std::optional<std::wstring> Birthday;
    std::optional<std::string> DepHide;

private:
    template <typename Text>
    static void Keep(std::optional<Text>& field, const Text& text) {
        if (text.empty()) {
            field.reset();
        } else {
            field = text;
        }
    }
};
