/*
 * Tests a registry in the style of Windows that is kept in a JSON file and answers with Win32
 * error codes. The fixture points the store at a new file for each test; the tests create keys
 * through the API and then check the returned codes, the listed subkeys or the key names found in
 * the file itself. Paths run below a root such as HKEY_CURRENT_USER, and key and value names are
 * matched without regard to case.
 */
#include "platform/settings/Registry.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace registry {

namespace {

// The file path is state shared by the whole process, so TearDown clears it; otherwise the next
// test would start with this one's file still set.
class RegistryStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_file = testenv::freshDir(QStringLiteral("reg")) + QStringLiteral("/registry.json");
        setFilePath(m_file);
    }
    void TearDown() override { setFilePath(QString()); }

    // The key names the JSON file holds.
    QStringList storedKeys() const
    {
        // Reads the file directly, so that a check does not depend on the functions under test. A
        // file that cannot be opened gives an empty list.
        QFile f(m_file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList keys = QJsonDocument::fromJson(f.readAll()).object().keys();
        keys.sort();
        return keys;
    }
    QStringList children(const Key& key) const
    {
        QStringList out;
        QString name;
        // The loop stops at the first code other than success, so an invalid key also looks like
        // one without children.
        for (quint32 i = 0; enumKey(key, i, &name) == ERROR_SUCCESS; ++i)
            out << name;
        return out;
    }
    Key make(const QString& path)
    {
        Key k;
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns a Key.
        EXPECT_EQ(createKey(HKEY_CURRENT_USER, path, &k), ERROR_SUCCESS) << path.toStdString();
        return k;
    }
    QString m_file;
};

} // namespace

TEST_F(RegistryStore, ValuesAreDeletedOneByOne)
{
    const Key k = make(QStringLiteral("Software\\Zekkar\\Quillon"));
    // The length is given so that the closing NUL is stored too: 11 characters plus 1 make 12.
    ASSERT_EQ(setValue(k, QStringLiteral("P100"), REG_EXPAND_SZ, QByteArray("%HOME%\\bars\0", 12)), ERROR_SUCCESS);
    ASSERT_EQ(setValue(k, QStringLiteral("Other"), REG_SZ, QByteArray("x\0", 2)), ERROR_SUCCESS);
    quint32 type = 0;
    QByteArray data;
    ASSERT_EQ(queryValue(k, QStringLiteral("p100"), &type, &data), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_EXPAND_SZ);
    EXPECT_EQ(deleteValue(k, QStringLiteral("P100")), ERROR_SUCCESS);
    EXPECT_EQ(queryValue(k, QStringLiteral("P100"), &type, &data), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(queryValue(k, QStringLiteral("Other"), &type, &data), ERROR_SUCCESS);
    EXPECT_EQ(deleteValue(k, QStringLiteral("P100")), ERROR_FILE_NOT_FOUND);
    // A missing key gives the same code as a missing value.
    EXPECT_EQ(deleteValue(Key{HKEY_CURRENT_USER, QStringLiteral("Software\\None")}, QStringLiteral("x")),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryStore, SubkeysAreListedOnceInNameOrder)
{
    make(QStringLiteral("Software\\Quillon\\Windows\\Main"));
    make(QStringLiteral("Software\\Quillon\\confirm"));
    make(QStringLiteral("Software\\Quillon\\Windows\\Grid"));
    make(QStringLiteral("Software\\Quillon\\Beta\\Deep\\Deeper"));
    const Key q{HKEY_CURRENT_USER, QStringLiteral("software\\quillon")};
    // Windows was reached by two paths but is listed once, and Deep is left out because only
    // direct children count. The order ignores case; byte order would put confirm last.
    EXPECT_EQ(children(q), (QStringList{QStringLiteral("Beta"), QStringLiteral("confirm"), QStringLiteral("Windows")}));
    EXPECT_EQ(children(Key{HKEY_CURRENT_USER, QStringLiteral("Software\\Quillon\\confirm")}), QStringList());
    QString name;
    EXPECT_EQ(enumKey(q, 3, &name), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(enumKey(Key{0x1234, QString()}, 0, &name), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryStore, KeysAreDeletedAloneOrWithAllBelow)
{
    make(QStringLiteral("Software\\Quillon\\Windows\\Main"));
    make(QStringLiteral("Software\\Quillon\\Confirm"));
    make(QStringLiteral("Software\\Other"));
    const Key software{HKEY_CURRENT_USER, QStringLiteral("Software")};
    // A key with subkeys is not deleted alone, as in Windows.
    EXPECT_EQ(deleteKey(software, QStringLiteral("Quillon")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(deleteKey(software, QStringLiteral("Quillon\\Confirm")), ERROR_SUCCESS);
    EXPECT_EQ(deleteKey(software, QStringLiteral("Quillon\\Confirm")), ERROR_FILE_NOT_FOUND);
    // An empty subkey name is refused, so this call cannot remove Software itself.
    EXPECT_EQ(deleteKey(software, QString()), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(deleteTree(software, QStringLiteral("QUILLON")), ERROR_SUCCESS);
    // Software has no entry of its own here, since the path of Other already implies it.
    EXPECT_EQ(storedKeys(), (QStringList{QStringLiteral("HKEY_CURRENT_USER\\Software\\Other")}));
    EXPECT_EQ(deleteTree(software, QStringLiteral("Quillon")), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryStore, AKeyMadeOnTheWayOutlivesItsLastSubkey)
{
    make(QStringLiteral("Software\\Quillon\\Windows\\Main"));
    const Key quillon{HKEY_CURRENT_USER, QStringLiteral("Software\\Quillon")};
    EXPECT_EQ(deleteKey(quillon, QStringLiteral("Windows\\Main")), ERROR_SUCCESS);
    // Windows was never created by itself, yet it still opens once Main is gone. The null result
    // pointer makes this a pure test of existence.
    EXPECT_EQ(openKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Quillon\\Windows"), nullptr), ERROR_SUCCESS);
    // so a tree is deleted leaf first, every step succeeding
    EXPECT_EQ(deleteKey(quillon, QStringLiteral("Windows")), ERROR_SUCCESS);
    EXPECT_EQ(deleteKey(Key{HKEY_CURRENT_USER, QStringLiteral("Software")}, QStringLiteral("Quillon")), ERROR_SUCCESS);
    // With nothing left below it, Software now has its own entry in the file.
    EXPECT_EQ(storedKeys(), (QStringList{QStringLiteral("HKEY_CURRENT_USER\\Software")}));
}

} // namespace registry
