#pragma once

// The online interface's tests: a festival with two exercises at one station, its shot-data file and
// parameter database in the storage folder, and the window.

#include "app/AppState.h"
#include "app/SettingsKeys.h"
#include "exchange/OnlineImport.h"
#include "exchange/frmOnline.h"
#include "platform/db/Connection.h"
#include "platform/db/FileIdentity.h"
#include "platform/settings/Settings.h"
#include "platform/shell/TextFile.h"
#include "platform/widgets/CellGrid.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace onlinetest {


// Exercise 1 "A Feld": six shots scored one by one (limit 10), then four as a total (limit 40).
// Exercise 2 "B Kurz": six shots one by one. Two shooters with barcodes 1001 and 1002; both
// exercises admit their weapons.
inline constexpr const char* kOnlineRows = R"sql(
INSERT INTO wertung (wertungID, description, wertung) VALUES (101, 'A10', 10);
INSERT INTO programme (progID, description) VALUES (101, 'Feld'), (102, 'Kurz');
INSERT INTO subprogramme (subID, progID, description, detail, schuesse, resschuesse, total, wertungID) VALUES
    (101, 101, 'Coups', -1, 6, 0, NULL, 101), (102, 101, 'Serie', 0, 0, 4, 40, 101),
    (103, 102, 'Coups', -1, 6, 0, NULL, 101);
INSERT INTO uebungen (uebungID, progID, description) VALUES (1, 101, 'A Feld'), (2, 102, 'B Kurz');
INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID, ka, kk, ak) VALUES
    (1, 'Muster', 'Hans', 1001, 7, -1, 0, 0), (2, 'Meier', 'Anna', 1002, 8, 0, -1, 0);
INSERT INTO gewehr (gewehrID, description, kategorieID) VALUES (7, 'Fusil A', 1), (8, 'Fusil B', 1), (9, 'Fusil C', 1);
INSERT INTO ZugelasseneWaffen (uebungID, gewehrID) VALUES (1, 7), (1, 8), (1, 9), (2, 7), (2, 8), (2, 9);
)sql";

// A shot-data line with the default field numbers and the shot's time in field 10 (none given: empty);
// every other field empty.
inline QString shotLine(const QString& startnr, const QString& primary, const QString& secondary,
                        const QString& practice, const QString& matchshot = QStringLiteral("1"),
                        const QString& insdel = QStringLiteral("0"), const QString& logtype = QStringLiteral("0"),
                        const QString& time = {})
{
    QStringList f(28);
    f[0] = startnr;
    f[1] = primary;
    f[2] = matchshot;
    f[4] = secondary;
    f[9] = time;
    f[27] = practice;
    f[16] = insdel;
    f[21] = logtype;
    return f.join(QLatin1Char(';'));
}

// The time of a series' i-th shot, as the scoring system writes it into each line: two shots of one
// series never make equal lines, as they never do in a scoring system's file.
inline QString shotTime(size_t i)
{
    return QStringLiteral("09:%1:%2").arg(i / 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
}

// A series of shot values as the scoring system writes them ("10.4"), secondary value 80 + i.
inline QStringList seriesOf(int barcode, int code, const QStringList& values)
{
    QStringList lines;
    for (qsizetype i = 0; i < values.size(); ++i)
        lines << shotLine(QString::number(barcode), values[i], QString::number(80 + i), QString::number(code),
                          QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), shotTime(size_t(i)));
    return lines;
}

// A series: the given shot values, secondary value 80 + i unless given.
inline QStringList series(int barcode, int code, const std::vector<int>& values, const std::vector<int>& secondary = {})
{
    QStringList lines;
    for (size_t i = 0; i < values.size(); ++i)
        lines << shotLine(QString::number(barcode), QString::number(values[i]),
                          QString::number(i < secondary.size() ? secondary[i] : 80 + int(i)), QString::number(code),
                          QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), shotTime(i));
    return lines;
}

// The points of a shooter's rows, by pos (rows as OnlineTest::results gives them).
inline QStringList pointsOf(const QStringList& rows)
{
    QStringList points;
    for (const QString& r : rows)
        points << r.section(QLatin1Char('|'), 2, 2);
    return points;
}

