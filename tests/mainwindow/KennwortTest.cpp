// The stored form of the lock password.
#include "mainwindow/DatabaseLock.h"
#include "support/TestEnv.h"

TEST(Kennwort, StoredFormIsASaltedHashOfTheLowerCase)
{
    EXPECT_EQ(KennwortToStored(""), "");
    const QString a = KennwortToStored("Geheim");
    const QString b = KennwortToStored("Geheim");
    EXPECT_TRUE(IsKennwortHash(a));
    EXPECT_FALSE(a.contains("eheim", Qt::CaseInsensitive));
    // Another salt each time.
    EXPECT_NE(a, b);
    struct Case {
        const char* typed;
        bool opens;
    };
    for (const Case& c : {Case{"Geheim", true}, Case{"GEHEIM", true}, Case{"geheim", true}, Case{"geheim ", false},
                          Case{"", false}, Case{"geheimX", false}})
        EXPECT_EQ(KennwortMatches(a, QString::fromUtf8(c.typed)), c.opens) << c.typed;
    // Letters beyond ASCII ignore case too.
    EXPECT_TRUE(KennwortMatches(KennwortToStored("ÉCOLE"), "école"));
}

TEST(Kennwort, EmptyAndClearTextValues)
{
    EXPECT_TRUE(KennwortMatches("", ""));
    EXPECT_FALSE(KennwortMatches("", "x"));
    // An older database's clear text, even one that looks like the start of a hash.
    for (const char* clear : {"Alt", "pbkdf2-sha256$1$AAAA$BBBB", "pbkdf2-sha256"}) {
        EXPECT_FALSE(IsKennwortHash(QString::fromUtf8(clear))) << clear;
        EXPECT_TRUE(KennwortMatches(QString::fromUtf8(clear), QString::fromUtf8(clear).toUpper())) << clear;
    }
}

TEST(Kennwort, ReadingAnOlderClearTextPasswordStoresItsHash)
{
    const QString path = testenv::emptyDatabase();
    db::Connection c(path);
    c.execute("UPDATE version SET kennwort = 'Alt'");
    const QString value = ReadKennwort(c);
    EXPECT_TRUE(IsKennwortHash(value));
    EXPECT_EQ(c.scalar("SELECT kennwort FROM version").toString(), value);
    EXPECT_TRUE(KennwortMatches(value, "ALT"));
    // A read-only connection returns the clear text as it is.
    c.execute("UPDATE version SET kennwort = 'Alt'");
    db::Connection ro(path, db::Connection::Mode::ReadOnly);
    EXPECT_EQ(ReadKennwort(ro), "Alt");
    c.execute("UPDATE version SET kennwort = NULL");
    EXPECT_EQ(ReadKennwort(c), "");
}
