// The management centre at company size: 10,000 members in 500 departments.
//   - filling the centre's organisation page from the session data, against adding as many plain
//     one-line rows to a plain list;
//   - one administration change as a signed-in client takes it: the answer applied to the session
//     data and the main panel's organisation tree rebuilt;
//   - one change through the test server to 200 signed-in raw clients: from the administrator's
//     request until the last client has read the answer.
// Goals: the page fills in at most 300 ms, a client's lists take at most 20 ms per change, the change
// reaches 200 clients in at most 200 ms (all printed after the run, the fill beside the plain list).
#include <UIlib.h>
#include <duilib/UITesting.h>
#include <win32/testing.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "LoginMsg.pb.h"
#include "Msg.pb.h"
#include "OrganizeMsg.pb.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "core/wire/ReceiveHandlers.h"
#include "foundation/CMultiFunctionList.h"
#include "organisation/COrganizeList.h"
#include "organisation/manage/CManageTreeFill.h"
#include "tools/testserver/TestServer.h"
#include "bench/BenchTimes.h"

namespace {

// The plain list gets kMembers + kDepartments rows, 10,500 in all, so both fills are compared at
// the same row count.
constexpr int kMembers = 10000;
constexpr int kDepartments = 500;
constexpr int kClients = 200;

using benchtimes::Record;
using benchtimes::Times;

// A top department, 20 divisions, the rest under the divisions; members spread evenly.
void MakeCompany() {
    // The session is one object for the whole process, and the benchmark library may call a
    // benchmark function several times to find its iteration count. Without this guard each call
    // would add the same ids again.
    static bool made = false;
    if (made)
        return;
    made = true;
    CSessionData& session = CSessionData::Instance();
    // The signed-in user has id 100000, the id the loop below gives to member 0, so SetMyUserInfo
    // and SetMyMember describe the same person.
    Msg::UserInfo me;
    me.set_memid(100000);
    me.set_authstr("111111111111111");
    session.SetMyUserInfo(me);
    // A fixed seed, reduced with % instead of a library distribution, gives the same tree on every
    // run, so times stay comparable.
    std::mt19937 random(7);
    for (int i = 0; i < kDepartments; ++i) {
        auto* d = new COrgDepData();
        d->DepId = i + 1;
        // Index 0 is the root with id 1 and parent 0. Indexes 1 to 20 become ids 2 to 21 under it,
        // and later ones draw a parent from 2 to 21. A parent is therefore added before its
        // children.
        d->ParentId = i == 0 ? 0 : i <= 20 ? 1 : 2 + int(random() % 20);
        d->SortId = int(random() % 50);
        d->Name = L"部门" + std::to_wstring(i + 1);
        session.AddDepartment(d);
    }
    for (int i = 0; i < kMembers; ++i) {
        auto* m = new COrgMemData();
        m->MemId = 100000 + i;
        // Ids wrap after 500: member 0 goes to department 1, member 499 to 500, member 500 to 1
        // again, which makes 20 members in each department.
        m->DepId = 1 + i % kDepartments;
        m->SortId = int(random() % 100);
        m->Sex = i % 2;
        m->RealName = L"成员" + std::to_wstring(i);
        session.AddMember(m);
        if (i == 0)
            session.SetMyMember(m);
    }
}

void BM_FillOrganisationPage(benchmark::State& state) {
    MakeCompany();
    CMultiFunctionList list(nullptr);
    // Taken after the company and the list exist, so that their making stays out of the recorded
    // time.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        CManageTreeFill::Fill(list, CSessionData::Instance());
        benchmark::DoNotOptimize(list.GetCount());
    }
    Record("fill", state, start);
}

void BM_FillPlainList(benchmark::State& state) {
    DuiLib::CListUI list;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Clearing is part of the timed pass. Without it the list would grow by 10,500 rows with
        // each pass.
        list.RemoveAll();
        for (int i = 0; i < kMembers + kDepartments; ++i) {
            auto* row = new DuiLib::CListLabelElementUI();
            row->SetText((L"成员" + std::to_wstring(i)).c_str());
            list.Add(row);
        }
        benchmark::DoNotOptimize(list.GetCount());
    }
    Record("fill plain", state, start);
}

void BM_ClientTakesAChange(benchmark::State& state) {
    MakeCompany();
    COrganizeList list(nullptr);
    // The first build happens before the clock starts, so the timed rebuilds begin with a list
    // that has been built once.
    list.Rebuild();
    COperatorApp sender;
    ReceiveContext context{sender, CSessionData::Instance(), nullptr, nullptr};
    int turn = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        OrganizePack::MoveMemberDepartmentResp answer;
        answer.set_result(true);
        // This is member 1 of MakeCompany, not the signed-in user, whose id is 100000.
        answer.set_id(100001);
        answer.set_idtype(Msg::ID_TYPE_MEM);
        // The target runs through departments 2 to 11 and then starts again at 2, all of them
        // divisions under the root, so consecutive passes name different departments.
        answer.set_newdepid(2 + turn++ % 10);
        answer.set_sortid(1);
        // The handler takes the serialized bytes, as from the wire, so encoding and decoding the
        // answer are inside the measured time.
        OnMoveMemberDepartmentResp(context, answer.SerializeAsString());
        list.Rebuild();
        benchmark::DoNotOptimize(list.GetCount());
    }
    Record("client", state, start);
}

