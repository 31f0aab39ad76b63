#include "SchemaCheck.h"
#include "support/TestEnv.h"

#include "app/FieldShooting.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

using db::Connection;
using db::Value;

namespace {

struct TemplateCase {
    const char* file;
    const char* dbTemplate;
    const char* distance;  // award-card distance text
    int highestResult;     // of the example programme; 0: the template has no example
};

const TemplateCase kTemplates[] = {
    {"gewehr.qxm", "", "300 m", 0},
    {"gewehrFS.qxm", "FS", "300 m", 72},
    {"gewehrOP.qxm", "OP", "300 m", 100},
    {"gewehrB.qxm", "B", "300 m", 100},
    {"pistole.qxm", "", "25/50 m", 0},
    {"pistoleFS.qxm", "FS", "25/50 m", 180},
    {"pistoleOP.qxm", "OP", "25/50 m", 200},
    {"pistoleB.qxm", "B", "25/50 m", 100},
};

qint64 count(Connection& c, const char* sql, const db::Params& params = {})
{
    return c.scalar(QString::fromUtf8(sql), params).toInt();
}

// The rows the program relies on in every database.
void expectCommonRows(Connection& c, const TemplateCase& t)
{
    // No write of the template's making is a write of the database made from it (the check below
    // writes one of its own).
    EXPECT_EQ(count(c, "SELECT count(*) FROM writemarks"), 0);
    ASSERT_EQ(count(c, "SELECT count(*) FROM version"), 1);
    const auto version = c.queryOne(QStringLiteral("SELECT * FROM version"));
    EXPECT_EQ(version->value(u"Version").toString().toStdString(), "1.009");
    EXPECT_EQ(version->value(u"dbTemplate").toString().toStdString(), t.dbTemplate);
    EXPECT_TRUE(version->value(u"kennwort").toString().isEmpty()) << "a template is not locked";
    EXPECT_NE(version->value(u"printbarcode").toInt(), 0) << "new databases print stand sheets with barcodes";
    EXPECT_EQ(version->value(u"distanzLesung").toInt(), fieldshooting::kReading)
        << "a new file is counted by the program's reading of a description, not again at its first open";

    EXPECT_EQ(count(c, "SELECT count(*) FROM settingstandblatt"), 1);
    // Row 1 serves as a one-row source; row 5 is the category "none".
    EXPECT_EQ(count(c, "SELECT count(*) FROM etikette"), 0);
    c.execute(QStringLiteral("INSERT INTO etikette ( anzahl ) SELECT liga.ligaID From liga WHERE (((liga.ligaID)=1))"));
    EXPECT_EQ(count(c, "SELECT count(*) FROM etikette"), 1);
    EXPECT_EQ(count(c, "SELECT count(*) FROM liga WHERE ligaID BETWEEN 1 AND 4"), 4);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT description FROM liga WHERE ligaID = 5")).toString(),
              QStringLiteral("5ère catégorie non définie"));

    // Stand-sheet print settings as the schema upgrade would create them, and award-card texts.
    QStringList settings;
    for (const db::Row& r : c.query(QStringLiteral("SELECT print.distanz, print.verein, print.kartentyp FROM print "
                                                   "WHERE (((print.kartentyp)>=1000)) ORDER By print.kartentyp")))
        settings << QStringLiteral("%1=%2").arg(r[2].toInt()).arg(r[1].toString());
    EXPECT_EQ(settings.join(QLatin1Char(' ')).toStdString(),
              "1000=Anlass 1001=1 1002=1 1003=1 1004=1 1005=1 1006=1 1007=0 1008=0 1009=0 1010=0");
    EXPECT_EQ(count(c, "SELECT count(*) FROM print WHERE kartentyp >= 1000 AND distanz <> 'Für Standblattdruck'"), 0);
    const auto card = c.queryOne(QStringLiteral("SELECT distanz, verein FROM print WHERE kartentyp < 1000"));
    ASSERT_TRUE(card.has_value()) << "the award dialogs need a card row";
    EXPECT_EQ(card->value(u"distanz").toString().toStdString(), t.distance);
    EXPECT_FALSE(card->value(u"verein").isNull());

    // Age categories 1 to 5 with the sort settings the tie-break "Catégorie d'âge" reads.
    QStringList ages;
    for (const db::Row& r : c.query(QStringLiteral("SELECT alterID, sortiertyp, sortierwert, sortabsolut, pflicht "
                                                   "FROM altersstufen ORDER BY alterID")))
        ages << QStringLiteral("%1:%2:%3:%4:%5").arg(r[0].toInt()).arg(r[1].toInt()).arg(r[2].toInt()).arg(r[3].toInt()).arg(r[4].toInt());
    EXPECT_EQ(ages.join(QLatin1Char(' ')).toStdString(),
              "1:0:500000000:500000000:-1 2:0:400000000:400000000:-1 3:1:100000000:101000000:-1 "
              "4:1:200000000:201000000:-1 5:1:300000000:301000000:-1");
    EXPECT_EQ(count(c, "SELECT count(*) FROM altersstufen WHERE von > bis OR kurz IS NULL"), 0);

