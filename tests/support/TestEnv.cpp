/*
 * Gives tests their surroundings: databases copied from the templates into folders of their own,
 * copies and comparisons at the level of bytes, golden files, and a fixture that resets the
 * program's state around each test. Helpers that return a value report trouble through EXPECT or
 * an exception, because gtest's ASSERT macros only work in functions returning void. Where a void
 * helper uses ASSERT, a failure ends that helper alone and the test goes on after the call.
 */
#include "support/TestEnv.h"

#include "app/AppState.h"
#include "entry/EntryState.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/competition/CompetitionState.h"
#include "exchange/ExchangeState.h"
#include "mainwindow/MainState.h"
#include "payments/PaymentState.h"
#include "platform/db/Connection.h"
#include "platform/settings/Settings.h"
#include "platform/shell/TextFile.h"
#include "printing/PrintingState.h"
#include "records/AuswertungState.h"
#include "records/ExerciseState.h"
#include "records/GroupState.h"
#include "records/ProgrammeState.h"
#include "records/SectionState.h"
#include "records/ShooterState.h"
#include "reports/ReportState.h"
#include "support/ResetAllState.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QSize>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QTime>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>
#include <QToolBar>
#include <QUuid>
#include <QWidget>
#include <stdexcept>

namespace testenv {

// The first call finds the variable unset, starts this executable again for the current test
// alone, and returns false so that the caller can leave. In the child the variable matches, 1366
// by 768 as "1366x768", so the same call returns true and the test body goes on there. It has to
// be called from a running test, whose suite and name make up the filter.
bool onScreenOfSize(const QSize& size)
{
    const QByteArray wanted = QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
    if (qgetenv(kScreenVariable) == wanted)
        return true;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kScreenVariable), QString::fromLatin1(wanted));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(test->test_suite_name()),
                                                            QString::fromUtf8(test->name()))});
    // Waits for the end before reading, so that the output and the exit code below are complete.
    EXPECT_TRUE(child.waitForFinished(kHangMs));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // Exit code 0 alone proves little: gtest also ends with 0 when the filter matches no test. The
    // summary line shows that one test ran and passed.
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    return false;
}

QString homeDir()
{
    return qEnvironmentVariable("HOME");
}

// Twelve hex digits of a random UUID keep folders of the same name apart, so "db" becomes work/db-
// and those digits under HOME. Nothing here removes the folder again.
QString freshDir(const QString& name)
{
    const QString path = QDir(homeDir()).filePath(QStringLiteral("work/") + name + QLatin1Char('-')
                                                 + QUuid::createUuid().toString(QUuid::Id128).left(12));
    QDir().mkpath(path);
    return path;
}

QString sourcePath(const QString& relative)
{
    return QDir(QStringLiteral(VANTREL_TEST_SOURCE_DIR)).filePath(relative);
}

QString templateDir()
{
    const QString dir = qEnvironmentVariable("VANTREL_PROGRAM_DIR");
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir;
}

// "gewehr" and "gewehr.qxm" lead to the same template. The copy has a fixed file name, so each one
// needs its own folder, also because QFile::copy does not overwrite.
QString templateCopy(const QString& name)
{
    const QString file = name.endsWith(QLatin1String(".qxm")) ? name : name + QStringLiteral(".qxm");
    const QString source = QDir(templateDir()).filePath(file);
    const QString path = freshDir(QStringLiteral("db")) + QStringLiteral("/Vantrel.mdb");
    if (!QFile::copy(source, path))
        throw std::runtime_error(("template not found: " + source).toStdString());
    // QFile::copy takes the source's permissions along, so the copy of a read-only template could
    // not be written without this.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    return path;
}

// Unlike templateCopy, it writes into the caller's folder, so a second call for the same file
// there throws: QFile::copy refuses an existing target.
QString templateFileIn(const QString& file, const QString& folder)
{
    const QString path = QDir(folder).filePath(file);
    if (!QFile::copy(QDir(templateDir()).filePath(file), path))
        throw std::runtime_error(("template file not copied: " + path).toStdString());
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    return path;
}

bool writeShotData(const QString& path, const QString& startNumber, const QStringList& values, const QString& secondary,
                   const QString& passageCode)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // 28 fields give 27 semicolons on each line; the fields not set below stay empty but hold
        // their place, since a field is known by its position.
        QStringList fields(28);
        fields[0] = startNumber;
        fields[1] = values[i];
        fields[2] = QStringLiteral("1");
        fields[4] = secondary;
        // Shots lie 30 seconds apart from 09:00:00, so the third value gets 09:01:00. Equal values
        // thus still give different lines.
        fields[9] = QTime(9, 0).addSecs(int(i) * 30).toString(QStringLiteral("HH:mm:ss"));
        fields[27] = passageCode;
        // The file is opened without Text mode, so the line end is written as these two bytes on
        // every platform.
        f.write(fields.join(QLatin1Char(';')).toLatin1() + "\r\n");
    }
    return true;
}