// A blocking framed client of the test server.
class RawClient {
public:
    explicit RawClient(uint16_t port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A failed connection is only remembered here; Send then returns false without touching
        // the socket.
        ok_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    // The client owns its descriptor. The benchmark keeps clients in unique_ptr, so moving them
    // into the vector does not close the connection.
    ~RawClient() { close(fd_); }
    int Fd() const { return fd_; }
    bool Send(uint32_t type, const google::protobuf::MessageLite& m) {
        const std::string bytes =
            testserver::MakeFrame(testserver::MakePacket(type, m.SerializePartialAsString()));
        // MSG_NOSIGNAL turns a closed connection into a false result instead of a SIGPIPE that
        // would end the process. A partial write also counts as failure.
        return ok_ && send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // Reads what is there; true once a packet of the type has arrived since the last Forget.
    bool Take(uint32_t type) {
        char chunk[65536];
        // One read without blocking. With nothing to read, the buffer stays as it was; anything
        // beyond 64 KiB waits in the socket, and the next poll reports it at once.
        const ssize_t n = recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0)
            buffer_.append(chunk, size_t(n));
        // A frame is an 8-byte header, with the body length in bytes 4 to 7, followed by the body.
        // A body of 20 bytes thus takes 28 bytes off the buffer. An incomplete frame stays for a
        // later call.
        while (buffer_.size() >= 8) {
            const uint32_t length = U32(4);
            if (buffer_.size() < 8 + length)
                break;
            // The type is the first four bytes of the body, so a shorter body has none to compare.
            if (length >= 4 && U32(8) == type)
                seen_ = true;
            buffer_.erase(0, 8 + length);
        }
        return seen_;
    }
    // Call this before sending a request, or the answer to the previous one would still count.
    void Forget() { seen_ = false; }

private:
    uint32_t U32(size_t at) const {
        uint32_t v = 0;
        // Little-endian: bytes 10 27 00 00 in hex give 10,000. The cast to unsigned char keeps
        // bytes from 0x80 up from being sign-extended over the higher ones.
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(static_cast<unsigned char>(buffer_[at + i])) << (8 * i);
        return v;
    }
    int fd_ = -1;
    bool ok_ = false;
    bool seen_ = false;
    std::string buffer_;
};

// Waits until every client has read a packet of the type; false after 10 s.
bool AllTook(std::vector<std::unique_ptr<RawClient>>& clients, uint32_t type) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<pollfd> fds;
    while (std::chrono::steady_clock::now() < deadline) {
        // Rebuilt each round with just the clients still waiting, so poll is not woken by those
        // that are done.
        fds.clear();
        for (auto& c : clients)
            if (!c->Take(type))
                fds.push_back({c->Fd(), POLLIN, 0});
        if (fds.empty())
            return true;
        // The result is not needed, as the next round tries every client again. The 100 ms limit
        // makes sure that the deadline is checked even when nothing arrives.
        poll(fds.data(), fds.size(), 100);
    }
    return false;
}

void BM_ChangeReaches200Clients(benchmark::State& state) {
    testserver::Fixture company = testserver::MakeGeneratedFixture(kClients);
    // Set before the server is given the fixture. It is the same string that MakeCompany gives its
    // own user.
    company.members[0].authString = "111111111111111";
    testserver::TestServer server(company);
    if (!server.Start()) {
        state.SkipWithError("the test server did not start");
        return;
    }
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        auto client = std::make_unique<RawClient>(server.LoginPort());
        LoginMsgPack::LoginReq login;
        login.set_username("user" + std::to_string(i));
        login.set_password(testserver::PasswordDigest("pass" + std::to_string(i)));
        login.set_loginstate(Msg::state_online);
        login.set_mode(Msg::login_pc);
        // A failed send is not checked here; it shows as a timeout in AllTook below.
        client->Send(Msg::Login_Request_v2, login);
        clients.push_back(std::move(client));
    }
    if (!AllTook(clients, Msg::Login_Response_v2)) {
        state.SkipWithError("the clients did not sign in");
        return;
    }
    int turn = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (auto& c : clients)
            c->Forget();
        OrganizePack::AddOrganizeDepartment request;
        request.set_memid(1000);
        request.set_compid(1);
        request.set_parentdepid(1);
        // The counter rises here, so the first pass uses name suffix 0 and sort id 1, and no name
        // repeats within a run.
        request.set_depname("新部门" + std::to_string(turn++));
        request.set_sortid(turn);
        clients[0]->Send(Msg::Add_Organize_Department, request);
        // The wait includes client 0, the sender, so a pass ends with the slowest of the 200.
        if (!AllTook(clients, Msg::Add_Organize_Department_Resp)) {
            state.SkipWithError("a client missed the change");
            return;
        }
    }
    Record("push", state, start);
    server.Stop();
}

BENCHMARK(BM_FillOrganisationPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillPlainList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClientTakesAChange)->Unit(benchmark::kMillisecond);
// This thread spends much of a pass asleep in poll. Measured by CPU time it would seem almost
// free, and the library would choose far too many passes.
BENCHMARK(BM_ChangeReaches200Clients)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setlocale(LC_ALL, "C.UTF-8");
    win32::testing::SetScreenSize(1920, 1080);
    DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Read after the run, in nanoseconds; dividing by 1e6 gives milliseconds. Both values must be
    // above zero because one divides the other.
    const double fill = Times()["fill"], plain = Times()["fill plain"];
    if (fill > 0 && plain > 0)
        std::printf(
            "organisation page of %d members in %d departments: %.1f ms (goal <= 300 ms), %.2f times a "
            "plain list of as many rows\n",
            kMembers, kDepartments, fill / 1e6, fill / plain);
    if (Times()["client"] > 0)
        std::printf(
            "one change applied and the client's organisation tree rebuilt: %.2f ms (goal <= 20 ms)\n",
            Times()["client"] / 1e6);
    if (Times()["push"] > 0)
        std::printf("one change through the test server to %d signed-in clients: %.2f ms (goal <= 200 ms)\n",
                    kClients, Times()["push"] / 1e6);
    // A missed goal changes only the printed figures, not the exit code.
    return 0;
}