    // Compulsory-results profiles: 2003, 2007, 2008; the newer two with one gradation rule per
    // kind of weapon.
    const struct {
        int id;
        const char* description;
        int art;
    } profiles[] = {{1, "Concours des sociétés Règl. 2003", 1},
                    {2, "Concours des sociétés Règl. 2007", 2},
                    {3, "Concours des sociétés Règl. 2008", 3}};
    for (const auto& p : profiles) {
        SCOPED_TRACE(p.description);
        const auto row = c.queryOne(QStringLiteral("SELECT description, art FROM profilPflicht WHERE pflichtid = ?"), {p.id});
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->value(u"description").toString(), QString::fromUtf8(p.description));
        EXPECT_EQ(row->value(u"art").toInt(), p.art);
        for (int flag : {-1, 0})
            EXPECT_EQ(count(c, "SELECT count(*) FROM settingPflicht WHERE pflichtid = ? AND bereich = 0 AND flag = ?", {p.id, flag}), 1);
    }
    EXPECT_EQ(count(c, "SELECT count(*) FROM settingPflicht WHERE pflichtid IN (2, 3) AND NOT "
                       "(startschritt = 1 AND schritt = 2 AND zusatz = 1 AND bereich = 0)"), 0);

    // One strength-class profile whose classes run from 0 to 99999 without gap or overlap, and
    // the participants profile its class 4 names.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT description FROM skprofil WHERE skprofilID = 1")).toString(),
              QStringLiteral("Tir en campagne Règl. 2005"));
    double previousEnd = -1;
    for (const db::Row& r : c.query(QStringLiteral("SELECT von, bis FROM skdef WHERE skprofilID = 1 ORDER BY von"))) {
        EXPECT_EQ(r[0].toDouble(), previousEnd + 1);
        previousEnd = r[1].toDouble();
    }
    EXPECT_EQ(previousEnd, 99999);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT description FROM spezprofil WHERE spezprofilID = 1")).toString(),
              QStringLiteral("Tir en campagne Règl. 2005 classe 4"));
    EXPECT_EQ(count(c, "SELECT count(*) FROM skdef WHERE spez <> 0 AND spezID NOT IN (SELECT spezprofilID FROM spezdef)"), 0);

    // Weapon categories A to F, shooter types "Cours 0" to "Cours 4".
    QStringList categories;
    for (const db::Row& r : c.query(QStringLiteral("SELECT kategorie, schtyp FROM kategorie ORDER BY KategorieID")))
        categories << r[0].toString() + QLatin1Char(':') + QString::number(r[1].toInt());
    EXPECT_EQ(categories.join(QLatin1Char(' ')).toStdString(),
              "A:0 B:0 C:0 D:0 E:0 F:0 Cours 0:-1 Cours 1:-1 Cours 2:-1 Cours 3:-1 Cours 4:-1");

    // Weapons with their category and ammunition; the old name "carabine" is not used.
    EXPECT_GE(count(c, "SELECT count(*) FROM gewehr"), 3);
    EXPECT_EQ(count(c, "SELECT count(*) FROM gewehr WHERE kategorieID NOT IN (SELECT KategorieID FROM kategorie WHERE schtyp = 0)"
                       " OR munID NOT IN (SELECT munID FROM munition) OR faktor IS NULL OR description = 'carabine'"), 0);
    EXPECT_EQ(count(c, "SELECT count(*) FROM munition WHERE preis IS NULL OR preis <= 0"), 0);
    EXPECT_GE(count(c, "SELECT count(*) FROM sektionkonv"), 1);

    // A template carries no person or club, and no identity: each database made from it gets its own.
    for (const char* table : {"schuetzen", "sektion", "punkte", "checknetwork", "stations", "compactions"})
        EXPECT_EQ(count(c, (QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(table)).toUtf8().constData()), 0) << table;
    EXPECT_EQ(count(c, "PRAGMA application_id"), 0);
}

