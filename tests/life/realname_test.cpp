// The real name the organisation brings for the user is stored in the saved login by a worker: the
// loading does not wait for the file, and a file locked by another writer gets the name once free.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Msg.pb.h"
#include "OrganizeMsg.pb.h"
#include "core/config/CLoginInfoDB.h"
#include "core/workers/CLoginInfoWriter.h"
#include "core/wire/COperatorApp.h"
#include "core/config/CSavedLoginList.h"
#include "core/session/CSessionData.h"
#include "core/wire/ReceiveHandlers.h"
#include "proto/OrganizeBody.h"

namespace {

// The fixture gives the CLoginInfoDB instance a file of its own in the temp folder, holding one
// saved login for id 10, and a session whose user has that id. Organise builds an answer with one
// department and that user, and passes it to the organisation handler as packed bytes. The name
// then reaches the file through CLoginInfoWriter, so a test calls Flush before StoredName reads it
// back.
class RealNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's
        // database file.
        folder = std::filesystem::temp_directory_path() / ("korvane_realname_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        path = (folder / "config.dll").string();
        ASSERT_TRUE(db().Open(path));
        // The login starts with a name that no test feeds in, so a later match proves that a write
        // took place.
        ASSERT_TRUE(db().Save(10, "me", "", false, false, "旧名", 1, "c", ""));
        Msg::UserInfo me;
        me.set_memid(10);
        me.set_compid(1);
        me.set_username("me");
        session.SetMyUserInfo(me);
    }
    void TearDown() override {
        // Queued names go out while the database is still open; after Close and the removal of the
        // folder they would have no file to go to.
        CLoginInfoWriter::Instance().Flush();
        db().Close();
        std::filesystem::remove_all(folder);
    }
    static CLoginInfoDB& db() { return CLoginInfoDB::Instance(); }
    void Organise(const char* myName) {
        OrganizePack::OrganizeResponse o;
        o.set_result(true);
        Msg::DepartInfo* d = o.add_depinfo();
        d->set_depid(1);
        d->set_depname("公司");
        d->set_parentid(0);
        d->set_sortid(1);
        Msg::MemberInfo* m = o.add_meminfo();
        // The same id as in SetUp, which is how the handler can tell that this member is the user.
        m->set_memid(10);
        m->set_depid(1);
        m->set_realname(myName);
        m->set_username("me");
        m->set_sex(Msg::male);
        m->set_sortid(1);
        ReceiveContext context{sender, session, nullptr};
        OnOrganizeResponse(context, OrganizeBody::Deflate(o.SerializeAsString()));
    }
    std::string StoredName() {
        CSavedLoginList list;
        if (!db().LoadAll(list) || list.FindSavedLogin(10) == nullptr) {
            return "<none>";
        }
        return list.FindSavedLogin(10)->RealName;
    }

    std::filesystem::path folder;
    std::string path;
    COperatorApp sender;  // never started: what the handlers send is dropped
    CSessionData session;
};

TEST_F(RealNameTest, TheNameIsWrittenOffTheLoadingAndWaitsOutAnotherWriter) {
    Organise("新名");
    CLoginInfoWriter::Instance().Flush();
    EXPECT_EQ(StoredName(), "新名");

    // Another connection writes the file while the organisation arrives again.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // From here until the COMMIT no other connection can write to the file, so the name from the
    // second answer has to wait.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The writer is shared by the whole process, so only the change of its count matters.
    const int failedBefore = CLoginInfoWriter::Instance().FailedWrites();
    // With the organisation and the own member gone, the non-null check below can only be met by
    // the second answer.
    session.ClearOrganization();
    session.SetMyMember(nullptr);
    Organise("更新的名字");
    ASSERT_NE(session.GetMyMember(), nullptr) << "the loading went on";
    // The lock goes before Flush, because the waiting write cannot finish while it is held.
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    CLoginInfoWriter::Instance().Flush();
    EXPECT_EQ(StoredName(), "更新的名字");
    EXPECT_EQ(CLoginInfoWriter::Instance().FailedWrites(), failedBefore);
}

}  // namespace