QString emptyDatabase()
{
    return templateCopy(QStringLiteral("gewehr.qxm"));
}

// Works backwards from the current schema: drops the listed columns and tables, then replaces or
// drops the indexes, all in one transaction. A column or table listed here must exist in the
// database passed in, or its statement fails. When a later version adds a field that the earlier
// shape lacked, it belongs in the list as a pair of table and column.
void shapeAsEarlierVersion(db::Connection& c)
{
    // What later versions added.
    const char* const laterFields[][2] = {
        {"subauswertung", "namesumme"}, {"auswertung", "showsum"}, {"auswertung", "alteridUnd"},
        {"auswertung", "wohnort"}, {"schuetzen", "AHVA"}, {"schuetzen", "AHVB"}, {"schuetzen", "AHVC"},
        {"schuetzen", "AHVD"}, {"schuetzen", "einteilung"}, {"schuetzen", "grade"}, {"schuetzen", "pflichtig300m"},
        {"schuetzen", "beitragop300m"}, {"schuetzen", "beitragfs300m"}, {"schuetzen", "pflichtig25m"},
        {"schuetzen", "beitragop25m"}, {"schuetzen", "beitragfs25m"}, {"schuetzen", "subof"},
        {"schuetzen", "beitragop50m"}, {"schuetzen", "beitragfs50m"}, {"auswertung", "weiblich"},
        {"auswertung", "maennlich"}, {"schuetzen", "barcode"}, {"version", "printbarcode"}, {"schuetzen", "ka"},
        {"schuetzen", "kk"}, {"subprogramme", "lcount"}, {"subprogramme", "lbest"}, {"bargaben", "akatid"},
        {"subpunktweise", "mann"}, {"subpunktweise", "frau"}, {"settingKranz", "kurz"}, {"altersstufen", "sortiertyp"},
        {"altersstufen", "sortierwert"}, {"altersstufen", "pflicht"}, {"altersstufen", "offen"},
        {"altersstufen", "sortabsolut"}, {"schuetzen", "offen"}, {"profilPflicht", "art"}, {"auswertung", "schtyp"},
        {"kategorie", "schtyp"}, {"programme", "auszeich"}, {"feld", "alterid"}, {"sektion", "ligaSekID"},
        {"subauswertung", "auswSekundar"}, {"schuetzen", "ak"}, {"kranz", "akarte"}, {"resultat_auswertung", "akarte"},
        {"resultat_bschiessen", "akarte"}, {"bargaben", "akarte"}, {"subwettkampf", "zaehlen"},
        {"settingKranz", "akarte"}, {"auswertung", "tiefschuss"}, {"resultat_auswertung", "tiefschuss"},
        {"wettkampf", "AuszeichnungMehrfach"}, {"checknetwork", "station"}, {"version", "aFigurBereinigt"},
        {"version", "aFigurRegel"}};
    const char* const laterTables[] = {"schemas", "doppelgeld", "ZugelasseneWaffen", "stations", "compactions", "writemarks"};
    // Nothing is kept until the commit at the end. In the sorta step below, dropping and adding
    // the column again leaves it NULL in every existing row, so the old keys are lost while the
    // rows stay.
    db::Transaction t(c);
    for (const auto& f : laterFields)
        c.execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(QLatin1String(f[0]), QLatin1String(f[1])));
    // The sections' tie-break key was a number.
    for (const char* table : {"uebungen", "sektionsrangliste", "sektionsrangliste_bschiessen"})
        c.executeScript(QStringLiteral("ALTER TABLE %1 DROP COLUMN sorta; ALTER TABLE %1 ADD COLUMN sorta REAL;")
                            .arg(QLatin1String(table)));
    for (const char* table : laterTables)
        c.execute(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)));
    // The stand-sheet marks were not unique yet.
    c.execute(QStringLiteral("DROP INDEX checknetwork_sheet"));
    // The plain index takes the old one's name, so the drop has to come first.
    c.execute(QStringLiteral("CREATE INDEX checknetwork_sheet ON checknetwork (userid, uebungid)"));
    // Nor were the result rows indexed by weapon.
    c.execute(QStringLiteral("DROP INDEX punkte_gewehr_uebung"));
    t.commit();
}

