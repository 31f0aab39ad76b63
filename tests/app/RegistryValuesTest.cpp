/*
 * Tests registry functions that keep their keys in a JSON file. Each fixture test sets its own
 * file path, writes through SetRegValue or CreateRegKey, and reads back through openKey or
 * queryValue, so that the stored bytes and type are checked as well as the return code. The
 * writing functions return 0 on success and a Windows error code plus kRegErrorBase on failure.
 */
#include "app/RegistryValues.h"
#include "support/TestEnv.h"

#include <QFile>

namespace registry {

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { setFilePath(testenv::freshDir(QStringLiteral("reg")) + QStringLiteral("/registry.json")); }
    void TearDown() override { setFilePath(QString()); }

    // A failed query gives a marker text, which keeps a missing value apart from one with empty
    // data.
    static QByteArray value(Root root, const QString& key, const QString& name, quint32* type = nullptr)
    {
        QByteArray data;
        const qint32 rc = queryValue(Key{root, key}, name, type, &data);
        return rc == ERROR_SUCCESS ? data : QByteArray("<none>");
    }
};

} // namespace

TEST(Registry, StripRootName)
{
    // The root name goes only when it matches in full and by case and a backslash follows, so
    // HKEY_USERSX and a bare HKEY_LOCAL_MACHINE stay. A leading backslash goes too, but a path of
    // one backslash stays.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Software\\Microsoft\\Windows\\Help", "Software\\Microsoft\\Windows\\Help"},
        {"\\Software\\Vantrel", "Software\\Vantrel"},
        {"HKEY_LOCAL_MACHINE\\Software\\Vantrel", "Software\\Vantrel"},
        {"\\HKEY_CURRENT_USER\\Software", "Software"},
        {"HKEY_PERFORMANCE_DATA\\x", "x"},
        {"hkey_local_machine\\Software", "hkey_local_machine\\Software"}, // exact case only
        {"HKEY_LOCAL_MACHINE", "HKEY_LOCAL_MACHINE"},
        {"\\", "\\"},
        {"HKEY_USERSX\\a", "HKEY_USERSX\\a"},
    };
    for (const Case& c : cases) {
        QString path = QString::fromLatin1(c.in);
        StripRootName(path);
        EXPECT_EQ(path, QString::fromLatin1(c.out)) << c.in;
    }
}

TEST_F(RegistryTest, SetRegValueCreatesTheKeyAndWritesTypedValues)
{
    const QString key = QStringLiteral("Software\\Microsoft\\Windows\\Help");
    Key k;
    // The key must be missing at first, or the next call would not prove that SetRegValue creates
    // it.
    EXPECT_EQ(openKey(HKEY_LOCAL_MACHINE, key, &k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(SetRegValue(QStringLiteral("/opt/Vantrel"), 1, key, QStringLiteral("vantrel.hlp"), HKEY_LOCAL_MACHINE), 0);
    quint32 type = 0;
    // Text in windows-1252 with its closing NUL counted.
    EXPECT_EQ(value(HKEY_LOCAL_MACHINE, key, QStringLiteral("VANTREL.HLP"), &type), QByteArray("/opt/Vantrel\0", 13));
    EXPECT_EQ(type, REG_SZ);

    // Type 4 stores four bytes, lowest first, in two's complement: -2 is FE FF FF FF.
    EXPECT_EQ(SetRegValue(-2, 4, key, QStringLiteral("zahl"), HKEY_LOCAL_MACHINE), 0);
    EXPECT_EQ(value(HKEY_LOCAL_MACHINE, key, QStringLiteral("zahl"), &type), QByteArray("\xFE\xFF\xFF\xFF", 4));
    EXPECT_EQ(type, REG_DWORD);
    // Text is converted to a whole number first: 2.5 is stored as 2, and text that is no number is
    // refused below.
    EXPECT_EQ(SetRegValue(QStringLiteral("2.5"), 4, key, QStringLiteral("zahl"), HKEY_LOCAL_MACHINE), 0);
    EXPECT_EQ(value(HKEY_LOCAL_MACHINE, key, QStringLiteral("zahl")), QByteArray("\x02\0\0\0", 4));
    EXPECT_EQ(SetRegValue(QStringLiteral("zwei"), 4, key, QStringLiteral("zahl"), HKEY_LOCAL_MACHINE),
              ERROR_INVALID_PARAMETER + kRegErrorBase);

    // Another type writes nothing and reports success.
    EXPECT_EQ(SetRegValue(QStringLiteral("x"), 3, key, QStringLiteral("binaer"), HKEY_LOCAL_MACHINE), 0);
    EXPECT_EQ(value(HKEY_LOCAL_MACHINE, key, QStringLiteral("binaer")), QByteArray("<none>"));
}

TEST_F(RegistryTest, RootNameInThePathIsDroppedAndTheHandleCounts)
{
    // The path names one root and the handle another; the value must land under the handle's root.
    // It is read back through a lower-case path, as key names ignore case.
    EXPECT_EQ(SetRegValue(QStringLiteral("a"), 1, QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Vantrel"),
                          QStringLiteral("n"), HKEY_CURRENT_USER),
              0);
    EXPECT_EQ(value(HKEY_CURRENT_USER, QStringLiteral("software\\vantrel"), QStringLiteral("n")), QByteArray("a\0", 2));
    EXPECT_EQ(value(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Vantrel"), QStringLiteral("n")), QByteArray("<none>"));
}

TEST_F(RegistryTest, CreateRegKeyAndFailures)
{
    EXPECT_EQ(CreateRegKey(QStringLiteral("Software\\Vantrel\\Neu"), HKEY_CURRENT_USER), 0);
    Key k;
    EXPECT_EQ(openKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Vantrel\\Neu"), &k), ERROR_SUCCESS);
    EXPECT_EQ(openKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Vantrel"), &k), ERROR_SUCCESS); // implied
    EXPECT_EQ(CreateRegKey(QStringLiteral("Software"), 0x1234), ERROR_INVALID_HANDLE + kRegErrorBase);
    EXPECT_EQ(SetRegValue(1, 4, QStringLiteral("Software"), QStringLiteral("x"), 0x1234),
              ERROR_INVALID_HANDLE + kRegErrorBase);

    // A store that cannot be read is never written over.
    QFile f(filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not json");
    // Closing flushes the text to disk; without it SetRegValue, which goes by the path, might not
    // see it.
    f.close();
    EXPECT_EQ(SetRegValue(QStringLiteral("a"), 1, QStringLiteral("Software"), QStringLiteral("n"), HKEY_CURRENT_USER),
              ERROR_BADDB + kRegErrorBase);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("not json"));
}

} // namespace registry
