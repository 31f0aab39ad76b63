#include "exchange/OnlineImport.h"
#include "exchange/OnlineLedger.h"
#include "exchange/OnlineTick.h"

#include "app/Converters.h"
#include "platform/db/Connection.h"
#include "platform/shell/TextFile.h"
#include "platform/ui/UiServices.h"

namespace online {

QString startListLine(const QString& barcode, const QString& namen, const QString& vorname)
{
    return QLatin1Char(';') + barcode + QLatin1Char(';') + namen + QLatin1Char(';') + vorname
        + QStringLiteral(";;;0;0;;;0;0;;0;0;0");
}

void writeStartList(db::Connection& main, const QString& path)
{
    const std::vector<db::Row> rows = main.query(
        QStringLiteral("SELECT schuetzen.barcode, schuetzen.namen, schuetzen.vorname From schuetzen ORDER BY schuetzen.barcode"));
    shell::writeLinesAsMade(path, [&](shell::EncodedLines& out) {
        for (const db::Row& r : rows)
            out << startListLine(r.at(0).toString(), r.at(1).toString(), r.at(2).toString());
        return true;
    });
}

QString stampNow()
{
    const QDateTime now = ui::Ui().now();
    return ShortDate(now.date()) + QLatin1Char(' ') + LongTime(now.time());
}

TickResult runTick(db::Connection& onlineDb, db::Connection& main, const TickSetup& setup, TickHost& host)
{
    TickResult result;
    TickLog log(setup.logPath, host);
    log.both(QStringLiteral("Temps de démarrage: ") + stampNow());
    host.events();
    qint64 number = setup.database;
    if (number != 0 || guardedImport(log, [&] { number = databaseNumber(onlineDb, main); })) {
        ReadReport read;
        const bool readAll = setup.format == 0 && guardedImport(log, [&] {
                                 readPhase(onlineDb, number, setup, log, host, result, read);
                             });
        // The open part's series, cut from the lines of the file as this tick read them: what another
        // festival holds of a series the scoring system went on with here is taken in, what cannot be
        // written is named, and what is whole here is transferred.
        Ledger::Settled settled;
        guardedImport(log, [&] {
            settled
                = Ledger(onlineDb).settle(main, number, read.file ? &*read.file : nullptr, setup.columns, setup.rows);
        });
        if (readAll)
            guardedImport(log, [&] { tellRead(onlineDb, main, read, settled.places, setup, log); });
        for (const QString& line : settled.told)
            log.both(line);
        guardedImport(log, [&] { transferPhase(onlineDb, main, number, setup, log, host, result, settled.whole); });
    }
    log.both(QStringLiteral("Process fin: ") + stampNow());
    return result;
}

} // namespace online
