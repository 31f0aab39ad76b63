#include "exchange/RecordLine.h"

#include "exchange/CsvText.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/ImportMapping.h"
#include "platform/shell/TextFile.h"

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

void RecordLine::requireWhole() const
{
    const QString cut = QStringLiteral("sans fin de ligne: le fichier a été coupé pendant son écriture ou sa copie. Rien "
                                       "n'a été importé.");
    const int t = tagOf(m_line);
    const Layout* l = t < 0 ? nullptr : layoutOf(t);
    if (!l) {
        // Fewer characters than a tag cannot tell which record they began; more are what they are.
        if (m_line.size() < 3)
            fail(QStringLiteral("le fichier s'arrête au début de cette ligne, ") + cut);
        return;
    }
    // The exercise record of older writers has its two foreign ids one column narrower.
    const int whole = t == 24 ? l->length() - 2 : l->length();
    if (m_line.size() < whole)
        fail(QStringLiteral("l'enregistrement « %1 » (%2+) s'arrête à la colonne %3 sur %4, ")
                 .arg(l->record)
                 .arg(t)
                 .arg(m_line.size())
                 .arg(l->length()) +
             cut);
    // A last field that runs to the end of the line has no end of its own: only the line end says
    // that the name it holds is whole.
    if (!l->fields.empty() && l->fields.back().kind == Kind::TextToEnd)
        fail(QStringLiteral("l'enregistrement « %1 » (%2+) finit par un nom qui va jusqu'à la fin de la ligne; sans fin "
                            "de ligne, rien ne dit que ce nom est entier: le fichier a pu être coupé pendant son "
                            "écriture ou sa copie. Rien n'a été importé.")
                 .arg(l->record)
                 .arg(t));
}

QStringList readExchangeLines(const QString& path, bool& unended)
{
    QByteArray bytes;
    try {
        bytes = shell::readFileBytes(path);
    } catch (const shell::FileError& e) {
        throw ImportFailure(e.message());
    }
    const QString name = QFileInfo(path).fileName();
    // The files are windows-1252, one byte a character; one saved in another encoding would bring
    // wrong names, or no record at all. UTF-16 begins with its byte-order mark, or, without one,
    // with the tag's first digit and a zero byte beside it. UTF-8 begins with its mark, or is valid
    // UTF-8 holding sequences of several bytes, as windows-1252 text with a letter beyond ASCII
    // hardly ever is: its umlaut is followed by a letter, not by the bytes a sequence needs.
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")
                       || (bytes.size() >= 2
                           && ((digit(bytes[0]) && bytes[1] == 0) || (bytes[0] == 0 && digit(bytes[1]))));
    if (utf16 || looksLikeUtf8(bytes))
        throw ImportFailure(QStringLiteral("Fichier %1: le fichier est codé en %2, un codage que l'import ne lit pas. "
                                           "Veuillez l'enregistrer en ANSI (windows-1252). Rien n'a été importé.")
                                .arg(name, utf16 ? QStringLiteral("UTF-16") : QStringLiteral("UTF-8")));
    // The end-of-file bytes Ctrl+Z end the file and are no part of its last line.
    bytes.truncate(endOfText(bytes));
    QString text = shell::fromWindows1252(bytes);
    unended = !text.isEmpty() && !text.endsWith(u'\n') && !text.endsWith(u'\r');
    // CR LF, LF or CR end a line; a last line end adds no empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    if (text.endsWith(u'\n'))
        text.chop(1);
    const QStringList lines = text.isEmpty() ? QStringList() : text.split(u'\n');
    if (lines.isEmpty())
        throw ImportFailure(QStringLiteral("Fichier %1: le fichier est vide, il ne contient aucun enregistrement.").arg(name));
    return lines;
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

std::optional<QString> RepeatedRecords::keyed(int tag, const QString& line, int lineNo)
{
    // The field that names the record within its kind; its place found once per kind.
    static const QHash<int, FieldPlace> keys = [] {
        QHash<int, FieldPlace> k;
        const std::pair<int, const char*> named[] = {{11, "gewehrID"},  {13, "munID"},     {21, "wertungID"},
                                                     {23, "subID"},     {26, "verein"},    {27, "feldID"},
                                                     {28, "felddefid"}, {29, "gruppenid"}, {30, "gruppendefid"}};
        for (const auto& [t, name] : named)
            k.insert(t, placeOf(t, name));
        return k;
    }();
    const auto place = keys.constFind(tag);
    if (place == keys.constEnd())
        return std::nullopt;
    const QStringView field = fieldAt(line, place->from, place->width);
    const QString value = (tag == 26 ? field.trimmed() : bareNumber(field)).toString();
    const int first = firstLine(QString::number(tag) + QChar(0x1f) + foldedKey(value), lineNo);
    if (first == 0)
        return std::nullopt;
    return repeatOf(QStringLiteral("cet enregistrement « %1 » (%2+, %3 %4)")
                        .arg(layoutOf(tag)->record)
                        .arg(tag)
                        .arg(tag == 26 ? QStringLiteral("section") : QStringLiteral("numéro"), value),
                    first);
}

ProgrammeFileCheck::ProgrammeFileCheck(const QStringList& lines)
{
    static const FieldPlace idOf27 = placeOf(27, "feldID"), idOf29 = placeOf(29, "gruppenid");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int tag = tagOf(lines[i]);
        if (tag == 27 || tag == 29) {
            const FieldPlace& at = tag == 27 ? idOf27 : idOf29;
            QHash<QString, int>& first = tag == 27 ? m_fieldLines : m_groupLines;
            const QString id = bareNumber(fieldAt(lines[i], at.from, at.width)).toString();
            if (!first.contains(id))
                first.insert(id, int(i) + 1);
        }
    }
}

