// Finding a shooter for multiple entry: the navigation set and the three lookups.
#include "EntryFixture.h"

#include "entry/ShooterLookup.h"
#include "entry/StandblattNummer.h"

namespace entry {

namespace {

// Checks how typed or scanned input leads to a shooter: a barcode text is first turned into a
// number, then licence, name and barcode are looked up in the database, within one section or,
// when 0 is passed, across sections. The script adds shooters that share a licence, a barcode or a
// surname, so order and tie-breaking show in the results. Shooter 6 points at section 99, for
// which the script adds no row. SetUp fills the tables again for each Lookups test, while the
// barcode conversion is tested without a database.
class Lookups : public EntryTest {
protected:
    void SetUp() override
    {
        // The base must run first: the script uses gConnection and updates shooters 1 and 2, whom
        // it does not insert itself.
        EntryTest::SetUp();
        gConnection->executeScript(QStringLiteral(
            "INSERT INTO sektion (sektionID, description) VALUES (2, 'Brugg');"
            "UPDATE schuetzen SET lizenzNo = '123456', barcode = 42 WHERE UserID = 1;"
            "UPDATE schuetzen SET lizenzNo = 'O''12', barcode = 7 WHERE UserID = 2;"
            "INSERT INTO schuetzen (UserID, namen, vorname, sektionID, lizenzNo, barcode) VALUES"
            " (4, 'D''Alessandro', 'Marco', 2, '123456', 42), (5, 'Müller', 'Eva', 2, NULL, NULL),"
            " (6, 'Ohne', 'Sektion', 99, '555', 555), (7, 'müller', 'Anna', 1, NULL, NULL);"));
    }
};

} // namespace

TEST(BarcodeValue, StandSheetNumbersAreCheckedPlainCodesTakenAsTheyAre)
{
    // With check digits, 1000004234 splits into a leading 1, the number 0000042 and the digits 34,
    // which gives 42. Without them the whole text is the number, so the same code gives
    // 1000004234.
    const struct {
        const char* code;
        bool checkDigits;
        qint64 value; // -1: no valid code
    } cases[] = {
        {"1000004234", true, 42},  {"1000004200", true, -1}, {"100000423", true, -1}, {"2000004234", true, -1},
        {"1012345641", true, 123456}, {"42", false, 42},     {"00042", false, 42},   {"1000004234", false, 1000004234},
        {"", false, -1},           {"12a", false, -1},       {"", true, -1},        {"-42", false, -1},
    };
    for (const auto& c : cases) {
        const std::optional<qint64> v = barcodeValue(QString::fromLatin1(c.code), c.checkDigits);
        EXPECT_EQ(v.value_or(-1), c.value) << c.code << " " << c.checkDigits;
    }
    // What is printed is read back.
    for (int v : {0, 21, 42, 999999})
        EXPECT_EQ(barcodeValue(CreateBarcode(QString::number(v)), true).value_or(-1), v);
}

TEST_F(Lookups, TheNavigationSetHoldsShootersWithASectionInPeoplesOrder)
{
    // Shooter 6 is left out because of his section. The ü sorts like u, which puts both Müllers
    // before Muster, and Eva (5) precedes Anna (7) although their surnames differ only in case.
    EXPECT_EQ(navigationSet(*gConnection, 0), (std::vector<qint64>{2, 4, 5, 7, 1, 3}));
    EXPECT_EQ(navigationSet(*gConnection, 2), (std::vector<qint64>{4, 5}));
}

TEST_F(Lookups, LicenceNumbersAsTypedInTheChosenSectionTheLowestIdFirst)
{
    EXPECT_EQ(findByLicence(*gConnection, 0, QStringLiteral("123456")).userId, 1) << "two hits: the lowest id";
    EXPECT_EQ(findByLicence(*gConnection, 2, QStringLiteral("123456")).userId, 4);
    EXPECT_EQ(findByLicence(*gConnection, 0, QStringLiteral("O'12")).userId, 2);
    // The trailing blank is not trimmed, so this finds nobody.
    EXPECT_EQ(findByLicence(*gConnection, 0, QStringLiteral("123456 ")).message, kShooterNotFound);
    EXPECT_EQ(findByLicence(*gConnection, 0, QString()).message, QStringLiteral("Ne pas entrer de numéro de license!"));
}

TEST_F(Lookups, NamesByTheirBeginningInAnyLetterCase)
{
    EXPECT_EQ(findByName(*gConnection, 0, QStringLiteral("d'Al")), (std::vector<qint64>{4}));
    EXPECT_EQ(findByName(*gConnection, 0, QStringLiteral("MÜL")), (std::vector<qint64>{5, 7}));
    EXPECT_EQ(findByName(*gConnection, 1, QStringLiteral("MÜL")), (std::vector<qint64>{7}));
    // Surname, blank and first name are matched as one text.
    EXPECT_EQ(findByName(*gConnection, 0, QStringLiteral("Muster H")), (std::vector<qint64>{1}));
    // As an SQL wildcard, % would match everybody; here it is an ordinary character.
    EXPECT_TRUE(findByName(*gConnection, 0, QStringLiteral("%")).empty());
    EXPECT_TRUE(findByName(*gConnection, 0, QStringLiteral("Hans")).empty()) << "a first name alone finds nobody";
}

TEST_F(Lookups, BarcodesWithAndWithoutCheckDigits)
{
    // Shooters 1 and 4 share barcode 42; the section decides below.
    EXPECT_EQ(findByBarcode(*gConnection, 0, QStringLiteral("1000004234"), true).userId, 1);
    EXPECT_EQ(findByBarcode(*gConnection, 2, QStringLiteral("1000004234"), true).userId, 4);
    EXPECT_EQ(findByBarcode(*gConnection, 0, QStringLiteral("00007"), false).userId, 2);
    EXPECT_EQ(findByBarcode(*gConnection, 0, QStringLiteral("1000004200"), true).message, kBadBarcode);
    EXPECT_EQ(findByBarcode(*gConnection, 0, QStringLiteral("99"), false).message, kShooterNotFound);
    EXPECT_FALSE(barcodeCheckDigits(*gConnection));
    // The setting is read from the database on each call, so the same connection gives the new
    // answer after this update.
    gConnection->execute(QStringLiteral("UPDATE print SET verein = '1' WHERE kartentyp = 1010"));
    EXPECT_TRUE(barcodeCheckDigits(*gConnection));
}

} // namespace entry
