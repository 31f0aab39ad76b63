#include "exchange/ProgrammeImport.h"

#include "exchange/ExchangeFormat.h"
#include "exchange/ImportMapping.h"
#include "exchange/RecordLine.h"


namespace exchange {

ProgrammeFileMasters readProgrammeMasters(const QString& path)
{
    bool unended = false;
    const QStringList lines = readExchangeLines(path, unended);
    if (unended)
        RecordLine(path, int(lines.size()), lines.last()).requireWhole();
    ProgrammeFileMasters m;
    // The results and the other records are read by the import run; a file that is not one
    // exercise, each record once, is refused here already.
    ProgrammeFileCheck check(lines);
    for (int i = 0; i < lines.size(); ++i) {
        const RecordLine in(path, i + 1, lines[i]);
        const int tag = in.tag();
        check.check(path, i + 1, lines[i], tag);
        auto num = [&](const std::vector<db::Value>& v, const char* name) {
            return QString::number(in.number(tag, v, QString::fromLatin1(name)));
        };
        // A decimal field as its number's text; "" when it is blank.
        auto dec = [&](const std::vector<db::Value>& v, const char* name) {
            return decimalText(fieldValue(tag, v, QString::fromLatin1(name)));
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
            m.wertungen.push_back({num(v, "wertungID"), trimmed("description"), dec(v, "wertung"), trimmed("scheibe"),
                                   dec(v, "figur")});
            break;
        }
        case 22: {
            const auto v = in.record();
            m.hasProgramme = true;
            m.progId = num(v, "progID");
            m.vorlage = trimmed("description");
            m.noPflicht = dec(v, "nopflicht");
            m.probe = dec(v, "probe");
            break;
        }
        case 23: {
            // The last field is taken as it stands, a text included: the record reads it as blanks.
            QString line = lines[i];
            const int rs = fieldColumn(23, QStringLiteral("resschuesse"));
            if (line.size() >= rs)
                line = line.left(rs - 1);
            const auto v = in.record(line);
            m.passages.push_back({num(v, "subID"), num(v, "progID"), num(v, "wertungID"), trimmed("res"), dec(v, "total"),
                                  trimmed("detail"), dec(v, "schuesse"), trimmed("unbegrenzt"), trimmed("auswerten_alle"),
                                  trimmed("auswerten_kriterien"), dec(v, "kriterum_Schuss"), trimmed("kriterium_typ"),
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
                row << dec(v, n);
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
    if (db.res && file.total != decimalText(db.total))
        out << QStringLiteral("Max. total de points profil de résultat pas identique!");
    if (file.schuesse != decimalText(db.schuesse))
        out << QStringLiteral("Nombre de coups pas identique!");
    if (!db.res && file.wertung != decimalText(db.wertung))
        out << QStringLiteral("Evaluation du profil détaillé pas identique!");
    return out;
}

} // namespace exchange
