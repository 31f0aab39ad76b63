#include "app/FieldShooting.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <set>

namespace fieldshooting {

bool isKind(const QString& dbTemplate)
{
    return dbTemplate == QLatin1String("FS");
}

bool isFile(db::Connection& conn)
{
    return isKind(conn.scalar(QStringLiteral("SELECT dbTemplate FROM version LIMIT 1")).toString());
}

namespace {

// The distances one shoots at, those of the federation's weapons (crossbow 10 and 30 m, rifle 10, 50
// and 300 m, pistol 10, 25 and 50 m), and how a description names each.
struct Distance {
    int metres;
    bool withoutUnit;      // a number alone names it ("FS 300", "Luftgewehr 10")
    bool always;           // however written, beside any other number ("300", "G300"), as one with its unit
    bool aloneNeedsWeapon; // without its unit it names nothing unless a weapon stands for it ("Stand 10")
    bool byClubs;          // clubs name it with "er" ("300er", "50er"); a "10er" is a series of ten
    const char* codes;     // the letters glued before it that name a discipline shot there ("*": any)
};

// The letters of the disciplines as clubs write them glued to a distance ("P50", "SM50", "SP25").
constexpr const char* kDisciplines = "g p f fs kk lg lp gm op st e sm sp";

constexpr Distance kDistances[] = {
    {300, true, true, false, true, "*"}, // "G300", "GM300", "OP300", "E300"
    {50, true, false, false, true, kDisciplines},
    {30, false, false, false, false, kDisciplines},
    {25, true, false, false, true, kDisciplines},
    {10, true, false, true, false, "lg lp"}, // 10 m is shot with air guns only: "P10", "A10" are targets
};

const Distance* distanceAt(std::optional<int> metres)
{
    for (const Distance& d : kDistances)
        if (metres == d.metres)
            return &d;
    return nullptr;
}

// The weapons, in four languages, and the distances each is shot at. A number right beside a
// weapon's name may be its distance ("Pistole 25", "25 Pistole"); one before its name in the plural
// ("10 Gewehre", "10 fusils"), or before a weapon not shot at it ("25 Stgw", "25 Gewehr"), counts
// weapons. The first that matches a word tells which weapon it names ("Luftgewehr" is an air gun's).
struct Weapon {
    QString names;   // alternatives of a regular expression, in the singular
    QString plurals; // likewise, in the plural
    std::vector<int> at;
};

// What the rest of a word that begins with a weapon's name names where the word names no weapon: a
// run, a stand, a target or a lane ("Gewehrlauf", "Luftgewehrstand", "Luftpistolenscheibe").
QString runStandTargetOrLane()
{
    return QStringLiteral("stand|st\u00e4nde|staende|scheiben?|bahn|bahnen|platz|rotte|lauf|l\u00e4ufe|laeufe");
}

const std::vector<Weapon>& weapons()
{
    // Words that begin with the name of an air gun or a small-bore weapon, but for those of a run, a
    // stand, a target or a lane.
    static const QString begun
        = QStringLiteral("(?!\\p{L}*(") + runStandTargetOrLane() + QStringLiteral(")(?!\\p{L}))\\p{L}*");
    static const std::vector<Weapon> all = {
        {QStringLiteral("luft") + begun
             + QStringLiteral("|lg|lp|air\\s+(rifle|pistol)|(pistolet|fusil|carabine)\\s+(\u00e0|a)\\s+air"
                              "(\\s+comprim[\u00e9e]e?)?|(pistola|fucile|carabina)\\s+ad\\s+aria(\\s+compressa)?"
                              "|aria\\s+compressa|air\\s+comprim[\u00e9e]e?"),
         QStringLiteral("luft\\p{L}*(gewehre|pistolen)|air\\s+(rifles|pistols)|(pistolets|fusils|carabines)\\s+"
                        "(\u00e0|a)\\s+air(\\s+comprim[\u00e9e]e?s?)?|(pistole|fucili|carabine)\\s+ad\\s+aria"
                        "(\\s+compressa)?"),
         {10}},
        {QStringLiteral("armbrust|arbal[\u00e8e]te|balestra|crossbow"),
         QStringLiteral("armbr[\u00fcu]e?ste|arbal[\u00e8e]tes|balestre|crossbows"),
         {10, 30}},
        {QStringLiteral("\\p{L}*sturmgewehr|stgw|karabiner|mousqueton|moschetto|ordonnanzgewehr"),
         QStringLiteral("\\p{L}*sturmgewehre|mousquetons|moschetti|ordonnanzgewehre"),
         {300}},
        {QStringLiteral("kk|kleinkaliber") + begun, QStringLiteral("kleinkaliber\\p{L}*(gewehre|pistolen)"), {50, 25}},
        {QStringLiteral("\\p{L}*gewehr|fusil|fucile|rifle|carabine|carabina"),
         QStringLiteral("\\p{L}*gewehre|fusils|fucili|rifles|carabines"),
         {300, 50, 10}},
        {QStringLiteral("\\p{L}*pistole|pistolet|pistola|pistol|revolver"),
         QStringLiteral("\\p{L}*pistolen|pistolets|pistols|revolvers"),
         {50, 25, 10}},
    };
    return all;
}

// The air guns, first of the weapons: their distance is 10 m alone.
const Weapon& airGuns()
{
    return weapons().front();
}

// The weapon a text begins with, after blanks, and whether it is named in the plural.
struct WeaponNamed {
    const Weapon* weapon = nullptr;
    bool plural = false;
    qsizetype end = 0; // where its name ends in the text it was read from
    bool shotAt(std::optional<int> metres) const
    {
        return metres && std::find(weapon->at.begin(), weapon->at.end(), *metres) != weapon->at.end();
    }
};

// Why a number names no distance.
enum class Aside {
    None,
    Year,
    Date,
    Time,
    Count,
    Amount,
    Share,
    Numbering,
    Age,
    Ordinal,
    Name,
    NoWholeNumber,
    BelowAnyDistance,
    NoDistanceNamedSo,
    InACode,
    Fee,
    Lane,
    Category,
    BesideADistance,
    TenWithoutWeapon,
};

QString reasonText(Aside why)
{
    switch (why) {
    case Aside::None:
        return {};
    case Aside::Year:
        return QStringLiteral("a year");
    case Aside::Date:
        return QStringLiteral("a date");
    case Aside::Time:
        return QStringLiteral("a time");
    case Aside::Count:
        return QStringLiteral("a count");
    case Aside::Amount:
        return QStringLiteral("an amount");
    case Aside::Share:
        return QStringLiteral("a share");
    case Aside::Numbering:
        return QStringLiteral("a numbering");
    case Aside::Age:
        return QStringLiteral("an age");
    case Aside::Ordinal:
        return QStringLiteral("an ordinal or part of a word");
    case Aside::Name:
        return QStringLiteral("a model's or a target's name");
    case Aside::NoWholeNumber:
        return QStringLiteral("no whole number");
    case Aside::BelowAnyDistance:
        return QStringLiteral("below 10: a numbering or a count");
    case Aside::NoDistanceNamedSo:
        return QStringLiteral("not shot at, or not named without its unit");
    case Aside::InACode:
        return QStringLiteral("in a span or a code with a number that is no distance (\"57/03\", \"24/25\")");
    case Aside::Fee:
        return QStringLiteral("a fee");
    case Aside::Lane:
        return QStringLiteral("a lane, a stand or a target");
    case Aside::Category:
        return QStringLiteral("a category or a class");
    case Aside::BesideADistance:
        return QStringLiteral("beside a distance: a date, a time, a lane, a target, a fee, a count or a numbering");
    case Aside::TenWithoutWeapon:
        return QStringLiteral("a 10 without its unit and no weapon: a lane, a time, a target or a count");
    }
    return {};
}

struct NumberInText {
    std::optional<int> value; // none: no whole number, or too long for a distance
    bool own = false;         // not an ordinal, not part of a word or a name ("25e", "U25", "10er")
    bool inMetres = false;    // a unit follows it, or it is a distance as clubs name one ("300er")
    bool unit = false;        // its own unit follows it ("300 m"), not only the clubs' "er"
    bool coded = false;       // written as a distance's name: "50er", or glued to a discipline's letters ("P25")
    bool year = false;        // four digits without a separator, or the second year of a span ("2025/26")
    bool numbering = false;   // a passage's or a group's number ("Stich 12")
    bool date = false;        // part of a date written in figures ("25/05/2026", "25-27.5.2026")
    bool age = false;         // an age: below 100 with "+" after it ("60+"); "U25", "Ü60" are names
    bool name = false;        // glued to letters that name a model, a target or an age ("K31", "P10", "U25")
    qsizetype head = 0;       // where the letters glued to it begin ("G300"), or its start
    qsizetype start = 0;
    qsizetype end = 0;  // the index right after it (and after the clubs' "er")
    qsizetype tail = 0; // the index right after its unit, or its end
};

bool digitAt(const QString& text, qsizetype i)
{
    return i >= 0 && i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9');
}

// A number's whole value in metres: its digits, a separator between them grouping thousands ("3'300",
// "1.300"); a separator before fewer or more than three digits makes no whole number ("12.5", "10:00").
std::optional<int> wholeMetres(QStringView number)
{
    QString digits;
    qsizetype group = -1; // digits since the last separator, -1 before the first
    for (const QChar c : number) {
        if (c.isDigit()) {
            digits += c;
            if (group >= 0)
                ++group;
            continue;
        }
        if (group >= 0 && group != 3)
            return std::nullopt;
        group = 0;
    }
    if ((group >= 0 && group != 3) || digits.size() > 6)
        return std::nullopt;
    return digits.toInt();
}

// Whether "er" ends the word a number begins: "300er", "50er", as clubs name a distance's shooting.
bool clubSuffixAfter(const QString& text, qsizetype end)
{
    return end + 1 < text.size() && text[end].toLower() == QLatin1Char('e')
           && text[end + 1].toLower() == QLatin1Char('r') && (end + 2 >= text.size() || !text[end + 2].isLetter());
}

// What stands right after a number makes it an ordinal or part of a word: a letter ("25e",
// "3a"), a degree sign ("25°") or a full stop before anything ("25. Feldschiessen", the days
// "25./26. Mai", the francs "50.-"); not the clubs' "er" ("300er").
bool ordinalAfter(const QString& text, qsizetype end)
{
    if (end >= text.size() || clubSuffixAfter(text, end))
        return false;
    const QChar c = text[end];
    if (c.isLetter() || c == QChar(0x00B0) || c == QChar(0x00BA))
        return true;
    return c == QLatin1Char('.') && end + 1 < text.size();
}

// Where the letters glued to a number's start begin ("G300", "U25"); its start where none are.
qsizetype lettersBefore(const QString& text, qsizetype start)
{
    qsizetype from = start;
    while (from > 0 && text[from - 1].isLetter())
        --from;
    return from;
}

// What the letters glued to a number's start make of it.
enum class Glued { Nothing, Name, Age, Code };

// "U25", "Ü60": an age category. The letters of a discipline shot at that distance make a code
// ("G300", "SM50", "LG10"); one or two other letters name a model or a target ("K31", "A10", "P10").
// A longer word glued to it is that word and that number, as if the blank were there ("Stand10",
// "Feldschiessen300").
Glued gluedBefore(const QString& text, qsizetype start, std::optional<int> value)
{
    const qsizetype from = lettersBefore(text, start);
    if (start - from == 0 || start - from > 2)
        return Glued::Nothing;
    const QString letters = text.mid(from, start - from).toLower();
    if (letters == QLatin1String("u") || letters == QStringLiteral("\u00fc"))
        return Glued::Age;
    const Distance* d = distanceAt(value);
    const char* codes = d ? d->codes : kDisciplines;
    if (qstrcmp(codes, "*") == 0)
        return Glued::Code;
    return QString::fromLatin1(codes).split(u' ').contains(letters) ? Glued::Code : Glued::Name;
}

constexpr auto kWordOptions
    = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

// Where a unit of length that follows a number's end, after blanks or not, as a word of its own,
// ends (after its full stop: "300 Mtr."); nothing where none follows.
std::optional<qsizetype> unitAfter(const QString& text, qsizetype end)
{
    static const QRegularExpression unit(
        QStringLiteral("\\s*(m|mt|mtr|meter|metern|meters|metre|metres|mètre|mètres|metro|metri)"
                       "(?!\\p{L})\\.?"),
        kWordOptions);
    const QRegularExpressionMatch m
        = unit.match(text, end, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    return m.hasMatch() ? std::optional(m.capturedEnd()) : std::nullopt;
}

std::optional<WeaponNamed> weaponAt(QStringView text)
{
    auto startingWith = [](const QString& words) {
        return QRegularExpression(QStringLiteral("^\\s*(") + words + QStringLiteral(")(?!\\p{L})"), kWordOptions);
    };
    static const auto patterns = [&] {
        std::vector<std::pair<QRegularExpression, QRegularExpression>> p;
        for (const Weapon& w : weapons())
            p.emplace_back(startingWith(w.plurals), startingWith(w.names));
        return p;
    }();
    for (const bool plural : {true, false})
        for (size_t k = 0; k < patterns.size(); ++k)
            if (const QRegularExpressionMatch m = (plural ? patterns[k].first : patterns[k].second).match(text);
                m.hasMatch())
                return WeaponNamed{&weapons()[k], plural, m.capturedEnd()};
    return std::nullopt;
}

// The weapons a text begins with, one or several written as one with slashes ("Gewehr/Pistole").
std::vector<WeaponNamed> weaponsAt(QStringView text)
{
    static const QRegularExpression slash(QStringLiteral("^\\s*/\\s*"));
    std::vector<WeaponNamed> named;
    for (qsizetype at = 0;;) {
        std::optional<WeaponNamed> w = weaponAt(text.mid(at));
        if (!w)
            return named;
        w->end += at;
        named.push_back(*w);
        const QRegularExpressionMatch m = slash.match(text.mid(w->end));
        if (!m.hasMatch())
            return named;
        at = w->end + m.capturedEnd();
    }
}

// The months, in four languages, accented or not, and as they are shortened.
QString monthWords()
{
    return QStringLiteral("januar|jänner|februar|märz|maerz|marz|april|mai|juni|juli|august|september|oktober|november"
                          "|dezember|janvier|février|fevrier|mars|avril|juin|juillet|août|aout|septembre|octobre"
                          "|décembre|decembre|gennaio|febbraio|marzo|aprile|maggio|giugno|luglio|agosto|settembre"
                          "|ottobre|dicembre|january|february|march|may|june|july|october|december"
                          "|jan|feb|fév|fev|mär|mar|apr|avr|jun|jul|juil|aug|sep|sept|oct|okt|nov|dec|déc|dez");
}

// The currencies, before an amount ("Fr. 50", "CHF 25") or after it ("50 Fr.", "25 Franken").
QString currencyWords()
{
    return QStringLiteral("fr|frs|sfr|chf|eur|€");
}

// Which side of a number a word stands on.
enum class Side { Before, After };

// A word right beside a number that says what the number is, in four languages. Most say so wherever
// they stand ("18 Schuss", "Stich 12", "Fr. 50"); the others only beside a distance, where a number
// one shoots at could otherwise be one ("Feldschiessen, Stand 25" is 25, "Stand 25, 300 m" is 300).
struct Label {
    Side side;
    Aside reason;
    bool alone;    // it says so wherever it stands
    QString words; // alternatives of a regular expression; after a number, blanks or a hyphen may go before
    QString other; // after a number, a pattern of its own beside them ("25%")
};

const std::vector<Label>& labels()
{
    static const std::vector<Label> all = {
        // A day: a month, where the number can be one ("25 mai", "fevrier 25").
        {Side::Before, Aside::Date, true, monthWords(), {}},
        {Side::After, Aside::Date, true, {}, QStringLiteral("\\s*(") + monthWords() + QStringLiteral(")(?!\\p{L})")},
        // A passage's, a series', a group's number, or a number ("Stich 12", "Gruppe 3", "Nr. 4").
        {Side::Before,
         Aside::Numbering,
         true,
         QStringLiteral("stich|passe|passage|serie|série|series|gruppe|groupe|gruppo|group|équipe|equipe|team|squadra"
                        "|ablösung|relève|releve|nummer|numéro|numero|number|nr|no|n°"),
         {}},
        {Side::Before, Aside::Amount, true, currencyWords(), {}},
        {Side::Before, Aside::Fee, false, QStringLiteral("einsatz|startgeld|mise|finance|tassa|quota|fee"), {}},
        {Side::Before,
         Aside::Lane,
         false,
         QStringLiteral("stand|stände|staende|scheibe|scheiben|bahn|bahnen|platz|rotte|läger|cible|cibles|poste"
                        "|bersaglio|linea|lane|target"),
         {}},
        {Side::Before,
         Aside::Category,
         false,
         QStringLiteral("kat|kategorie|klasse|catégorie|categorie|cat|categoria|classe|class|category"),
         {}},
        {Side::Before,
         Aside::Time,
         false,
         QStringLiteral("start|beginn|um|ab|dès|des|ore|alle|dalle|from|début|debut|inizio|at"),
         {}},
        {Side::After,
         Aside::Count,
         true,
         QStringLiteral("schuss|schüsse|schuesse|schüssen|schuessen|schuß|sch|jahr|jahre|jahren|jähr\\p{L}*"
                        "|jaehr\\p{L}*|teilnehmer\\p{L}*|schützen|schuetzen|punkte|punkten|pkt|serien|passen|scheiben"
                        "|stände|staende|tage|tagen|coup|coups|cps|ans|année|années|annee|annees|participant"
                        "|participants|tireurs|tireuses|point|points|pts|séries|passes|cibles|stands|jours|colpi|colpo"
                        "|anni|anno|partecipanti|tiratori|tiratrici|punti|bersagli|giorni|shot|shots|year|years"
                        "|shooters|targets|days|patronen|patrone|cartouches|cartucce|cartridges|rounds"),
         {}},
        {Side::After, Aside::Time, true, QStringLiteral("uhr|h|heure|heures|ore(?!\\s*\\d)|hours"), {}},
        {Side::After, Aside::Share, true, QStringLiteral("prozent|percent|pour\\s*cent|per\\s*cento"),
         QStringLiteral("\\s*%")},
        // A currency after a number, unless it is the next amount's ("300 Fr. 20.-").
        {Side::After, Aside::Amount, true, QStringLiteral("franken|francs|franc|franchi"),
         QStringLiteral("\\s*(") + currencyWords() + QStringLiteral(")(?!\\p{L})(?!\\.?\\s*\\d)")},
    };
    return all;
}

// Where a label's words stand: after a number, right after its end; before one, at a text's end,
// with or without a full stop.
const QRegularExpression& labelPattern(const Label& label)
{
    static const std::vector<QRegularExpression> patterns = [] {
        std::vector<QRegularExpression> p;
        for (const Label& l : labels()) {
            QStringList after;
            if (!l.words.isEmpty())
                after << QStringLiteral("\\s*-?\\s*(") + l.words + QStringLiteral(")(?!\\p{L})");
            if (!l.other.isEmpty())
                after << l.other;
            p.emplace_back(l.side == Side::Before
                               ? QStringLiteral("(?<!\\p{L})(") + l.words + QStringLiteral(")\\.?\\s*$")
                               : after.join(QLatin1Char('|')),
                           kWordOptions);
        }
        return p;
    }();
    return patterns[size_t(&label - labels().data())];
}

bool aDay(const NumberInText& n)
{
    return n.value && *n.value >= 1 && *n.value <= 31;
}

// Whether a label's word ends a text ("Stich 12": what follows is its number).
bool labelEnds(const Label& label, QStringView before)
{
    return labelPattern(label).match(before).hasMatch();
}

bool labelBefore(const Label& label, const QString& text, qsizetype index)
{
    return labelEnds(label, QStringView(text).left(index));
}

// The reason of the first label of `reasons` whose word ends a text; none where none does.
Aside labelEnding(QStringView before, std::initializer_list<Aside> reasons)
{
    for (const Label& l : labels())
        if (l.side == Side::Before && std::find(reasons.begin(), reasons.end(), l.reason) != reasons.end()
            && labelEnds(l, before))
            return l.reason;
    return Aside::None;
}

bool labelAfter(const Label& label, const QString& text, qsizetype index)
{
    return labelPattern(label)
        .match(text, index, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
        .hasMatch();
}

const Label& labelOf(Side side, Aside reason)
{
    for (const Label& l : labels())
        if (l.side == side && l.reason == reason)
            return l;
    Q_UNREACHABLE();
}

// Whether a word naming a passage, a series, a group or a number stands right before a text's
// index ("Stich 12", "Gruppe 3", "Nr. 4"): what follows is its number.
bool numberingBefore(const QString& text, qsizetype start)
{
    return labelBefore(labelOf(Side::Before, Aside::Numbering), text, start);
}

// What the words a number stands after make of it wherever it stands: a day when they are a month and
// the number can be one ("25 mai"); a count, a time, an amount or a share when they name what the number
// counts ("18 Schuss", "10 Uhr", "25%"); and weapons counted ("10 Gewehre", "25 Stgw").
Aside labelAfter(const QString& text, const NumberInText& n)
{
    for (const Label& l : labels())
        if (l.side == Side::After && l.alone && (l.reason != Aside::Date || aDay(n)) && labelAfter(l, text, n.end))
            return l.reason;
    // 300, and a distance's name ("SM50"), are a distance before any weapon's name. Of a weapon
    // written as one with others ("25 Gewehr/Pistole"), another shot at the distance may be its.
    const Distance* d = distanceAt(n.value);
    const std::vector<WeaponNamed> named = weaponsAt(QStringView(text).mid(n.end));
    if (named.empty() || (d && d->always) || n.coded)
        return Aside::None;
    const bool counted = named.front().plural || std::none_of(named.begin(), named.end(), [&](const WeaponNamed& w) {
                             return !w.plural && w.shotAt(n.value);
                         });
    return counted ? Aside::Count : Aside::None;
}

// What the words a number stands before make of it wherever it stands: a day, a passage's or a
// group's number ("Stich 25", "Nr. 50", not "Gruppe 300"), an amount ("Fr. 50").
Aside labelBefore(const QString& text, const NumberInText& n)
{
    // After "de", "di", "of" the word for a group or a passage names a kind of shooting ("Tir de
    // groupe 300", "Tiro di gruppo 300"), not what the number counts.
    static const QRegularExpression kind(QStringLiteral("(?<!\\p{L})(de|di|du|of)\\s+\\p{L}+\\.?\\s*$"), kWordOptions);
    for (const Label& l : labels()) {
        if (l.side != Side::Before || !l.alone || !labelBefore(l, text, n.start))
            continue;
        if (l.reason == Aside::Date && !aDay(n))
            continue;
        // Passages, series, groups and teams are numbered below a hundred: 300 after such a word is the
        // distance they are shot at ("Gruppe 300", "Stich 300"), as in "Gruppenstich 300".
        if (l.reason == Aside::Numbering
            && (n.value.value_or(0) >= 100 || kind.match(QStringView(text).left(n.start)).hasMatch()))
            continue;
        return l.reason;
    }
    return Aside::None;
}

// The numbers standing in a text: runs of digits, a separator between two digits ("3'300", "1.300",
// "10:00") belonging to the number; a unit right after one ("300m") makes it no part of a word.
std::vector<NumberInText> numbersIn(const QString& text)
{
    auto joins = [&text](qsizetype i) {
        const QChar c = text[i];
        return c == QLatin1Char('\'') || c == QChar(0x2019) || c == QLatin1Char('.') || c == QLatin1Char(',')
               || c == QLatin1Char(':');
    };
    std::vector<NumberInText> numbers;
    for (qsizetype i = 0; i < text.size();) {
        if (!digitAt(text, i)) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (digitAt(text, end) || (digitAt(text, end - 1) && digitAt(text, end + 1) && joins(end)))
            ++end;
        const std::optional<qsizetype> unitEnd = unitAfter(text, end);
        const bool unit = unitEnd.has_value();
        const QStringView number = QStringView(text).mid(i, end - i);
        const bool plain = std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); });
        NumberInText n;
        n.value = wholeMetres(number);
        const Glued glued = gluedBefore(text, i, n.value);
        n.name = glued == Glued::Name || glued == Glued::Age;
        n.own = unit || (!ordinalAfter(text, end) && !n.name);
        n.inMetres = n.unit = unit;
        n.coded = glued == Glued::Code;
        // "60+ 300 m", "Veteranen 75+": an age, but not the first of two numbers added ("25+50").
        n.age = glued == Glued::Age
                || (!unit && n.value && *n.value < 100 && end < text.size() && text[end] == QLatin1Char('+')
                    && !digitAt(text, end + 1));
        n.head = glued == Glued::Nothing ? i : lettersBefore(text, i);
        n.start = i;
        n.end = end;
        n.tail = unit ? *unitEnd : end;
        // Four digits alone are a year ("2026"), not a distance in a list of them; so are two that
        // give the next year after one and a slash or a dash ("2025/26", "2025-26").
        static const QRegularExpression spanOfYears(QStringLiteral("^\\s*[/\\-\u2013]\\s*$"));
        n.year = plain
                 && (number.size() == 4
                     || (number.size() == 2 && !numbers.empty() && numbers.back().year && numbers.back().value
                         && n.value && *n.value == (*numbers.back().value + 1) % 100
                         && spanOfYears.match(QStringView(text).mid(numbers.back().end, i - numbers.back().end))
                                .hasMatch()));
        // "300er", "50er", "25er": the distance's shooting, as clubs name it; "10er", "5er": a series.
        if (!unit && clubSuffixAfter(text, end)) {
            const Distance* d = distanceAt(n.value);
            n.inMetres = d && d->byClubs;
            n.own = n.own && n.inMetres;
            n.coded = n.coded || n.inMetres;
            n.end = n.tail = end + 2;
        }
        // A passage's or a group's number, unless it may be a distance itself ("Stich 25/50 m").
        n.numbering = !unit && n.value && !distanceAt(n.value) && numberingBefore(text, i);
        numbers.push_back(n);
        i = end;
    }
    // A date written in figures: a day, a month and a year ("25/05/2026", "25-5-26"), or a day and a
    // month written with its nought ("25/05").
    static const QRegularExpression date(
        QStringLiteral("(?<![\\d'\u2019.,:/-])(\\d{1,2})([/-])(\\d{1,2})(?:\\2(\\d{4}|\\d{2}))?"
                       "(?![\\d'\u2019.,:/-]?\\d)"));
    for (auto m = date.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch d = m.next();
        const int day = d.captured(1).toInt();
        const int month = d.captured(3).toInt();
        if (day < 1 || day > 31 || month < 1 || month > 12 || (!d.hasCaptured(4) && !d.captured(3).startsWith(u'0')))
            continue;
        for (NumberInText& n : numbers)
            n.date = n.date || (n.start >= d.capturedStart() && n.start < d.capturedEnd());
    }
    // A span of days before their month, in figures ("25-27.5.2026", "25.-27.5.", "25-26.5."): the
    // first day is read as a number of its own, the second with its month.
    static const QRegularExpression days(
        QStringLiteral("(?<![\\d'\u2019.,:/-])(\\d{1,2})\\.?\\s*[-\u2013/]\\s*(\\d{1,2})\\.(\\d{1,2})"
                       "(?:\\.(?:\\d{4}|\\d{2})?)?(?![\\d'\u2019.,:/-]?\\d)"));
    for (auto m = days.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch d = m.next();
        const int first = d.captured(1).toInt();
        const int second = d.captured(2).toInt();
        const int month = d.captured(3).toInt();
        if (first < 1 || first >= second || second > 31 || month < 1 || month > 12)
            continue;
        for (NumberInText& n : numbers)
            n.date = n.date || (n.start >= d.capturedStart() && n.start < d.capturedEnd());
    }
    return numbers;
}

// The words that offer a choice of distances, in four languages, written out, shortened or doubled
// ("oder", "od.", "o.", "bzw", "respektive", "und/oder", "ou bien", "oppure", "e/o", "and/or"), and
// those that hedge one, alone or after a choice ("evtl.", "auch", "oder auch", "ou éventuellement").
QString choiceWords()
{
    static const QString hedges = QStringLiteral("evtl\\.?|ev\\.?|\u00e9v\\.?|eventuell|allenfalls|auch|aussi|anche|"
                                                 "\u00e9ventuellement|eventuellement|eventualmente");
    return QStringLiteral(
               "or|oder|ou|od\\.|o\\.|bzw\\.?|beziehungsweise|resp\\.?|respektive|respectivement|rispettivamente"
               "|risp\\.?|respectively|wahlweise|alternativ|alternativement|alternativamente|alternatively"
               "|und\\s*/\\s*oder|ou\\s+bien|ou\\s+alors|et\\s*/\\s*ou|voire|oppure|ovvero|ossia|e\\s*/\\s*o"
               "|and\\s*/\\s*or|or\\s+else|or\\s+possibly|(oder|ou|o|or|od\\.?)\\s+(")
           + hedges + QStringLiteral("|also)|") + hedges;
}

// Whether the text between two numbers joins them into one list of distances, each offered
// ("25/50", "25 | 50", "300 und 50", "25 ed 50", "25 sowie 50", "25 nonché 50", or a choice, a comma
// may stand before it: "25, evtl. 50"), or into a span of them ("25-50", "25 - 50", "25 bis 50", "25 à
// 50", "da 25 a 50", "25 to 50"), in the four languages. "bis" spans only what stands right beside it:
// after a comma it says up to what ("300 m, bis 25").
bool joined(QStringView between)
{
    static const QRegularExpression joiner(
        QStringLiteral("^\\s*(/|\\||\\+|&|,|;|-|\u2013|\u2014|u\\.|e|ed|o|od|\u00e0|a|au|bis|,?\\s*(and|und|et"
                       "|sowie|plus|ainsi\\s+que|nonch\u00e9|nonche|as\\s+well\\s+as|to|")
            + choiceWords() + QStringLiteral("))\\s*$"),
        kWordOptions);
    return joiner.match(between).hasMatch();
}

// Whether a number stands alone in brackets, or after a choice there, right after the text before it
// ("300 (50)", "300 (evtl. 50)", "25 (oder 50)").
bool inBrackets(QStringView before, QStringView after)
{
    static const QRegularExpression opening(
        QStringLiteral("^\\s*[(\\[]\\s*((o|od|") + choiceWords() + QStringLiteral(")\\s*)?$"), kWordOptions);
    static const QRegularExpression closing(QStringLiteral("^\\s*[)\\]]"));
    return opening.match(before).hasMatch() && closing.match(after).hasMatch();
}

// Whether a weapon's name stands right before a text's end ("Pistole 25", "Luftgewehr 10"), also
// shortened ("Pist. 25", "Stgw", "KK"), as the first part of a word ("Pistolenstich 25", not the
// lane of "Gewehrstand 10") and set off from the number by ":", a bracket, a hyphen, a preposition
// or a word of its discipline ("Pistole: 25", "Pistole (25)", "pistolet à 25", "Pistole Präzision
// 25"); or the word for a distance ("Distanz 10"). "P" and "G" alone name a pistol and a rifle only
// at the distances they are shot at, since "P10" is a target.
bool weaponOrDistanceBefore(QStringView text, std::optional<int> metres)
{
    static const QString setOff = QStringLiteral(
        "(\\s*[:(\\[\\-\u2013]|\\s+(\u00e0|a|at|auf|ad|pr\u00e4zision|praezision|pr\u00e9cision|precision|precisione"
        "|schnellfeuer|feu\\s+rapide|fuoco\\s+rapido|rapid\\s+fire|jugend|junioren|jeunesse|jeunes|juniors?"
        "|giovani|youth|auflage|aufgelegt|appui|appoggio|rested|sport|standard|duell|zentralfeuer|ordonnanz)"
        "(?!\\p{L}))*\\s*$");
    static const QRegularExpression named(
        QStringLiteral("(?<!\\p{L})(\\p{L}*(gewehr|pistol|fusil|fucil|karabiner|armbrust|arbal\u00e8t|arbalet|balestr"
                       "|revolver|carabin|mousqueton|moschett|kleinkaliber|rifle|crossbow|stgw)"
                       "(?!\\p{L}*(")
            + runStandTargetOrLane()
            + QStringLiteral(
                "|einsatz|startgeld|nummer|gruppe)(?!\\p{L}))\\p{L}*|lg|lp|kk"
                "|pist\\.?|gew\\.?|(pistolets?|fusils?|carabines?)\\s+(\u00e0|a)\\s+air(\\s+comprim[\u00e9e]e?s?)?"
                "|(pistol[ae]|fucil[ei]|carabin[ae])\\s+ad\\s+aria(\\s+compressa)?|aria\\s+compressa"
                "|air\\s+comprim[\u00e9e]e?|\\p{L}*distanz\\p{L}*(\\s+di\\s+tiro)?|distances?(\\s+de\\s+tir)?)")
            + setOff,
        kWordOptions);
    static const QRegularExpression pistol(QStringLiteral("(?<!\\p{L})p") + setOff, kWordOptions);
    static const QRegularExpression rifle(QStringLiteral("(?<!\\p{L})g") + setOff, kWordOptions);
    // After a word that is numbered or lettered, the letter is that word's ("Stand P 25", "Kat. G 50").
    auto alone = [&](const QRegularExpression& letter) {
        const QRegularExpressionMatch m = letter.match(text);
        return m.hasMatch()
               && labelEnding(text.left(m.capturedStart()), {Aside::Numbering, Aside::Lane, Aside::Category})
                      == Aside::None;
    };
    return named.match(text).hasMatch() || ((metres == 50 || metres == 25) && alone(pistol))
           || ((metres == 300 || metres == 50) && alone(rifle));
}

// Whether a weapon is named right after a number ("25 Pistole", "10 LG"); a number in a list that
// counts weapons ("10 Gewehre", "25 Stgw") is set aside before.
bool weaponAfter(QStringView text)
{
    return weaponAt(text).has_value();
}

// Whether a weapon shot at the distance is named anywhere ("Pistole 50, 25, 10": a pistol is shot at 10 m).
bool weaponNamedShotAt(const QString& text, int metres)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].isLetter() && (i == 0 || !text[i - 1].isLetter()))
            if (const std::optional<WeaponNamed> w = weaponAt(QStringView(text).mid(i)); w && w->shotAt(metres))
                return true;
    return false;
}