// An earlier version's upgrade could not tell for which festival its shots were read: it
// put them under a festival of its own that no file is.
inline constexpr const char* kUnknownFestivalLayout = R"sql(
CREATE TABLE online (id INTEGER PRIMARY KEY AUTOINCREMENT, barcodeID NUMERIC, punkte REAL, stichID INTEGER,
    tiefschuss REAL, UebungID INTEGER, transferiert INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0, zeile INTEGER,
    datenbank INTEGER);
CREATE INDEX online_serie ON online (UebungID, stichID, transferiert, barcodeID);
CREATE TABLE datenbanken (id INTEGER PRIMARY KEY AUTOINCREMENT, schluessel TEXT NOT NULL UNIQUE, pfad TEXT);
INSERT INTO datenbanken (schluessel, pfad) VALUES ('', NULL);
CREATE TABLE parameter (Anzahl INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 1,
    Versatz INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0, Pruefsumme TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '');
INSERT INTO parameter (Anzahl, Versatz, Pruefsumme) VALUES (1, 0, '');
CREATE TABLE wartend (datenbank INTEGER NOT NULL, barcodeID NUMERIC NOT NULL, stichID INTEGER NOT NULL,
    UebungID INTEGER NOT NULL, grund TEXT, PRIMARY KEY (datenbank, barcodeID, stichID, UebungID));
CREATE TABLE ungelesen (id INTEGER PRIMARY KEY AUTOINCREMENT, stichID TEXT, zeile TEXT, fingerabdruck INTEGER,
    datenbank INTEGER);
)sql";

class Host : public online::TickHost {
public:
    QStringList box;
    int lastProgress = -1;
    std::function<void()> onEvents;
    void boxLine(const QString& line) override { box << line; }
    void progress(int value) override { lastProgress = value; }
    void passed(int) override {}
    void events() override
    {
        if (onEvents)
            onEvents();
    }
};

