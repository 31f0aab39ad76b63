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

} // namespace exchange