// The example programme: passages, exercise, limits for every category, and an evaluation profile
// with its exercise row, all tied together as the editors would have done it.
void expectExample(Connection& c, const TemplateCase& t)
{
    if (t.highestResult == 0) {
        for (const char* table : {"programme", "uebungen", "wertung", "kranz", "auswertung", "subauswertung"})
            EXPECT_EQ(count(c, (QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(table)).toUtf8().constData()), 0) << table;
        return;
    }
    ASSERT_EQ(count(c, "SELECT count(*) FROM programme"), 1);
    const qint64 prog = count(c, "SELECT progID FROM programme");
    // The highest result as the programme editor and the schema upgrade compute it.
    EXPECT_EQ(count(c, "SELECT Sum(CASE WHEN res <> 0 THEN total ELSE schuesse * wertung END) FROM subprogramme "
                       "LEFT JOIN wertung ON subprogramme.wertungID = wertung.wertungID WHERE progID = ?", {prog}),
              t.highestResult);
    EXPECT_GE(count(c, "SELECT count(*) FROM subprogramme WHERE progID = ?", {prog}), 2);
    EXPECT_EQ(count(c, "SELECT count(*) FROM subprogramme WHERE res = detail OR auswerten_alle = auswerten_kriterien"), 0)
        << "each pair is one choice of two";
    ASSERT_EQ(count(c, "SELECT count(*) FROM uebungen WHERE progID = ?", {prog}), 1);
    const auto exercise = c.queryOne(QStringLiteral("SELECT * FROM uebungen"));
    EXPECT_TRUE(exercise->value(u"Datum").isDateTime());
    EXPECT_NE(exercise->value(u"aktiv").toInt(), exercise->value(u"fremd").toInt());

    const qint64 weaponCategories = count(c, "SELECT count(*) FROM kategorie WHERE schtyp = 0");
    const qint64 ages = count(c, "SELECT count(*) FROM altersstufen");
    const qint64 leagues = count(c, "SELECT count(*) FROM liga");
    EXPECT_EQ(count(c, "SELECT count(*) FROM durch WHERE progID = ?", {prog}), weaponCategories);
    EXPECT_EQ(count(c, "SELECT count(DISTINCT ligaID) FROM minpflicht WHERE progID = ?", {prog}), leagues);
    EXPECT_EQ(count(c, "SELECT anzahl FROM minpflicht WHERE progID = ? AND ligaID = 5", {prog}), 1000);
    EXPECT_EQ(count(c, "SELECT count(DISTINCT ligaID) FROM linkPflicht WHERE progID = ? AND pflichtid IN (SELECT pflichtid FROM profilPflicht)", {prog}), leagues);
    EXPECT_EQ(count(c, "SELECT count(DISTINCT kategorieID || '/' || alterID) FROM kranz WHERE progID = ?", {prog}), weaponCategories * ages);
    EXPECT_EQ(count(c, "SELECT count(*) FROM kranz WHERE NOT (karte < kranz AND kranz <= ? AND akarte = ?)", {t.highestResult, t.highestResult + 1}), 0);
    EXPECT_EQ(count(c, "SELECT count(*) FROM ZugelasseneWaffen"), count(c, "SELECT count(*) FROM gewehr"));

    // The all-figures flag grants the wished crown and card whatever the total. Every value profile
    // keeps the editor's rule (0 <= figure value <= highest value), and the least total that can
    // keep the flag (every shot at its passage's figure value) reaches every crown and card limit,
    // so no sheet earns a distinction below its limit through the flag.
    EXPECT_EQ(count(c, "SELECT count(*) FROM wertung WHERE figur IS NULL OR figur < 0 OR figur > wertung"), 0);
    const qint64 leastFlagTotal = count(c, "SELECT Sum(s.schuesse * w.figur) FROM subprogramme s INNER JOIN wertung w"
                                           " ON s.wertungID = w.wertungID WHERE s.progID = ? AND s.detail <> 0", {prog});
    EXPECT_EQ(count(c, "SELECT count(*) FROM subprogramme WHERE progID = ? AND (detail = 0 OR wertungID IS NULL"
                       " OR wertungID NOT IN (SELECT wertungID FROM wertung))", {prog}), 0)
        << "every passage is entered shot by shot on a value profile, so the flag is computed";
    EXPECT_GE(leastFlagTotal, count(c, "SELECT Max(Max(kranz, karte)) FROM kranz WHERE progID = ?", {prog}));

    ASSERT_EQ(count(c, "SELECT count(*) FROM auswertung"), 1);
    const auto profile = c.queryOne(QStringLiteral("SELECT * FROM auswertung"));
    EXPECT_FALSE(profile->value(u"description").toString().isEmpty());
    EXPECT_EQ(profile->value(u"schuetzen").toString(), QStringLiteral("(Tous les tireurs)"));
    EXPECT_EQ(count(c, "SELECT count(*) FROM subauswertung WHERE auswID = ? AND uebungID = ? AND namesumme = 'Default'",
                    {profile->value(u"auswID"), exercise->value(u"uebungID")}), 1);
    EXPECT_EQ(count(c, "SELECT count(*) FROM rangprofil WHERE auswID = ?", {profile->value(u"auswID")}), 1);
}

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The schema and every row of a database as text, to compare two builds.
QString dump(const QString& path)
{
    Connection c(path, Connection::Mode::ReadOnly);
    QString out;
    for (const db::Row& r : c.query(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"))) {
        out += r[2].toString() + QLatin1Char('\n');
        if (r[0].toString() != QLatin1String("table") || r[1].toString().startsWith(QLatin1String("sqlite_")))
            continue;
        for (const db::Row& row : c.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(r[1].toString()))) {
            for (const Value& v : row.values())
                out += QString::number(int(v.type())) + QLatin1Char(':') + v.toString() + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
    }
    return out;
}

} // namespace

