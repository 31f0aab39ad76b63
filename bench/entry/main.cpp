// Times the stand-sheet services on the festival database (10,000 shooters with licences and
// barcodes): an 18-line sheet (two passages of 9 shots) built and saved through the store service
// for 200 shooters, first new, then stored; a stored sheet loaded. The floor is a prepared INSERT
// of the same 18 rows in one transaction. The last line reads "save_ms=… load_ms=… insert_ms=…"
// (averages per sheet), followed by the multiple-entry figures: "msave_ms=…" (an 18-line sheet saved
// with the multiple-entry options, new and stored), "barcode_ms=… licence_ms=… name_ms=…" (the lookup
// services; the name with its hit list) and "select_ms=…" (the floor: a prepared SELECT of one UserID
// by barcode).

#include "Festival.h"

#include "entry/ShooterLookup.h"
#include "entry/StandblattNummer.h"
#include "entry/Standblatt.h"
#include "platform/db/Connection.h"
#include "platform/widgets/QtUi.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kSheets = 200;
constexpr int kShots = 9;

double ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::installQtUi();
    QTemporaryDir dir;
    const QString path = bench::copyFestivalTemplate(dir.path(), QStringLiteral("fete.mdb"));
    if (path.isEmpty())
        return 1;
    db::Connection conn(path);
    QElapsedTimer gen;
    gen.start();
    bench::generateFestival(conn);
    bench::addLicences(conn);

    // The exercise of the sheets: two passages of 9 shots up to 10.
    conn.execute(QStringLiteral("INSERT INTO wertung (description, wertung, figur) VALUES ('A10 entry', 10, NULL)"));
    const qint64 target = conn.lastInsertId();
    conn.execute(QStringLiteral("INSERT INTO programme (description, auszeich) VALUES ('Entry', 0)"));
    const qint64 prog = conn.lastInsertId();
    for (const char* name : {"Passe 1", "Passe 2"})
        conn.execute(QStringLiteral("INSERT INTO subprogramme (progID, description, schuesse, res, detail, wertungID)"
                                    " VALUES (?, ?, ?, 0, -1, ?)"),
                     {prog, name, kShots, target});
    conn.execute(QStringLiteral("INSERT INTO uebungen (progID, description, Datum) VALUES (?, 'Entry 300', '2025-01-02 00:00:00')"),
                 {prog});
    const qint64 exercise = conn.lastInsertId();
    conn.execute(QStringLiteral("INSERT INTO ZugelasseneWaffen (uebungID, gewehrID) SELECT ?, gewehrID FROM gewehr"), {exercise});
    std::vector<qint64> shooters;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT UserID FROM schuetzen ORDER BY UserID LIMIT ?"), {4 * kSheets}))
        shooters.push_back(r.at(0).toInt());
    std::vector<qint64> weapons;
    for (const auto& w : entry::admittedWeapons(conn, exercise))
        weapons.push_back(w.first);
    std::printf("generated the festival in %.2f s\n", gen.nsecsElapsed() / 1e9);

    const QDateTime now = QDateTime::currentDateTime();
    auto toInput = [&](const entry::SheetData& data, qint64 shooter, int salt) {
        entry::SheetInput s;
        s.exercise = exercise;
        s.shooter = shooter;
        s.weapon = data.weapon > 0 ? data.weapon : weapons.front();
        s.kranz = true;
        s.tief = QStringLiteral("0");
        s.rows = data.rows;
        int k = salt;
        for (entry::SheetRow& row : s.rows)
            if (row.isEntryLine())
                row.text = QString::number(k++ % 11);
        return s;
    };

    double saveMs = 0;
    double loadMs = 0;
    int saves = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < kSheets; ++i) {
            const qint64 shooter = shooters.at(size_t(i));
            QElapsedTimer t;
            t.start();
            const entry::SheetData data = entry::loadSheet(conn, exercise, shooter, false, weapons);
            if (pass == 1)
                loadMs += ms(t);
            QElapsedTimer s;
            s.start();
            if (entry::storeSheet(conn, toInput(data, shooter, pass + i), {}, now) != entry::StoreResult::Saved) {
                std::fprintf(stderr, "sheet of %lld not saved\n", shooter);
                return 1;
            }
            saveMs += ms(s);
            ++saves;
        }
    }
    const qint64 rows = conn.scalar(QStringLiteral("SELECT count(*) FROM punkte WHERE uebungID = ?"), {exercise}).toInt();
    if (rows != kSheets * 2 * kShots) {
        std::fprintf(stderr, "expected %d rows, found %lld\n", kSheets * 2 * kShots, rows);
        return 1;
    }

    // The floor: the same 18 rows by one prepared INSERT in one transaction, for other shooters.
    double insertMs = 0;
    const qint64 sub = conn.scalar(QStringLiteral("SELECT Min(subID) FROM subprogramme WHERE progID = ?"), {prog}).toInt();
    for (int i = 0; i < kSheets; ++i) {
        QElapsedTimer t;
        t.start();
        db::Transaction tx(conn);
        db::Statement insert = conn.prepare(QStringLiteral(
            "INSERT INTO punkte (uebungID, subID, userID, gewehrID, punkte, pos, beide, kranz, karte, tiefschuss, aFigur,"
            " Edit) VALUES (?, ?, ?, ?, ?, ?, 0, -1, 0, 0, 0, ?)"));
        for (int k = 0; k < 2 * kShots; ++k)
            insert.execute({exercise, sub + k / kShots, shooters.at(size_t(kSheets + i)), weapons.front(), k % 11, k + 2, now});
        tx.commit();
        insertMs += ms(t);
    }
    // Multiple entry: its save options, on sheets of further shooters, new then stored.
    entry::StoreOptions multiple;
    multiple.stampAddedOnly = true;
    multiple.releaseGuard = false;
    double msaveMs = 0;
    int msaves = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < kSheets; ++i) {
            const qint64 shooter = shooters.at(size_t(2 * kSheets + i));
            const entry::SheetData data = entry::loadMultipleSheet(conn, exercise, shooter, weapons);
            QElapsedTimer s;
            s.start();
            if (entry::storeSheet(conn, toInput(data, shooter, pass + i), multiple, now) != entry::StoreResult::Saved) {
                std::fprintf(stderr, "multiple-entry sheet of %lld not saved\n", shooter);
                return 1;
            }
            msaveMs += ms(s);
            ++msaves;
        }

    // Lookups of every 50th shooter by barcode (as a stand-sheet number), licence and name.
    std::vector<db::Row> people = conn.query(QStringLiteral("SELECT UserID, barcode, lizenzNo, namen || ' ' || vorname"
                                                            " FROM schuetzen ORDER BY UserID"));
    double barcodeMs = 0, licenceMs = 0, nameMs = 0, selectMs = 0;
    int lookups = 0;
    db::Statement select = conn.prepare(QStringLiteral("SELECT UserID FROM schuetzen WHERE barcode = ?"));
    for (size_t i = 0; i < people.size(); i += 50) {
        const db::Row& p = people[i];
        QElapsedTimer t;
        t.start();
        const entry::Lookup byCode = entry::findByBarcode(conn, 0, entry::CreateBarcode(p.at(1).toString()), true);
        barcodeMs += ms(t);
        t.restart();
        const entry::Lookup byLicence = entry::findByLicence(conn, 0, p.at(2).toString());
        licenceMs += ms(t);
        t.restart();
        const std::vector<db::Row> byName = entry::findRowsByName(conn, 0, p.at(3).toString());
        nameMs += ms(t);
        t.restart();
        select.reset();
        select.bind(1, p.at(1));
        select.step();
        selectMs += ms(t);
        if (byCode.userId != p.at(0).toInt() || byLicence.userId != p.at(0).toInt() || byName.empty()) {
            std::fprintf(stderr, "lookup of %lld failed\n", p.at(0).toInt());
            return 1;
        }
        ++lookups;
    }
    std::printf("save_ms=%.2f load_ms=%.2f insert_ms=%.2f msave_ms=%.2f barcode_ms=%.3f licence_ms=%.3f name_ms=%.3f"
                " select_ms=%.3f\n",
                saveMs / saves, loadMs / kSheets, insertMs / kSheets, msaveMs / msaves, barcodeMs / lookups,
                licenceMs / lookups, nameMs / lookups, selectMs / lookups);
    return 0;
}