class OnlineTest : public testenv::UiTest {
protected:
    void SetUp() override
    {
        testenv::UiTest::SetUp();
        gConnection = std::make_shared<db::Connection>(testenv::emptyDatabase());
        gConnection->executeScript(QString::fromUtf8(kOnlineRows));
        base = testenv::freshDir(QStringLiteral("ablage"));
        settings::set(setting::Ablageverzeichnis, base);
        folder = base + QStringLiteral("/Vantrel Ablage");
        QDir().mkpath(folder);
        QFile::copy(QDir(testenv::templateDir()).filePath(online::kParameterFile), onlinePath());
        QFile(onlinePath()).setPermissions(QFile(onlinePath()).permissions() | QFileDevice::WriteOwner);
        onlineDb = std::make_unique<db::Connection>(onlinePath());
        setup.shotFile = folder + QStringLiteral("/schuss.csv");
        setup.logPath = folder + QStringLiteral("/Online.log");
        setup.rows = {row(1, QStringLiteral("A Feld"), QStringLiteral("1"), 10), row(2, QStringLiteral("B Kurz"), QStringLiteral("2"), 6)};
        ui.setNow(QDateTime(QDate(2026, 6, 20), QTime(9, 30, 0)));
    }
    void TearDown() override
    {
        onlineDb.reset();
        testenv::UiTest::TearDown();
    }
    static online::PassageRow row(qint64 id, const QString& text, const QString& code, int shots)
    {
        return {id, text, code, 1, shots, 1, shots, shots};
    }
    QString onlinePath() const { return folder + QLatin1Char('/') + online::kParameterFile; }
    // The shots that wait, in every festival, read beside the connection a window may hold.
    int waitingShots() const
    {
        return testenv::queryRows(onlinePath(), QStringLiteral("SELECT Count(*) FROM online WHERE transferiert = 0"))
            .value(0)
            .toInt();
    }
    void writeShots(const QStringList& lines, const QByteArray& tail = {})
    {
        QFile f(setup.shotFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& l : lines)
            f.write(l.toLatin1() + "\r\n");
        f.write(tail);
    }
    void appendShots(const QByteArray& bytes)
    {
        QFile f(setup.shotFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
        f.write(bytes);
    }
    static QByteArray bytesOf(const QStringList& lines)
    {
        QByteArray out;
        for (const QString& l : lines)
            out += l.toLatin1() + "\r\n";
        return out;
    }
    online::TickResult tick() { return online::runTick(*onlineDb, *gConnection, setup, host); }
    // A tick over a new shot-data file, with no result, shot or waiting series left from before.
    void tickAnew(const QStringList& lines)
    {
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        onlineDb->executeScript(QStringLiteral("DELETE FROM online; DELETE FROM wartend;"
                                               " UPDATE parameter SET Anzahl = 1, Versatz = 0, Pruefsumme = '';"));
        host.box.clear();
        writeShots(lines);
        tick();
    }
    QStringList results(int user, int exercise)
    {
        return testenv::queryRows(gConnection->path(),
                                  QStringLiteral("SELECT subID, pos, punkte, tiefschuss, gewehrID, kranz, karte, beide FROM punkte"
                                                 " WHERE userID = %1 AND uebungID = %2 ORDER BY pos")
                                      .arg(user)
                                      .arg(exercise));
    }
    qint64 onlineCount(const QString& where = QStringLiteral("1"))
    {
        return onlineDb->scalar(QStringLiteral("SELECT Count(*) FROM online WHERE ") + where).toInt();
    }
    // The line the open festival's reading goes on from.
    qint64 anzahl() { return online::resumeLine(*onlineDb, online::databaseNumber(*onlineDb, *gConnection)); }
    QString logText(const QString& path = {})
    {
        return shell::readTextFile(path.isEmpty() ? setup.logPath : path, shell::Encoding::Windows1252);
    }
    // The MD5 of the shot-data file's bytes from one offset to another, as an earlier version kept what
    // it read for a festival (table gelesen).
    QString md5Of(qint64 from, qint64 to)
    {
        QFile f(setup.shotFile);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromLatin1(QCryptographicHash::hash(f.readAll().mid(from, to - from), QCryptographicHash::Md5).toHex());
    }

    QString base;
    QString folder;
    std::unique_ptr<db::Connection> onlineDb;
    online::TickSetup setup;
    Host host;
};

class OnlineWindowTest : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        onlineDb.reset();
        QFile::remove(onlinePath());
    }
    std::unique_ptr<frmOnline> load()
    {
        auto w = std::make_unique<frmOnline>();
        EXPECT_TRUE(w->Form_Load());
        return w;
    }
    void chooseFiles(frmOnline& w)
    {
        writeShots({});
        pickFiles(w);
    }
    void pickFiles(frmOnline& w)
    {
        ui.answerFile(folder + QStringLiteral("/Liste_STL.CSV"));
        w.Command2_Click();
        ui.answerFile(setup.shotFile);
        w.Command1_Click();
    }
    // Picks both files and starts, answering Start's boxes in turn (OK for a notice).
    void startWith(frmOnline& w, const std::vector<ui::Answer>& answers)
    {
        pickFiles(w);
        for (ui::Answer a : answers)
            ui.answer(a);
        w.mnuStart_Click();
        EXPECT_TRUE(w.Timer1->isActive());
        EXPECT_EQ(ui.pendingAnswers(), 0);
    }
    // A session at the window: opened, started with the answers given, one tick, what the check
    // looks at, stopped and closed.
    void oneTick(std::initializer_list<ui::Answer> answers, const std::function<void(frmOnline&)>& check)
    {
        auto w = load();
        startWith(*w, answers);
        w->Timer1_Timer();
        check(*w);
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
    }
    // Types into a cell of a grid with the keys a person uses: Backspace until it is empty, then the digits.
    static void typeInto(frmOnline& w, ui::CellGrid* grid, int row, int col, const QString& text)
    {
        grid->setCurrentCell(row, col);
        const auto press = [&](int key) { grid == w.flexStich ? w.flexStich_KeyPress(key) : w.flexSpalten_KeyPress(key); };
        while (!grid->textMatrix(row, col).isEmpty())
            press(8);
        for (QChar c : text)
            press(c.unicode());
    }
    static QStringList stichRow(const frmOnline& w, int row)
    {
        QStringList texts;
        for (int c = 0; c < 9; ++c)
            texts << w.flexStich->textMatrix(row, c);
        return texts;
    }
    // An empty file where the window finds its parameter database, to be laid out as an older version did.
    QString olderFile()
    {
        QFile f(onlinePath());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return onlinePath();
    }
    // Another festival with the same programmes, Hans and Anna, and the shooters given.
    static std::shared_ptr<db::Connection> otherFestival(const QString& shooters = {})
    {
        const auto festival = std::make_shared<db::Connection>(testenv::emptyDatabase());
        festival->executeScript(QString::fromUtf8(kOnlineRows));
        if (!shooters.isEmpty())
            festival->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID) VALUES ") + shooters);
        return festival;
    }
    // The station as before its first session: no parameter database, no log.
    void freshStation()
    {
        QFile::remove(onlinePath());
        for (const QString& log : QDir(folder).entryList({QStringLiteral("*.log")}))
            QFile::remove(folder + QLatin1Char('/') + log);
    }
    // A festival with an identity of its own, as the program gives a file it opens, so that a copy of
    // its file is known as one.
    static std::shared_ptr<db::Connection> identifiedFestival()
    {
        const auto festival = otherFestival();
        db::Transaction t(*festival);
        db::giveIdentity(*festival);
        t.commit();
        return festival;
    }
    // On a fresh station, a festival with an identity of its own reads the given shots in a session of
    // its own; then its file is copied.
    struct OriginalAndCopy {
        std::shared_ptr<db::Connection> original;
        std::shared_ptr<db::Connection> copy;
    };
    OriginalAndCopy copiedAfter(const QStringList& shots)
    {
        freshStation();
        const auto original = identifiedFestival();
        gConnection = original;
        writeShots(shots);
        oneTick({ui::Answer::Yes}, [](frmOnline&) {});
        const QString file = testenv::freshDir(QStringLiteral("copy")) + QStringLiteral("/Fest.qxm");
        EXPECT_TRUE(QFile::copy(original->path(), file));
        return {original, std::make_shared<db::Connection>(file)};
    }
    // A festival kept apart from the one it was copied from or beside (both Start questions answered
    // "Non", the notice of what waits elsewhere read) reads the shots the scoring system adds, in one tick.
    void goesOnApart(const std::shared_ptr<db::Connection>& festival, const QStringList& shots)
    {
        gConnection = festival;
        appendShots(bytesOf(shots));
        oneTick({ui::Answer::No, ui::Answer::No, ui::Answer::OK}, [](frmOnline&) {});
    }
    static int rowsIn(db::Connection& festival, int user)
    {
        return int(festival.scalar(QStringLiteral("SELECT Count(*) FROM punkte WHERE userID = ?"), {user}).toInt());
    }
    // A shooter's points in an exercise of a festival, by pos.
    static QStringList pointsIn(db::Connection& festival, int user, int exercise)
    {
        QStringList points;
        for (const db::Row& r :
             festival.query(QStringLiteral("SELECT punkte FROM punkte WHERE userID = ? AND uebungID = ? ORDER BY pos"),
                            {user, exercise}))
            points << r.at(0).toString();
        return points;
    }
    // A festival's file as the window names it.
    static QString shown(const db::Connection& festival)
    {
        return QDir::toNativeSeparators(QFileInfo(festival.path()).canonicalFilePath());
    }
    // Start's question about series read for another festival that are the open one's shooters'.
    QString claimQuestion(const QStringList& lines) const
    {
        return QStringLiteral("Des séries lues pour une autre base de données sont de tireurs de celle-ci:\r\n") + lines.join(QStringLiteral("\r\n"))
            + QStringLiteral("\r\nLes transférer dans ") + shown(*gConnection)
            + QStringLiteral("?\r\nNon: elles y restent, et la question revient au prochain démarrage.");
    }
};

} // namespace onlinetest