void ProgrammeFileCheck::check(const QString& path, int lineNo, const QString& line, int tag)
{
    const Layout* layout = layoutOf(tag);
    if (!layout)
        return; // a kind the readers pass over
    // Looked at for every line of a file: the words that name a fault are made only for one.
    auto fail = [&](const QString& why, int other,
                    const QString& tail = QStringLiteral("un fichier de programme ne porte qu'un exercice.")) {
        RecordLine(path, lineNo, line)
            .fail(QString(why)
                      .replace(QLatin1String("%R"), QStringLiteral("« %1 » (%2+)").arg(layout->record).arg(tag))
                      .replace(QLatin1String("%L"), QString::number(other)) +
                  tail + QStringLiteral(" Rien n'a été importé."));
    };
    // The masters and the exercise stand before the exercise's results: after it, they begin a
    // second file.
    if (m_exerciseLine != 0 && (tag == 11 || tag == 13 || (tag >= 21 && tag <= 24)))
        fail(QStringLiteral("un enregistrement %R après l'exercice de la ligne %L: ce fichier en réunit deux, et "),
             m_exerciseLine);
    static const FieldPlace exerciseOf24 = placeOf(24, "uebungID"), exerciseOf25 = placeOf(25, "uebungID"),
                            exerciseOf26 = placeOf(26, "uebungID"), exerciseOf27 = placeOf(27, "uebungid"),
                            idOf27 = placeOf(27, "feldID"), fieldOf28 = placeOf(28, "feldid"),
                            idOf29 = placeOf(29, "gruppenid"), fieldOf29 = placeOf(29, "feldid"),
                            groupOf30 = placeOf(30, "gruppenid");
    auto idAt = [&line](const FieldPlace& f) { return bareNumber(fieldAt(line, f.from, f.width)); };
    // A record that the import puts into the field or group record before it: one of another would
    // be taken into the wrong one. It stands out of its place when the file holds its own field or
    // group (ofFile), else it belongs to another file.
    auto requireOwner = [&](const FieldPlace& at, const QString& owner, int ownerLine, const char* kind,
                            const QHash<QString, int>& ofFile) {
        const QStringView id = idAt(at);
        if (ownerLine == 0)
            fail(QStringLiteral("cet enregistrement %R appartient au %1 %2, mais aucun enregistrement « %1 » ne le "
                                "précède dans ce fichier: ")
                     .arg(QLatin1String(kind), id.toString()),
                 0, QStringLiteral("l'import ne saurait où le mettre."));
        if (id == owner)
            return;
        // Its own field or group stands elsewhere in this file: it was moved out of its place.
        if (const auto own = ofFile.constFind(id.toString()); own != ofFile.constEnd())
            fail(QStringLiteral("cet enregistrement %R appartient au %1 %2 de la ligne %3, et non au %1 %4 de la "
                                "ligne %L qui le précède: ")
                     .arg(QLatin1String(kind), id.toString(), QString::number(own.value()), owner),
                 ownerLine,
                 QStringLiteral("il n'est pas à sa place, et l'import le mettrait dans le %1 %2.")
                     .arg(QLatin1String(kind), owner));
        fail(QStringLiteral("cet enregistrement %R appartient au %1 %2, et non au %1 %3 de la ligne %L qui le "
                            "précède: ")
                 .arg(QLatin1String(kind), id.toString(), owner),
             ownerLine);
    };
    switch (tag) {
    case 22:
        if (m_programmeLine != 0)
            fail(QStringLiteral("un second enregistrement %R, après celui de la ligne %L: ce fichier en réunit deux, et "),
                 m_programmeLine);
        m_programmeLine = lineNo;
        return;
    case 24:
        m_exerciseLine = lineNo;
        m_exercise = idAt(exerciseOf24).toString();
        return;
    case 25:
    case 26:
    case 27: {
        const QStringView exercise = idAt(tag == 25 ? exerciseOf25 : tag == 26 ? exerciseOf26 : exerciseOf27);
        if (m_exerciseLine != 0 && exercise != m_exercise)
            fail(QStringLiteral("cet enregistrement %R appartient à l'exercice %1, et non à l'exercice %2 de la ligne %L: ")
                     .arg(exercise.toString(), m_exercise),
                 m_exerciseLine);
        if (tag == 27) {
            m_fieldLine = lineNo;
            m_field = idAt(idOf27).toString();
        }
        break;
    }
    case 28:
        requireOwner(fieldOf28, m_field, m_fieldLine, "champ", m_fieldLines);
        break;
    case 29:
        requireOwner(fieldOf29, m_field, m_fieldLine, "champ", m_fieldLines);
        m_groupLine = lineNo;
        m_group = idAt(idOf29).toString();
        break;
    case 30:
        requireOwner(groupOf30, m_group, m_groupLine, "groupe", m_groupLines);
        break;
    default:
        break;
    }
    if (const auto repeat = tag == 25 ? m_repeats.result(line, lineNo) : m_repeats.keyed(tag, line, lineNo))
        RecordLine(path, lineNo, line).fail(*repeat);
}

} // namespace exchange