// Whether an air gun is named anywhere: its distance is 10 m however the 10 stands ("Luftgewehr, 10").
bool airGunNamed(const QString& text)
{
    static const QRegularExpression air(QStringLiteral("(?<!\\p{L})(") + airGuns().names + QLatin1Char('|')
                                            + airGuns().plurals + QStringLiteral(")(?!\\p{L})"),
                                        kWordOptions);
    return air.match(text).hasMatch();
}

// The reader's work on one description: its numbers, and for each why it names no distance.
class Reading {
public:
    explicit Reading(const QString& text)
        : m_text(text)
        , m_numbers(numbersIn(text))
        , m_aside(m_numbers.size())
    {
        setAsideByWhatEachIs();
        setAsideBareBesideADistance();
    }

    DistanceRead result() const
    {
        DistanceRead read;
        std::set<int> named;
        for (size_t i = 0; i < m_numbers.size(); ++i) {
            const NumberInText& n = m_numbers[i];
            NumberRead r{m_text.mid(n.head, n.tail - n.head), std::nullopt, reasonText(m_aside[i])};
            if (m_aside[i] == Aside::None) {
                r.metres = n.value;
                named.insert(*n.value);
            }
            read.numbers.push_back(r);
        }
        if (named.size() == 1)
            read.metres = *named.begin();
        return read;
    }

private:
    bool distance(size_t i) const { return m_aside[i] == Aside::None; }
    QStringView between(size_t i) const
    {
        return QStringView(m_text).mid(m_numbers[i].end, m_numbers[i + 1].start - m_numbers[i].end);
    }

