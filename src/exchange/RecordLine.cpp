#include "exchange/RecordLine.h"

#include "exchange/ExchangeFormat.h"
#include "exchange/ImportMapping.h"

#include <QFileInfo>
#include <algorithm>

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

namespace {

// The characters of a field of a line, as many as there are.
QStringView fieldAt(QStringView line, qsizetype from, qsizetype width)
{
    return from >= line.size() ? QStringView() : line.mid(from, std::min(width, line.size() - from));
}

// A number field without the blanks and the zeros a writer pads it with, so that 12, 012 and a
// right-aligned 12 are the same; a field that is no number stays as it is, its reading names it.
QStringView bareNumber(QStringView field)
{
    field = field.trimmed();
    while (field.size() > 1 && field.front() == u'0')
        field = field.mid(1);
    return field;
}

// Where a field of a record lies in its line: from (counted from 0) and width.
struct FieldPlace {
    qsizetype from = 0;
    qsizetype width = 0;
};
FieldPlace placeOf(int tag, const char* name)
{
    const QString field = QLatin1String(name);
    return {fieldColumn(tag, field) - 1, fieldWidth(tag, field)};
}

// The place of a field among the values of a shooter record.
size_t shooterField(const char* name)
{
    const std::vector<Field>& fields = layoutOf(12)->fields;
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == QLatin1String(name))
            return i;
    return fields.size();
}

QString repeatOf(const QString& what, int first)
{
    return QStringLiteral("%1 répète celui de la ligne %2: il serait importé deux fois.").arg(what).arg(first);
}

} // namespace

int RepeatedRecords::firstLine(const QString& key, int lineNo)
{
    const auto it = m_first.constFind(key);
    if (it != m_first.constEnd())
        return it.value();
    m_first.insert(key, lineNo);
    return 0;
}

std::optional<QString> RepeatedRecords::result(const QString& line, int lineNo)
{
    // Looked at for every result of a file: the places of the fields are found once, the key is
    // made of the line's characters, and the words that name the result only for a repeat.
    static const FieldPlace exerciseAt = placeOf(25, "uebungID"), passageAt = placeOf(25, "subID"),
                            licenceAt = placeOf(25, "lizenzNo"), weaponAt = placeOf(25, "gewehrID"),
                            posAt = placeOf(25, "pos"), clubAt = placeOf(25, "verein");
    const QStringView l(line);
    auto at = [l](const FieldPlace& f) { return fieldAt(l, f.from, f.width); };
    const QStringView licence = at(licenceAt).trimmed();
    if (licence.isEmpty())
        return std::nullopt;
    const QStringView exercise = bareNumber(at(exerciseAt)), passage = bareNumber(at(passageAt)),
                      weapon = bareNumber(at(weaponAt)), pos = bareNumber(at(posAt)), club = at(clubAt).trimmed();
    const QChar sep(0x1f);
    QString key;
    key.reserve(exercise.size() + passage.size() + licence.size() + club.size() + weapon.size() + pos.size() + 5);
    key.append(exercise).append(sep).append(passage).append(sep).append(licence).append(sep).append(club).append(sep);
    key.append(weapon).append(sep).append(pos);
    const int first = firstLine(foldedKey(key), lineNo);
    if (first == 0)
        return std::nullopt;
    return repeatOf(QStringLiteral("ce résultat (exercice %1, passage %2, licence %3, section %4, arme %5, position %6)")
                        .arg(exercise, passage, licence, club, weapon, pos),
                    first);
}

std::optional<QString> RepeatedRecords::shooter(const std::vector<db::Value>& values, int lineNo)
{
    // Looked at for every shooter of a file: the places of the fields are found once.
    static const size_t clubAt = shooterField("verein"), licenceAt = shooterField("lizenzNo"), namenAt = shooterField("namen"),
                        vornameAt = shooterField("vorname"), gebAt = shooterField("geb");
    auto value = [&values](size_t at) { return at < values.size() ? values[at] : db::Value(); };
    auto text = [&value](size_t at) { return textOf(value(at)).trimmed(); };
    const QString club = text(clubAt), licence = text(licenceAt);
    const QChar sep(0x1f);
    if (!licence.isEmpty()) {
        const int first = firstLine(foldedKey(club + sep + licence), lineNo);
        if (first == 0)
            return std::nullopt;
        return repeatOf(QStringLiteral("ce tireur (licence %1, section %2)").arg(licence, club), first);
    }
    const QString namen = text(namenAt), vorname = text(vornameAt);
    // Without a name either, a record names nobody the import could find again.
    if (namen.isEmpty() && vorname.isEmpty())
        return std::nullopt;
    const db::Value geb = value(gebAt);
    const QString born = geb.isNullOrEmpty() ? QString() : geb.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
    const int first = firstLine(foldedKey(club + sep + namen + sep + vorname + sep + born), lineNo);
    if (first == 0)
        return std::nullopt;
    return repeatOf(QStringLiteral("ce tireur (%1 %2, sans licence, né le %3, section %4)")
                        .arg(namen, vorname, born.isEmpty() ? QStringLiteral("?") : born, club),
                    first);
}

} // namespace exchange
