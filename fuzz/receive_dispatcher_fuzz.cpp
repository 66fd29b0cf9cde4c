// Arbitrary packets from the server through the receive dispatcher, with a small organisation loaded:
// no packet may crash a handler, read past its payload, or leave the session data inconsistent.
//
// Input: a sequence of payloads, each a little-endian u16 length followed by that many bytes (the last
// one takes what is left), handed one by one to CParserApp::OnRecv as the engine would.
#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

#include "core/wire/COperatorApp.h"
#include "core/wire/CParserApp.h"
#include "core/session/CSessionData.h"
#include "proto/ProtoRuntime.h"

namespace {

void LoadFixture(CSessionData& session) {
    session.ClearForLogout();
    for (int dep = 1; dep <= 4; ++dep) {
        auto* department = new COrgDepData;
        department->DepId = dep;
        department->ParentId = dep == 1 ? 0 : (dep == 4 ? 2 : 1);
        department->SortId = dep;
        session.AddDepartment(department);
    }
    for (int id = 100; id < 110; ++id) {
        auto* member = new COrgMemData;
        member->MemId = id;
        member->DepId = 1 + id % 4;
        member->SetRealName(L"Member");
        session.AddMember(member);
    }
    session.SetMyMember(session.FindMember(100));
    auto* outsider = new CUserBriefData(700);
    session.AddUserBrief(outsider);
    auto* group = new CContactGroupData;
    group->GroupId = 101;
    group->AddMember(700);
    session.AddContactGroup(group);
}

void Check(const CSessionData& session) {
    // Every listed member must be found through the indexes, and the own member must be listed.
    for (const COrgMemData* member : session.GetMembers()) {
        if (!session.FindMember(member->MemId)) {
            __builtin_trap();
        }
    }
    const COrgMemData* me = session.GetMyMember();
    if (me && session.FindMember(me->MemId) == nullptr) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = [] {
        // The unknown-type trace would flood the terminal.
        if (!freopen("/dev/null", "w", stdout)) {
            return false;
        }
        InstallProtocolLogHandler();
        COperatorApp::Instance().SetFreeBufferWait(1000);
        COperatorApp::Instance().Start();  // no engine: receipts are queued and discarded
        return true;
    }();
    (void)started;
    CSessionData& session = CSessionData::Instance();
    LoadFixture(session);
    auto* parser = new CParserApp(COperatorApp::Instance(), session, nullptr);
    parser->AddRef();
    size_t at = 0;
    while (at < size) {
        size_t length = data[at];
        if (at + 1 < size) {
            length |= static_cast<size_t>(data[at + 1]) << 8;
        }
        at += 2;
        if (at > size) {
            break;
        }
        if (length > size - at) {
            length = size - at;
        }
        // An exact copy, so that a read past the payload is a read past an allocation.
        std::vector<char> payload(data + at, data + at + length);
        parser->OnRecv(payload.empty() ? nullptr : payload.data(), static_cast<int>(payload.size()));
        at += length;
    }
    Check(session);
    parser->Release();
    return 0;
}