    // A number with its unit, or joined to one that has it ("25/50 m"), is a distance; of the
    // others, the lists of those joined ("Tir 300 et 50", "25-27 mai") are read as a whole.
    void setAsideByWhatEachIs()
    {
        // A year, a passage's or a group's number ("Stich 3, 300 m", "Gruppe 1-300m") and a number
        // below any distance one shoots at name no distance beside another.
        auto mayJoin
            = [](const NumberInText& n) { return !n.year && !n.age && !n.numbering && n.value && *n.value >= 10; };
        // From the last number back: a number names metres when a unit follows it, or when it is
        // joined to a number that does.
        std::vector<bool> inMetres(m_numbers.size(), false);
        for (size_t i = m_numbers.size(); i-- > 0;) {
            const NumberInText& n = m_numbers[i];
            inMetres[i]
                = n.own && n.value
                  && (n.inMetres || (i + 1 < m_numbers.size() && inMetres[i + 1] && mayJoin(n) && joined(between(i))));
        }
        for (size_t first = 0, last = 0; first < m_numbers.size(); first = ++last) {
            if (inMetres[first])
                continue;
            while (last + 1 < m_numbers.size() && !inMetres[last + 1] && joined(between(last)))
                ++last;
            setAsideInList(first, last);
        }
    }