// A shot of the same name from an earlier run is overwritten, so names should differ between
// tests.
QString keepShot(QWidget& widget, const QString& name)
{
    const QString dir = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../shots"));
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    if (!widget.grab().save(path, "PNG"))
        throw std::runtime_error(("cannot keep the shot " + path).toStdString());
    return path;
}

void copyOver(const QString& from, const QString& to)
{
    copyOverPart(from, to, 0);
}

// With a file of 10,000 bytes, the part from 0 to 4,096 leaves the target 4,096 bytes long; the
// part from 4,096 with end -1 then reads the other 5,904 and completes it.
void copyOverPart(const QString& from, const QString& to, qint64 begin, qint64 end)
{
    QFile source(from);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << from.toStdString();
    ASSERT_TRUE(source.seek(begin));
    const QByteArray bytes = source.read(end < 0 ? source.size() - begin : end - begin);
    QFile target(to);
    // Opening for writing would create a missing file, but the point is to write into the one
    // already there.
    ASSERT_TRUE(target.exists()) << to.toStdString();
    // WriteOnly on its own truncates in Qt, so later parts open for reading and writing to keep
    // the bytes already copied.
    const QIODevice::OpenMode mode = begin == 0 ? QIODevice::WriteOnly | QIODevice::Truncate
                                                : QIODevice::ReadWrite | QIODevice::ExistingOnly;
    ASSERT_TRUE(target.open(mode)) << to.toStdString();
    ASSERT_TRUE(target.seek(begin));
    ASSERT_EQ(target.write(bytes), bytes.size());
}

namespace {

// The first 100 bytes are SQLite's database header. The result is empty when the file cannot be
// opened and shorter when the file is.
QByteArray headerOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(100) : QByteArray();
}

// SQLite stores the change counter as four big-endian bytes at offset 24, so 00 00 01 02 reads as
// 258. Reading the file itself shows what is on disk, whatever a connection has cached.
quint32 changeCounterOf(const QString& path)
{
    const QByteArray h = headerOf(path);
    return h.size() < 28 ? 0 : qFromBigEndian<quint32>(h.constData() + 24);
}

} // namespace

// Repeats `write` on a copy of `split` until both change counters agree: with 40 in the split and
// 43 in the file, it runs three times. The headers are then compared with the mark blanked out, so
// the other fields, such as the page count, have to agree too. That takes a `write` that changes
// the database's size as the file's own writes did.
QString copyWrittenAsOften(const QString& split, const QString& path, const QString& write, bool byAnotherProgram)
{
    const QString copy = QFileInfo(path).dir().filePath(QStringLiteral("Laptop.mdb"));
    // The mark: the upper half of the user version. It is drawn at random, so the copy's may match
    // the file's by chance (one in 65,536): such a copy cannot be told from the file's own state,
    // which is not the copy these tests ask for, so it is made again.
    const auto mark = [](const QByteArray& header) { return header.mid(60, 2); };
    for (int attempt = 0; attempt < 8; ++attempt) {
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(split, copy));
        {
            // The inner scope closes this connection before the copy's header is judged and before
            // another attempt removes the file.
            db::Connection laptop(copy);
            for (int writes = 0; changeCounterOf(copy) < changeCounterOf(path); ++writes) {
                // A write that changes no row leaves the counter where it is, and this bound keeps
                // the loop from running forever.
                if (writes == 100) {
                    ADD_FAILURE() << "the write changes nothing";
                    break;
                }
                // A script outside a transaction is not one of the program's judged writes.
                if (byAnotherProgram)
                    laptop.executeScript(write);
                else
                    laptop.execute(write);
            }
        }
        if (mark(headerOf(copy)) != mark(headerOf(path)))
            break;
    }
    // Bytes 60 and 61 are the upper half of the big-endian user version; the lower half stays in
    // the comparison.
    const auto unmarked = [](QByteArray header) { return header.replace(60, 2, QByteArray(2, '\0')); };
    EXPECT_EQ(unmarked(headerOf(copy)).toHex(), unmarked(headerOf(path)).toHex()) << "not the file's header";
    EXPECT_NE(mark(headerOf(copy)).toHex(), mark(headerOf(path)).toHex()) << "the file's own mark";
    return copy;
}