TEST(Templates, EachHoldsSchemaVersionKindAndSeedRows)
{
    for (const TemplateCase& t : kTemplates) {
        SCOPED_TRACE(t.file);
        Connection c(testenv::templateCopy(QString::fromLatin1(t.file)));
        expectCompleteSchema(c);
        expectCommonRows(c, t);
        expectExample(c, t);
    }
}

TEST(Templates, ProgramFolderHoldsWhatTheSourcesBuild)
{
    // Building the sources afresh must give exactly the templates beside the program: a change of
    // schema or seed files that did not rebuild them shows here.
    const QString out = testenv::freshDir(QStringLiteral("templates"));
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/vantrel_templates");
    QProcess p;
    p.start(tool, {testenv::sourcePath(QStringLiteral("../templates")), out});
    ASSERT_TRUE(p.waitForFinished(testenv::kHangMs));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const TemplateCase& t : kTemplates) {
        SCOPED_TRACE(t.file);
        const QString built = QDir(out).filePath(QString::fromLatin1(t.file));
        ASSERT_TRUE(QFile::exists(built));
        EXPECT_TRUE(dump(built) == dump(QDir(testenv::templateDir()).filePath(QString::fromLatin1(t.file))));
    }
    EXPECT_TRUE(QDir(out).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
}

TEST(Templates, BuilderRefusesBadSeedAndKeepsTheOldTemplate)
{
    // A seed that fails leaves the previous template as it was and reports the failing file.
    const QString src = testenv::freshDir(QStringLiteral("src"));
    const QString out = testenv::freshDir(QStringLiteral("out"));
    QDir().mkpath(src + QStringLiteral("/seed"));
    QFile::copy(testenv::sourcePath(QStringLiteral("../templates/schema.sql")), src + QStringLiteral("/schema.sql"));
    auto write = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    write(src + QStringLiteral("/templates.txt"), "t.qxm X a.sql\n");
    write(src + QStringLiteral("/seed/a.sql"), "INSERT INTO version (Version) VALUES ('1.009');\n");
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/vantrel_templates");
    auto run = [&] {
        QProcess p;
        p.start(tool, {src, out});
        p.waitForFinished(testenv::kHangMs);
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardError()));
    };
    ASSERT_EQ(run().first, 0);
    const QString target = out + QStringLiteral("/t.qxm");
    {
        Connection c(target);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT dbTemplate FROM version")).toString(), QStringLiteral("X"));
    }
    const QByteArray before = fileHash(target);
    write(src + QStringLiteral("/seed/a.sql"), "INSERT INTO version (Version) VALUES ('1.010');\nINSERT INTO nirgends VALUES (1);\n");
    const auto [code, message] = run();
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(message.contains(QStringLiteral("a.sql")) && message.contains(QStringLiteral("nirgends"))) << message.toStdString();
    EXPECT_EQ(fileHash(target), before);
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
}

TEST(Templates, CopyIsUsedAndTemplateStaysUntouched)
{
    const QString templ = QDir(testenv::templateDir()).filePath(QStringLiteral("gewehrFS.qxm"));
    const QByteArray before = fileHash(templ);
    const QDateTime modified = QFileInfo(templ).lastModified();
    const QString copy = testenv::templateCopy(QStringLiteral("gewehrFS"));
    {
        Connection c(copy);
        c.execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES (?)"), {Value("Muster")});
        c.execute(QStringLiteral("UPDATE uebungen SET Datum = ?"), {Value(QDate(2031, 1, 1))});
    }
    EXPECT_EQ(fileHash(templ), before);
    EXPECT_EQ(QFileInfo(templ).lastModified(), modified);
    EXPECT_TRUE(QFileInfo(copy).isWritable());
}