    // The numbers without a unit in a list of those joined, a year or a passage's or a group's number
    // among them left aside ("Stich 3, 300"). A word before a list or after it sets aside the number
    // next to it, and with it those of the list that rise towards it, as a span or a choice of them is
    // written ("10-14 Jahre", "25, 26 et 27 mai", "Fr. 20/30"), but not a distance that goes before a
    // count ("FS 300, 18 Schuss"). The others name their distance where each is a distance one names
    // without its unit ("FS 300", "Luftgewehr 10"); another number joined to them, not by a comma,
    // makes them a date, a span or a code ("25/05/2026", "24/25"): none.
    void setAsideInList(size_t first, size_t last)
    {
        std::vector<size_t> list;
        for (size_t i = first; i <= last; ++i) {
            const NumberInText& n = m_numbers[i];
            if (n.year || n.age || n.numbering)
                m_aside[i] = n.year ? Aside::Year : n.age ? Aside::Age : Aside::Numbering;
            else
                list.push_back(i);
        }
        if (list.empty())
            return;
        // Whether a comma stands between the list's number k and the one before it.
        static const QRegularExpression comma(QStringLiteral("^\\s*[,;]\\s*$"));
        auto commaBefore = [&](size_t k) {
            const NumberInText& a = m_numbers[list[k - 1]];
            return comma.match(QStringView(m_text).mid(a.end, m_numbers[list[k]].start - a.end)).hasMatch();
        };
        // From the labelled end inwards, while the list rises in the order written (and, for a
        // month, holds days).
        auto rises = [&](size_t earlier, size_t later, Aside label) {
            const NumberInText& a = m_numbers[list[earlier]];
            const NumberInText& b = m_numbers[list[later]];
            return a.value && b.value && *a.value <= *b.value && (label != Aside::Date || (aDay(a) && aDay(b)));
        };
        // What a word after the list counts goes back no further than a comma: the number before it
        // is a distance of its own ("Pistole 25, 30 Schuss"); days run over it ("25, 26 et 27 mai").
        if (const Aside label = labelAfter(m_text, m_numbers[list.back()]); label != Aside::None)
            for (size_t k = list.size();
                 k-- > 0
                 && (k + 1 == list.size()
                     || (rises(k, k + 1, label) && (label == Aside::Date || !commaBefore(k + 1))));)
                m_aside[list[k]] = label;
        if (const Aside label = labelBefore(m_text, m_numbers[list.front()]); label != Aside::None)
            for (size_t k = 0;
                 k < list.size() && (k == 0 || (rises(k - 1, k, label) && (label == Aside::Date || !commaBefore(k))));
                 ++k)
                if (m_aside[list[k]] == Aside::None)
                    m_aside[list[k]] = label;
        // Parts of the list a comma parts ("Cup 300, 1/8 Final"), each on its own: a number that is no
        // distance named without its unit makes the others of its part a span or a code.
        std::vector<size_t> listed;
        bool named = true;
        auto close = [&] {
            for (const size_t i : listed)
                m_aside[i] = named ? Aside::None : Aside::InACode;
            listed.clear();
            named = true;
        };
        for (size_t k = 0; k < list.size(); ++k) {
            if (k > 0 && commaBefore(k))
                close();
            // An ordinal, a number within a word, one that is no whole number, a date's and a
            // numbering below 10 are no number of their own ("300, 25. Mai", "300, 25.05.2026",
            // "Tir 3-300").
            const size_t i = list[k];
            const NumberInText& n = m_numbers[i];
            if (m_aside[i] != Aside::None)
                continue;
            if (n.date)
                m_aside[i] = Aside::Date;
            else if (!n.value)
                m_aside[i] = m_text.mid(n.start, n.end - n.start).contains(u':') ? Aside::Time : Aside::NoWholeNumber;
            else if (!n.own)
                m_aside[i] = n.name ? Aside::Name : Aside::Ordinal;
            else if (*n.value < 10)
                m_aside[i] = Aside::BelowAnyDistance;
            else if (const Distance* d = distanceAt(n.value); d && d->withoutUnit)
                listed.push_back(i);
            else {
                m_aside[i] = Aside::NoDistanceNamedSo;
                named = false;
            }
        }
        close();
    }

