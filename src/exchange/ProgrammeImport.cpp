#include "exchange/ProgrammeImport.h"

#include "exchange/ExchangeFormat.h"
#include "exchange/ImportMapping.h"
#include "exchange/RecordLine.h"
#include "platform/shell/TextFile.h"

#include <cmath>

namespace exchange {

QString dbNumberText(const db::Value& v)
{
    if (v.isNullOrEmpty())
        return QString();
    if (!v.isNumber())
        return v.toString();
    const double d = v.toDouble();
    if (d == std::floor(d) && std::fabs(d) < 9e15)
        return QString::number(qint64(d));
    return valueText(d);
}

ProgrammeFileMasters readProgrammeMasters(const QString& path)
{
    QStringList lines;
    try {
        lines = shell::readLines(path, shell::Encoding::Windows1252);
    } catch (const shell::FileError& e) {
        throw ImportFailure(e.message());
    }
    ProgrammeFileMasters m;
    for (int i = 0; i < lines.size(); ++i) {
        const RecordLine in(path, i + 1, lines[i]);
        const int tag = in.tag();
        auto num = [&](const std::vector<db::Value>& v, const char* name) {
            return QString::number(in.number(tag, v, QString::fromLatin1(name)));
        };
        auto trimmed = [&](const char* name) { return in.raw(tag, QString::fromLatin1(name)).trimmed(); };
        switch (tag) {
        case 11:
            m.weapons.push_back(readWeaponRecord(in));
            break;
        case 13:
            m.ammunition.push_back(readAmmunitionRecord(in));
            break;
        case 21: {
            const auto v = in.record();
            m.wertungen.push_back({num(v, "wertungID"), trimmed("description"), num(v, "wertung"), trimmed("scheibe"),
                                   num(v, "figur")});
            break;
        }
        case 22: {
            const auto v = in.record();
            m.hasProgramme = true;
            m.progId = num(v, "progID");
            m.vorlage = trimmed("description");
            m.noPflicht = num(v, "nopflicht");
            m.probe = num(v, "probe");
            break;
        }
        case 23: {
            // The last field is taken as it stands, a text included: the record reads it as zeros.
            QString line = lines[i];
            const int rs = fieldColumn(23, QStringLiteral("resschuesse"));
            if (line.size() >= rs)
                line = line.left(rs - 1) + QString(line.size() - rs + 1 > 12 ? line.size() - rs + 1 : 12, QLatin1Char('0'));
            const auto v = in.record(line);
            const QString kriterium = trimmed("kriterum_Schuss");
            m.passages.push_back({num(v, "subID"), num(v, "progID"), num(v, "wertungID"), trimmed("res"), num(v, "total"),
                                  trimmed("detail"), num(v, "schuesse"), trimmed("unbegrenzt"), trimmed("auswerten_alle"),
                                  trimmed("auswerten_kriterien"),
                                  kriterium.isEmpty() ? QString() : num(v, "kriterum_Schuss"), trimmed("kriterium_typ"),
                                  trimmed("description"), QString(), QString(), trimmed("resschuesse")});
            break;
        }
        case 24: {
            // The values come from the record, which reads the widths of the foreign ids right.
            const auto v = in.record();
            QStringList row = {num(v, "uebungID"), in.raw(24, QStringLiteral("Datum")), num(v, "progID"), trimmed("aktiv"),
                               trimmed("fremd"), num(v, "fremdUebungID"), num(v, "fremdprogID"),
                               textOf(fieldValue(24, v, QStringLiteral("verfahren"))),
                               textOf(fieldValue(24, v, QStringLiteral("description")))};
            for (const char* n : {"sektion", "anzschuetzen", "anzPflicht", "sumPflicht", "anzmin", "sumNoPflicht", "proNoPflicht"})
                row << num(v, n);
            row << textOf(fieldValue(24, v, QStringLiteral("platz")));
            m.exercise = row;
            break;
        }
        default:
            break; // results, registrations, fields and groups belong to the import run
        }
    }
    return m;
}

QStringList passageRuleFailures(const FilePassage& file, const DbPassage& db)
{
    QStringList out;
    if (file.res != (db.res ? QStringLiteral("Ja") : QStringLiteral("Nein")))
        out << QStringLiteral("Type de document Sub pas identique!");
    // A value the database lacks compares as "": a file value differs from it.
    if (db.res && file.total != dbNumberText(db.total))
        out << QStringLiteral("Max. total de points profil de résultat pas identique!");
    if (file.schuesse != dbNumberText(db.schuesse))
        out << QStringLiteral("Nombre de coups pas identique!");
    if (!db.res && file.wertung != dbNumberText(db.wertung))
        out << QStringLiteral("Evaluation du profil détaillé pas identique!");
    return out;
}

} // namespace exchange
