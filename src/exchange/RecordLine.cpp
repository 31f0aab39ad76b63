#include "exchange/RecordLine.h"

#include "exchange/ExchangeFormat.h"
#include "exchange/ImportMapping.h"

#include <QFileInfo>

namespace exchange {

namespace {

int fieldWidth(int tag, const QString& name)
{
    for (const Field& f : layoutOf(tag)->fields)
        if (f.name == name)
            return f.width;
    return 0;
}

QString leftTrimmed(const QString& t)
{
    qsizetype i = 0;
    while (i < t.size() && t[i].isSpace())
        ++i;
    return t.mid(i);
}

QString numberOrZero(const db::Value& v)
{
    return v.isNumber() ? valueText(v.toDouble()) : QStringLiteral("0");
}

} // namespace

WeaponRecord readWeaponRecord(const RecordLine& in)
{
    const auto v = in.record();
    WeaponRecord w;
    w.gewehrID = in.number(11, v, QStringLiteral("gewehrID"));
    w.kategorieID = in.number(11, v, QStringLiteral("kategorieID"));
    w.faktor = fieldValue(11, v, QStringLiteral("faktor"));
    w.description = leftTrimmed(in.raw(11, QStringLiteral("description")));
    w.munID = in.number(11, v, QStringLiteral("munID"));
    return w;
}

AmmunitionRecord readAmmunitionRecord(const RecordLine& in)
{
    const auto v = in.record();
    AmmunitionRecord a;
    a.munID = in.number(13, v, QStringLiteral("munID"));
    a.description = leftTrimmed(in.raw(13, QStringLiteral("description")));
    a.kaliber = numberOrZero(fieldValue(13, v, QStringLiteral("kaliber")));
    a.preis = numberOrZero(fieldValue(13, v, QStringLiteral("preis")));
    return a;
}

int fieldColumn(int tag, const QString& name)
{
    int col = 4;
    for (const Field& f : layoutOf(tag)->fields) {
        if (f.name == name)
            return col;
        col += f.width;
    }
    return -1;
}

RecordLine::RecordLine(const QString& path, int lineNo, const QString& line)
    : m_file(QFileInfo(path).fileName())
    , m_lineNo(lineNo)
    , m_line(line)
{
}

void RecordLine::fail(const QString& why) const
{
    throw ImportFailure(QStringLiteral("Fichier %1, ligne %2: %3").arg(m_file).arg(m_lineNo).arg(why));
}

int RecordLine::tag() const
{
    if (m_line.isEmpty())
        fail(QStringLiteral("la ligne est vide."));
    const int t = tagOf(m_line);
    if (t < 0)
        fail(QStringLiteral("« %1 » n'est pas un numéro d'enregistrement.").arg(m_line.left(2)));
    return t;
}

std::vector<db::Value> RecordLine::record() const
{
    return record(m_line);
}

std::vector<db::Value> RecordLine::record(const QString& line) const
{
    try {
        return readRecord(line);
    } catch (const ExchangeError& e) {
        fail(e.message());
    }
}

qint64 RecordLine::number(int tag, const std::vector<db::Value>& values, const QString& name) const
{
    const db::Value v = fieldValue(tag, values, name);
    if (!v.isNullOrEmpty())
        return v.toInt();
    const int col = fieldColumn(tag, name);
    if (m_line.size() < col)
        fail(QStringLiteral("Enregistrement %1+, colonne %2 (%3): la ligne finit avant ce champ.").arg(tag).arg(col).arg(name));
    fail(QStringLiteral("Enregistrement %1+, colonne %2 (%3): le champ est vide, pas un nombre entier.")
             .arg(tag)
             .arg(col)
             .arg(name));
}

QString RecordLine::raw(int tag, const QString& name) const
{
    const int col = fieldColumn(tag, name);
    return col < 0 ? QString() : m_line.mid(col - 1, fieldWidth(tag, name));
}

std::optional<QString> RepeatedRecords::check(const QString& key, int lineNo, const QString& what)
{
    const auto it = m_first.constFind(key);
    if (it == m_first.constEnd()) {
        m_first.insert(key, lineNo);
        return std::nullopt;
    }
    return QStringLiteral("%1 répète celui de la ligne %2: il serait importé deux fois.").arg(what).arg(it.value());
}

std::optional<QString> RepeatedRecords::result(const QString& line, int lineNo)
{
    const QString licence = line.mid(27, 20).trimmed();
    if (licence.isEmpty())
        return std::nullopt;
    // A number as the file may write it (zero-padded or not); a field that is none stays as it
    // is, the reading of the record names it.
    auto number = [&line](int col, int width) {
        const QString field = line.mid(col - 1, width).trimmed();
        bool ok = false;
        const qint64 n = field.toLongLong(&ok);
        return ok ? QString::number(n) : field;
    };
    const QString exercise = number(4, 12), passage = number(16, 12), weapon = number(48, 12), pos = number(60, 12);
    const QString club = line.mid(95, 30).trimmed();
    const QChar sep(0x1f);
    return check(exercise + sep + passage + sep + foldedKey(licence) + sep + foldedKey(club) + sep + weapon + sep + pos, lineNo,
                 QStringLiteral("ce résultat (exercice %1, passage %2, licence %3, section %4, arme %5, position %6)")
                     .arg(exercise, passage, licence, club, weapon, pos));
}

std::optional<QString> RepeatedRecords::shooter(const std::vector<db::Value>& values, int lineNo)
{
    auto text = [&values](const char* name) { return textOf(fieldValue(12, values, QString::fromLatin1(name))).trimmed(); };
    const QString club = text("verein"), licence = text("lizenzNo");
    const QChar sep(0x1f);
    if (!licence.isEmpty())
        return check(foldedKey(club) + sep + foldedKey(licence), lineNo,
                     QStringLiteral("ce tireur (licence %1, section %2)").arg(licence, club));
    const QString namen = text("namen"), vorname = text("vorname");
    // Without a name either, a record names nobody the import could find again.
    if (namen.isEmpty() && vorname.isEmpty())
        return std::nullopt;
    const db::Value geb = fieldValue(12, values, QStringLiteral("geb"));
    const QString born = geb.isNullOrEmpty() ? QString() : geb.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
    return check(foldedKey(club) + sep + foldedKey(namen) + sep + foldedKey(vorname) + sep + born, lineNo,
                 QStringLiteral("ce tireur (%1 %2, sans licence, né le %3, section %4)")
                     .arg(namen, vorname, born.isEmpty() ? QStringLiteral("?") : born, club));
}

} // namespace exchange
