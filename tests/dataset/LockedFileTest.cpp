// An SQLite file that another program keeps locked (a write transaction
// open on a connection of its own): every statement gives up after the
// short busy timeout, not Qt's five seconds, the error says the file is
// locked by another program, and a refused post keeps the edit for another
// try.
#include "DataSetFixture.h"
#include "../common/ReadBack.h"

#include "dataset/Database.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

class LockedFile : public SqliteTest {
protected:
    const QString Holder = "test-lock-holder";

    // Another connection takes the file's exclusive lock: nobody else may
    // read or write it until Unlock.
    void Lock()
    {
        QSqlDatabase DB = QSqlDatabase::addDatabase("QSQLITE", Holder);
        DB.setDatabaseName(File());
        ASSERT_TRUE(DB.open());
        QSqlQuery Q(DB);
        ASSERT_TRUE(Q.exec("BEGIN EXCLUSIVE")) << Q.lastError().text().toStdString();
        ASSERT_TRUE(Q.exec("UPDATE T SET name = 'held' WHERE id = 3"));
    }

    void Unlock()
    {
        {
            QSqlDatabase DB = QSqlDatabase::database(Holder, false);
            QSqlQuery(DB).exec("ROLLBACK");
            DB.close();
        }
        QSqlDatabase::removeDatabase(Holder);
    }

    void TearDown() override
    {
        if (QSqlDatabase::contains(Holder)) Unlock();
        SetSQLiteBusyTimeout(250);
    }

    static bool SaysLocked(const std::string& Message)
    {
        return Message.find("locked by another program") != std::string::npos;
    }
};

TEST_F(LockedFile, OpenAndPostWaitBrieflySayWhyAndThePostCanBeRepeated)
{
    EXPECT_LE(SQLiteBusyTimeout(), 250) << "the default wait";
    MakeNumbers(File(), 5);
    QElapsedTimer Timer;

    // Opening while the file is locked.
    Lock();
    Timer.start();
    try {
        OpenTable();
        ADD_FAILURE() << "a locked file opened";
    } catch (const EDatabaseError& E) {
        EXPECT_TRUE(SaysLocked(E.Message())) << E.Message();
    }
    std::printf("open on a locked file gave up after %lld ms\n", static_cast<long long>(Timer.elapsed()));
    EXPECT_LT(Timer.elapsed(), 750) << "one short wait, not one per statement nor five seconds";
    Unlock();

    // A post while it is locked keeps the record as edited; once the other
    // program is done, the same post goes through.
    auto T = OpenTable();
    T->Edit();
    T->FieldByName("name")->SetAsString("mine");
    Lock();
    Timer.restart();
    try {
        T->Post();
        ADD_FAILURE() << "a post to a locked file went through";
    } catch (const EDatabaseError& E) {
        EXPECT_TRUE(SaysLocked(E.Message())) << E.Message();
        EXPECT_NE(E.Message().find("table 'T'"), std::string::npos) << E.Message();
    }
    std::printf("post to a locked file gave up after %lld ms\n", static_cast<long long>(Timer.elapsed()));
    EXPECT_LT(Timer.elapsed(), 750);
    EXPECT_EQ(T->State(), dsEdit);
    EXPECT_EQ(T->FieldByName("name")->AsString(), "mine");
    Unlock();
    T->Post();
    EXPECT_EQ(T->State(), dsBrowse);
    EXPECT_EQ(ReadBack(File(), "SELECT name FROM T WHERE id = 1"), "mine");
}

TEST_F(LockedFile, TheWaitIsASetting)
{
    MakeNumbers(File(), 5);
    struct Case { int Timeout; qint64 AtLeast, Below; };
    for (const Case& C : std::vector<Case>{{0, 0, 200}, {600, 550, 1100}}) {
        SCOPED_TRACE(C.Timeout);
        SetSQLiteBusyTimeout(C.Timeout);
        Lock();
        QElapsedTimer Timer;
        Timer.start();
        EXPECT_THROW(OpenTable(), EDatabaseError);
        const qint64 Ms = Timer.elapsed();
        EXPECT_GE(Ms, C.AtLeast);
        EXPECT_LT(Ms, C.Below);
        Unlock();
    }
}

} // namespace
