/*
 * Turns an exchange file and the database into the rows and lists an import window shows, without
 * touching a widget. Each prefill function loads the database lists, reads the file, lays its
 * records out as rows with two free cells for the database id and name, and lets prefillRows fill
 * those cells. For programmes the order matters: the number of passages in the file selects the
 * programmes offered, the programme found decides whether passages are mapped singly, and only
 * then can the passage rows be prefilled. The minimum total is kept in the settings between
 * imports.
 */
#include "exchange/ImportPrefill.h"

#include "exchange/ExchangeFormat.h"
#include "exchange/ProgrammeImport.h"
#include "platform/db/Connection.h"
#include "platform/settings/Settings.h"

namespace exchange {

namespace {

// The minimum total of the programme import, kept between two imports.
const QString kResultat = QStringLiteral("Resultat");

// The ids come out in row order, so they match the file's records by position. Cell 4 holds the
// database id in ammunition and weapon rows alike. A row without a mapping gives 0, the same id as
// kCreateNew, so only complete() tells the two apart.
std::vector<qint64> mappedIds(const std::vector<QStringList>& rows)
{
    std::vector<qint64> ids;
    ids.reserve(rows.size());
    for (const QStringList& row : rows)
        ids.push_back(row.value(4).toLongLong());
    return ids;
}

QStringList ammunitionRow(const AmmunitionRecord& a)
{
    // The two empty cells at the end are 4 and 5, the database id and name that prefillRows fills.
    return {QString::number(a.munID), a.description, a.kaliber, a.preis, QString(), QString()};
}

QStringList weaponRow(const WeaponRecord& w)
{
    // The file's ammunition id goes last, into cell 6, so that the database id and name keep cells
    // 4 and 5 as in an ammunition row.
    return {QString::number(w.gewehrID), QString::number(w.kategorieID), decimalText(w.faktor), w.description,
            QString(), QString(), QString::number(w.munID)};
}

} // namespace

MappingList ammunitionList(db::Connection& conn)
{
    return mappingList(conn, QStringLiteral("SELECT munID, description FROM munition ORDER BY description"));
}

MappingList weaponList(db::Connection& conn)
{
    return mappingList(conn, QStringLiteral("SELECT gewehrID, description FROM gewehr ORDER BY description"));
}

MappingList scoringProfileList(db::Connection& conn)
{
    return mappingList(conn, QStringLiteral("SELECT wertungID, description FROM wertung ORDER BY description"));
}

MappingList programmeList(db::Connection& conn, int passages)
{
    // The join gives one row per passage, and the WHERE drops the unlimited ones before they are
    // counted: a programme with three limited passages and one unlimited is offered for a file
    // with three. For 0 passages the inner join leaves no group to match, and the list holds
    // kCreateNew alone.
    return mappingList(conn,
                       QStringLiteral("SELECT programme.progID, programme.description FROM programme INNER JOIN subprogramme "
                                      "ON programme.progID = subprogramme.progID WHERE subprogramme.unbegrenzt = 0 "
                                      "GROUP BY programme.progID, programme.description HAVING COUNT(programme.progID) = ? "
                                      "ORDER BY programme.progID"),
                       {passages});
}

MappingList passageList(db::Connection& conn, qint64 progID)
{
    return mappingList(conn, QStringLiteral("SELECT subID, description FROM subprogramme WHERE progID = ? ORDER BY description"),
                       {progID}, false);
}

// ---- shooter file

ShooterImportMapping ShooterImportPrefill::mapping() const
{
    // Weapons come first, then ammunition. Both are vectors of the same type, so swapped arguments
    // would still compile.
    return {mappedIds(waffenRows), mappedIds(munRows)};
}

bool ShooterImportPrefill::complete() const
{
    return allMapped(munRows, 4) && allMapped(waffenRows, 4);
}

ShooterMappingFiles readShooterMappingFiles()
{
    ShooterMappingFiles f;
    f.mun = readMappingFile(kMapMunition);
    f.waffen = readMappingFile(kMapWaffen);
    return f;
}

ShooterImportPrefill prefillShooterImport(db::Connection& conn, const ShooterMappingFiles& files, const QString& path)
{
    ShooterImportPrefill p;
    p.mun = ammunitionList(conn);
    p.waffen = weaponList(conn);
    p.file = readShooterFile(conn, path);
    for (const AmmunitionRecord& a : p.file.ammunition)
        p.munRows.push_back(ammunitionRow(a));
    for (const WeaponRecord& w : p.file.weapons)
        p.waffenRows.push_back(weaponRow(w));
    // The description to match is in cell 1 of an ammunition row but in cell 3 of a weapon row;
    // the mapping starts at cell 4 in both.
    prefillRows(p.munRows, p.mun, 1, 4, files.mun);
    prefillRows(p.waffenRows, p.waffen, 3, 4, files.waffen);
    return p;
}

// ---- programme file

ProgrammeMappingFiles readProgrammeMappingFiles()
{
    ProgrammeMappingFiles f;
    f.vorlage = readMappingFile(kMapVorlage);
    f.mun = readMappingFile(kMapMunition);
    f.waffen = readMappingFile(kMapWaffen);
    f.wertung = readMappingFile(kMapWertung);
    f.sub = readMappingFile(kMapVorlageSub);
    return f;
}

ProgrammeImportPrefill prefillProgrammeImport(db::Connection& conn, const ProgrammeMappingFiles& files,
                                              const QString& path, const QString& resultat)
{
    ProgrammeImportPrefill p;
    ProgrammeImportState& s = p.state;
    p.mun = ammunitionList(conn);
    p.waffen = weaponList(conn);
    p.wertung = scoringProfileList(conn);
    s.path = path;
    s.resultat = resultat;
    // The exercise row has a cell more than the file's exercise line.
    for (int col = 0; col < 18; ++col)
        s.schiess << QString();
    int passages = 0;
    if (!path.isEmpty()) {
        const ProgrammeFileMasters m = readProgrammeMasters(path);
        for (const AmmunitionRecord& a : m.ammunition)
            s.mun.push_back(ammunitionRow(a));
        for (const WeaponRecord& w : m.weapons)
            s.waffen.push_back(weaponRow(w));
        // The fifth value of the profile line moves to cell 6, which frees cells 4 and 5 for the
        // database id and name. Values missing from a short line become "".
        for (const QStringList& w : m.wertungen)
            s.wertung.push_back({w.value(0), w.value(1), w.value(2), w.value(3), QString(), QString(), w.value(4)});
        s.vorlage = m.passages;
        // Bounded on both sides: a short exercise line leaves the remaining cells empty, and
        // values beyond the eighteenth are dropped.
        for (int col = 0; col < m.exercise.size() && col < s.schiess.size(); ++col)
            s.schiess[col] = m.exercise[col];
        if (!m.exercise.isEmpty())
            p.exerciseName = m.exercise.value(8);
        if (m.hasProgramme) {
            p.progId = m.progId;
            s.vorlageText = m.vorlage;
            s.noPflicht = m.noPflicht;
            s.probe = m.probe;
        }
        s.waffeEnabled = !m.weapons.empty();
        s.wertungEnabled = !m.wertungen.empty();
        s.munEnabled = !m.ammunition.empty();
        passages = int(m.passages.size());
        p.loaded = true;
    }
    p.vorlage = programmeList(conn, passages);
    // The index refers to the list built just above, so the window has to fill its programme box
    // from the same list in the same order.
    s.vorlageIndex = prefillEntry(s.vorlageText, p.vorlage.texts, files.vorlage);
    if (s.vorlageIndex >= 0) {
        s.vorlageProgId = p.vorlage.ids[size_t(s.vorlageIndex)];
        // A programme created anew takes every passage of the file; one of this database has its
        // passages mapped one by one.
        s.vorlageEnabled = s.vorlageProgId != 0;
        for (QStringList& row : s.vorlage) {
            // Cells 13 and 14 are assigned by index below, so a shorter row is widened first.
            while (row.size() < 16)
                row << QString();
            // With programme id 0 each passage gets "0" and kCreateNew. With id 7 both cells are
            // emptied, and the prefill at the end maps them from that programme's passages.
            row[13] = s.vorlageEnabled ? QString() : QStringLiteral("0");
            row[14] = s.vorlageEnabled ? QString() : kCreateNew;
        }
        if (s.vorlageEnabled)
            p.sub = passageList(conn, s.vorlageProgId);
    }
    prefillRows(s.mun, p.mun, 1, 4, files.mun);
    prefillRows(s.waffen, p.waffen, 3, 4, files.waffen);
    prefillRows(s.wertung, p.wertung, 1, 4, files.wertung);
    // p.sub is empty when the programme is created anew; nothing matches then, and the "0" and
    // kCreateNew set above stay.
    prefillRows(s.vorlage, p.sub, 12, 13, files.sub);
    return p;
}

QString savedMinimumTotal()
{
    // An empty setting, as before the first import, is offered as "0".
    const QString resultat = settings::get(kResultat);
    return resultat.isEmpty() ? QStringLiteral("0") : resultat;
}

void keepMinimumTotal(const QString& resultat)
{
    settings::set(kResultat, resultat);
}

} // namespace exchange