void dragToolBar(QToolBar& bar, const QPoint& via, const QPoint& drop)
{
    QStyleOptionToolBar handle;
    // initFrom fills in only what all widgets share. The style needs the Movable feature and the
    // orientation to work out where the handle lies.
    handle.initFrom(&bar);
    handle.features = QStyleOptionToolBar::Movable;
    handle.state |= QStyle::State_Horizontal;
    handle.toolBarArea = Qt::TopToolBarArea;
    const QPoint grip = bar.style()->subElementRect(QStyle::SE_ToolBarHandle, &handle, &bar).center();
    // The bar leaves its place on the way: each point is the bar's own where the pointer is then.
    QTest::mousePress(&bar, Qt::LeftButton, {}, grip);
    // Mapped anew for each step, because the bar may have moved since the last one and the events
    // take coordinates relative to it.
    for (const QPoint& step : {via, drop})
        QTest::mouseMove(&bar, bar.mapFromGlobal(step));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, bar.mapFromGlobal(drop));
}

bool holdsCopyAsItWas(const QString& path, const QString& copy)
{
    QFile file(path);
    QFile original(copy);
    if (!file.open(QIODevice::ReadOnly) || !original.open(QIODevice::ReadOnly))
        return false;
    const QByteArray was = original.readAll();
    // Reads only as many bytes as the copy has, so a longer file still matches, while a shorter
    // one yields fewer bytes and does not.
    return file.read(was.size()) == was;
}

// A readable file gives 32 bytes even when it is empty, so an empty result means that it could not
// be opened.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void expectGolden(const QByteArray& written, const QString& golden)
{
    const QString path = sourcePath(golden);
    // After rewriting, the comparison below still runs against the file just written. The inner
    // scope closes that file first, so its bytes are on disk when it is read back.
    if (qEnvironmentVariableIsSet("VANTREL_UPDATE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << path.toStdString();
        out.write(written);
    }
    QFile expected(path);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray want = expected.readAll();
    if (written == want)
        return;
    const QList<QByteArray> a = written.split('\n');
    const QList<QByteArray> b = want.split('\n');
    qsizetype i = 0;
    while (i < std::min(a.size(), b.size()) && a[i] == b[i])
        ++i;
    // Decoding serves the message alone; the comparison was made on the raw bytes.
    const auto line = [](const QList<QByteArray>& lines, qsizetype at) {
        return at < lines.size() ? shell::fromWindows1252(lines[at]).toStdString() : std::string("(end of file)");
    };
    ADD_FAILURE() << golden.toStdString() << " differs at line " << i + 1 << "\n  written: " << line(a, i)
                  << "\n  golden:  " << line(b, i);
}

void expectGoldenFile(const QString& written, const QString& golden)
{
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << written.toStdString();
    expectGolden(f.readAll(), golden);
}

// A row holding 7 and a null comes out as "7|NULL", and a query without rows gives an empty list.
// The connection is read-only and lasts for this call, so looking at a database does not change
// it.
QStringList queryRows(const QString& path, const QString& sql)
{
    db::Connection c(path, db::Connection::Mode::ReadOnly);
    QStringList out;
    for (const db::Row& r : c.query(sql)) {
        QStringList fields;
        for (const db::Value& v : r.values())
            fields << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

// A subsystem that gains program-wide state needs its reset called here, ahead of the last two, or
// its state leaks from one test into the next.
void resetAllState()
{
    // The editors' records first, the main window's and the connection's state last.
    resetPaymentState();
    ResetDoppelgeldListe();
    resetEvaluationState();
    resetAuswertungState();
    resetExerciseState();
    resetGroupState();
    resetProgrammeState();
    resetSectionState();
    resetShooterState();
    resetEntryState();
    resetExchangeState();
    printing::resetPrintingState();
    resetReportState();
    resetMainState();
    resetAppState();
}

// The reset comes first, so that whatever ran before leaves nothing behind when the scripted UI
// and an unused settings path are put in place. A derived fixture that overrides this has to call
// it.
void UiTest::SetUp()
{
    resetAllState();
    ui::setUi(&ui);
    settings::setFilePath(freshDir(QStringLiteral("settings")) + QStringLiteral("/Vantrel.ini"));
}

void UiTest::TearDown()
{
    // Runs while the scripted UI is still installed, so a message raised by the reset is caught by
    // the check below.
    resetAllState();
    // The program holds a pointer to a member of this fixture, which is destroyed soon after
    // TearDown, so it has to be taken back here.
    ui::setUi(nullptr);
    settings::setFilePath(QString());
    EXPECT_TRUE(ui.unexpected().isEmpty()) << "Unexpected UI calls: "
                                           << ui.unexpected().join(QStringLiteral(" | ")).toStdString();
    // An answer queued for a question that never came means the test expected a message that was not shown.
    EXPECT_EQ(ui.pendingAnswers(), 0) << "Answers queued but never asked for";
}

} // namespace testenv