    // A 50, 25 or 10 without its unit: a distance, or a date, a time, a lane … beside one.
    bool bare(size_t i) const
    {
        const NumberInText& n = m_numbers[i];
        const Distance* d = distanceAt(n.value);
        return !n.unit && d && d->withoutUnit && !d->always;
    }
    // A weapon's name before it, or after it unless it is a lane's, a target's or a stand's number
    // ("Stand 10 Gewehr 300": the rifle's distance is 300).
    bool besideWeapon(size_t i) const
    {
        const NumberInText& n = m_numbers[i];
        const QStringView before = QStringView(m_text).left(n.head);
        return weaponOrDistanceBefore(before, n.value)
               || (labelEnding(before, {Aside::Lane}) == Aside::None && weaponAfter(QStringView(m_text).mid(n.tail)));
    }

    // A distance with its unit, or 300 however written ("300 m", "300", "300er", "G300"), is what a
    // description names; a 50, 25 or 10 without its unit beside it ("Einsatz 25", "ore 10", "50er") is
    // a date, a time, a lane, a target, a fee or a count, and takes nothing away from it. Where no such
    // distance stands, one without its unit beside a weapon's name ("Pistole 25", "Luftgewehr 10") or
    // written as a distance's name ("SM50", "50er") stands for it ("Pistole 25, Stand 10"), and so does
    // a 10 where an air gun is named; where none of these stands either, a 10 names nothing
    // ("Feldschiessen, Stand 10") and a 50 or 25 stays a distance. A number without its unit beside
    // those is a distance of its own where a weapon's name stands beside it ("Gewehr 300 m und Pistole
    // 25"), where it is listed after one or before one, or joined to one by a choice, or where, written
    // as a distance's name, it stands next to one ("FS 300m 50er", "G300 P25").
    void setAsideBareBesideADistance()
    {
        m_kept.assign(m_numbers.size(), false);
        auto keep = [&](auto which) {
            bool any = false;
            for (size_t i = 0; i < m_numbers.size(); ++i) {
                m_kept[i] = distance(i) && which(i);
                any = any || m_kept[i];
            }
            return any;
        };
        m_firstKind = keep([&](size_t i) { return !bare(i); });
        const WeaponNamed airGun{airGunNamed(m_text) ? &airGuns() : nullptr};
        if (!m_firstKind && !keep([&](size_t i) {
                return besideWeapon(i) || m_numbers[i].coded || (airGun.weapon && airGun.shotAt(m_numbers[i].value));
            })) {
            for (size_t i = 0; i < m_numbers.size(); ++i)
                if (const Distance* d = distanceAt(m_numbers[i].value); distance(i) && d && d->aloneNeedsWeapon)
                    m_aside[i] = Aside::TenWithoutWeapon;
            return;
        }
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t i = 0; i < m_numbers.size(); ++i) {
                if (!distance(i) || m_kept[i])
                    continue;
                if (besideWeapon(i) || (i > 0 && m_kept[i - 1] && besideKept(i, i - 1))
                    || (i + 1 < m_numbers.size() && m_kept[i + 1] && besideKept(i, i + 1)))
                    m_kept[i] = grew = true;
            }
        }
        for (size_t i = 0; i < m_numbers.size(); ++i)
            if (distance(i) && !m_kept[i])
                m_aside[i] = besideADistance(i);
    }

    // Why a number without its unit beside a distance is none: what the word before it, or before the
    // list it ends, says it is ("Einsatz 25", "Stand 25 oder 50, 300 m"), else any of those.
    Aside besideADistance(size_t i) const
    {
        const Aside label = labelEnding(
            QStringView(m_text).left(m_numbers[listStart(i)].head),
            {Aside::Numbering, Aside::Amount, Aside::Fee, Aside::Lane, Aside::Category, Aside::Time, Aside::Date});
        return label == Aside::None ? Aside::BesideADistance : label;
    }

    // The text between two numbers, from the first one's unit to the second one's glued letters.
    QStringView gap(size_t a, size_t b) const
    {
        return QStringView(m_text).mid(m_numbers[a].tail, m_numbers[b].head - m_numbers[a].tail);
    }
    // Whether only a comma or a blank stands between two numbers.
    static bool listedBy(QStringView between)
    {
        static const QRegularExpression list(QStringLiteral("^\\s*[,;]?\\s*$"));
        return list.match(between).hasMatch();
    }
    // A comma or a blank lists a 10 as a distance only where a weapon shot at it is named: alone, it
    // names nothing ("Feldschiessen 300 m, 10").
    bool listable(size_t i) const
    {
        const Distance* d = distanceAt(m_numbers[i].value);
        return !d || !d->aloneNeedsWeapon || weaponNamedShotAt(m_text, d->metres);
    }

    // Number i, a number without its unit, beside number `other`, a distance: a distance of its own
    // where it is listed after it or before it, or joined to it by a choice.
    bool besideKept(size_t i, size_t other) const
    {
        if (listedBy(gap(std::min(i, other), std::max(i, other))) && (i > other ? listedAfter(i) : listedBefore(i)))
            return true;
        return joinedByChoice(i, other);
    }

    // Listed after a distance by a comma or a blank, and nothing but the end, a position, the word for a
    // kind or a stage of competition, a year or another such number follows ("Tir 300, 50", "Endschiessen
    // 300 50", "Tir 300, 50, 25", "Tir 300, 50, Einzel", "Tir 300, 50 (2026)", not "FS 300, 25
    // Gruppen"); or written as a distance's name ("FS 300m 50er").
    bool listedAfter(size_t i) const { return m_numbers[i].coded || (listable(i) && endsAList(i)); }

    // Whether nothing follows number i but the end, a position, the word for a competition, a year, or
    // another such number listed or joined to it ("Tir 300, 50, 25"), not one that counts ("300 m,
    // 25-50 Gruppen").
    bool endsAList(size_t i) const
    {
        static const QRegularExpression end(QStringLiteral("^[\\s.)\\]]*$"));
        static const QRegularExpression setOff(QStringLiteral("^[\\s,;:(\\[\\-\u2013\u2014]*$"));
        for (size_t k = i;; ++k) {
            const QStringView after = QStringView(m_text).mid(m_numbers[k].tail);
            if (end.match(after).hasMatch() || positionAt(after) || competitionAt(after)
                || (k + 1 < m_numbers.size() && m_numbers[k + 1].year && setOff.match(gap(k, k + 1)).hasMatch()))
                return true;
            if (k + 1 == m_numbers.size() || !distance(k + 1) || !listable(k + 1)
                || !(listedBy(gap(k, k + 1)) || joined(gap(k, k + 1))))
                return false;
        }
    }

    // Listed before a distance by a comma or a blank, where it, or the list it ends, opens the
    // description or follows the word for shooting or for a distance, or a weapon's name ("Tir 50, 300",
    // "50, 300 m", "Distanzen 50, 300", "Gewehr 50, 300 m"); or written as a distance's name ("50er, 300
    // m"). After any other word or a year, it is what they say ("Einsatz 25, 300 m", "Jubiläum 50, 300
    // m", "Feldschiessen 2026, 50, 300 m", "Stand 25 oder 50, 300 m").
    bool listedBefore(size_t i) const
    {
        // A number right before it, by a blank or a sign, makes it that number's part ("2026/25, 50 m").
        static const QRegularExpression partOf(QStringLiteral("\\d\\s*[/.:\\-\u2013]?\\s*$"));
        if (m_numbers[i].coded)
            return true;
        if (!listable(i) || partOf.match(QStringView(m_text).left(m_numbers[i].head)).hasMatch())
            return false;
        // A list that goes on from a distance lists it; one that goes on from a year, a date or a name
        // is theirs ("Feldschiessen 2026, 50, 300 m").
        const size_t first = listStart(i);
        if (joinedToTheOneBefore(first))
            return distance(first - 1) && !bare(first - 1);
        const NumberInText& n = m_numbers[first];
        // (The word for a distance is read with the weapons' names.)
        static const QRegularExpression opening(QStringLiteral("(^|(?<!\\p{L})(tir|tiro|shooting|schiessen))$"),
                                                kWordOptions);
        static const QRegularExpression signs(QStringLiteral("[^\\p{L}\\d]*$"), kWordOptions);
        QStringView before = QStringView(m_text).left(n.head);
        before = before.left(signs.match(before).capturedStart());
        return opening.match(before).hasMatch() || weaponOrDistanceBefore(before, n.value);
    }

    // The first number of the list number i ends: the numbers before it joined to it by a comma or a
    // word ("Stand 25 oder 50, 300 m"), none of them a distance with its unit, a year, a date or a name.
    size_t listStart(size_t i) const
    {
        auto plain = [&](size_t k) {
            const NumberInText& n = m_numbers[k];
            return n.value && n.own && !n.year && !n.date && !n.age && !(distance(k) && !bare(k));
        };
        size_t first = i;
        while (joinedToTheOneBefore(first) && plain(first - 1))
            --first;
        return first;
    }
    bool joinedToTheOneBefore(size_t k) const { return k > 0 && (listedBy(gap(k - 1, k)) || joined(gap(k - 1, k))); }

    // Joined to a distance by a range or a choice, however written, and no word after it says what it
    // counts ("300 m und 50", "25 oppure 50", "300er od. 50er", "25, evtl. 50", not "300 m und 25
    // Gruppen"). Beside a number without its unit, a comma lists as a choice does ("Pistole 25, 50").
    bool joinedByChoice(size_t i, size_t other) const
    {
        static const QRegularExpression comma(QStringLiteral("[,;]"));
        const QStringView between = gap(std::min(i, other), std::max(i, other));
        if (listedBy(between)) {
            if (m_firstKind || !comma.match(between).hasMatch())
                return false;
        } else if (!joined(between) && !(i > other && bracketedAfter(i))) {
            return false;
        }
        // A word right after it is what it counts, unless a number joined to it follows.
        const bool listGoesOn = i + 1 < m_numbers.size() && joined(gap(i, i + 1));
        return listGoesOn || !countedAt(QStringView(m_text).mid(m_numbers[i].tail));
    }

    // A bare 300, 50 or 25 in brackets right after a distance, alone or after a choice ("Pistole 25
    // (50)", "Gewehr 300 (evtl. 50)").
    bool bracketedAfter(size_t i) const
    {
        const Distance* d = distanceAt(m_numbers[i].value);
        return i > 0 && d && d->withoutUnit && !d->aloneNeedsWeapon
               && inBrackets(gap(i - 1, i), QStringView(m_text).mid(m_numbers[i].tail));
    }

    // A word after a number says what it counts, unless it names a position, which a distance is shot
    // in ("Tir 300 et 50 couché").
    static QString positions()
    {
        return QStringLiteral("(liegend|kniend|stehend|couch\u00e9|couche|\u00e0 genou|a genou|debout"
                              "|a terra|in ginocchio|in piedi|prone|kneeling|standing)(?!\\p{L})");
    }
    static bool positionAt(QStringView text)
    {
        static const QRegularExpression position(QStringLiteral("^\\s*") + positions(), kWordOptions);
        return position.match(text).hasMatch();
    }
    // The words for a kind or a stage of competition, and words ending in them ("Einzelwettkampf"): they
    // name what the distances are shot in, not what a number counts.
    static QString competitions()
    {
        return QStringLiteral("\\p{L}*(einzel|final|finale|meisterschaft|match|cup|wettkampf|individuel|individuelle"
                              "|individuale|individual|championnat|campionato|championship|coupe|coppa|concours|gara"
                              "|competition|comp\u00e9tition|competizione)(?!\\p{L})");
    }
    static bool competitionAt(QStringView text)
    {
        static const QRegularExpression competition(QStringLiteral("^[\\s,;:(\\[\\-\u2013\u2014]*") + competitions(),
                                                    kWordOptions);
        return competition.match(text).hasMatch();
    }
    static bool countedAt(QStringView text)
    {
        static const QRegularExpression counted(QStringLiteral("^\\s*(?!") + positions() + QStringLiteral("|")
                                                    + competitions() + QStringLiteral(")\\p{L}"),
                                                kWordOptions);
        return counted.match(text).hasMatch();
    }

    const QString& m_text;
    std::vector<NumberInText> m_numbers;
    std::vector<Aside> m_aside;
    std::vector<bool> m_kept; // the distances the second step keeps
    bool m_firstKind = false; // a distance with its unit, or 300 however written, stands
};

} // namespace

QString DistanceRead::explained() const
{
    QStringList parts;
    for (const NumberRead& n : numbers)
        parts << QStringLiteral("\"%1\": %2").arg(n.text, n.metres ? QStringLiteral("%1 m").arg(*n.metres) : n.why);
    const int distances
        = int(std::count_if(numbers.begin(), numbers.end(), [](const NumberRead& n) { return n.metres; }));
    parts << (metres ? QStringLiteral("reads %1 m").arg(*metres)
                     : QStringLiteral("reads none: %1")
                           .arg(distances ? QStringLiteral("two distances") : QStringLiteral("no distance named")));
    return parts.join(QStringLiteral("; "));
}

DistanceRead readDistance(const QString& description)
{
    return Reading(description).result();
}

std::optional<int> distanceOf(const QString& description)
{
    return readDistance(description).metres;
}

} // namespace fieldshooting
