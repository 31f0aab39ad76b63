#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

// The words an exercise's description is read with (fieldshooting::readDistance): the distances one
// shoots at, the weapons, the words beside a number that say what it is, the choices, the positions
// and the competitions, in four languages.
namespace fieldshooting::description {

constexpr auto kWordOptions
    = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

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

const Distance* distanceAt(std::optional<int> metres);

// The weapons, in four languages, and the distances each is shot at. A number right beside a
// weapon's name may be its distance ("Pistole 25", "25 Pistole"); one before its name in the plural
// ("10 Gewehre", "10 fusils"), or before a weapon not shot at it ("25 Stgw", "25 Gewehr"), counts
// weapons. The first that matches a word tells which weapon it names ("Luftgewehr" is an air gun's).
// Right before a number, a word that holds a name with letters before or after it names the weapon
// too ("Pistolenstich 25"), but for a name written as a word of its own ("LG").
struct Weapon {
    QString names;     // alternatives of a regular expression, in the singular
    QString plurals;   // likewise, in the plural
    QString shortened; // written short, read only right before its number ("Pist. 25", "Gew. 300")
    std::vector<int> at;
};

const std::vector<Weapon>& weapons();
// The air guns, first of the weapons: their distance is 10 m alone.
const Weapon& airGuns();

// The weapon a text begins with, after blanks, and whether it is named in the plural.
struct WeaponNamed {
    const Weapon* weapon = nullptr;
    bool plural = false;
    qsizetype end = 0; // where its name ends in the text it was read from
    bool shotAt(std::optional<int> metres) const;
};

std::optional<WeaponNamed> weaponAt(QStringView text);
// The weapons a text begins with, one or several written as one with slashes ("Gewehr/Pistole").
std::vector<WeaponNamed> weaponsAt(QStringView text);
// Whether a weapon is named right after a number ("25 Pistole", "10 LG").
bool weaponAfter(QStringView text);
// Whether a weapon shot at the distance is named anywhere ("Pistole 50, 25, 10": a pistol is shot at 10 m).
bool weaponNamedShotAt(const QString& text, int metres);
// Whether a weapon shot at the distance is named in a text, in a word of its own or as a part of one
// ("Armbrust", "Feldarmbrust", "Arbalète de campagne"; not "Armbrustscheibe").
bool weaponHeldShotAt(QStringView text, int metres);
// Whether an air gun is named anywhere: its distance is 10 m however the 10 stands ("Luftgewehr, 10").
bool airGunNamed(const QString& text);
// Whether a weapon's name, or the word for a distance, stands right before a text's end ("Pistole
// 25", "Distanz 10"); "P" and "G" alone only at the distances they are shot at, and not after a word
// that is numbered or lettered ("Stand P 25").
bool weaponOrDistanceBefore(QStringView text, std::optional<int> metres);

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
    Anniversary,
    // No reasons, but what the words of the label table that set no number aside say of the number
    // after them: the word for shooting, a shooting's or a competition's name, a choice, a hedge, the
    // word for up to.
    ShootingWord,
    ShootingName,
    Offered,
    Hedged,
    UpTo,
};

QString reasonText(Aside why);

// Which side of a number a word stands on.
enum class Side { Before, After };

// A word right beside a number that says what the number is, in four languages. Most say so wherever
// they stand ("18 Schuss", "Stich 12", "Fr. 50"); the others only beside a distance, where a number
// one shoots at could otherwise be one ("Feldschiessen, Stand 25" is 25, "Stand 25, 300 m" is 300).
// The table also holds the words before a number that set nothing aside but say how it stands beside
// a distance: the word for shooting, a shooting's name, a choice and a hedge.
struct Label {
    Side side;
    Aside reason;
    bool alone;    // it says so wherever it stands
    QString words; // alternatives of a regular expression; after a number, blanks or a hyphen may go before
    QString other; // after a number, a pattern of its own beside them ("25%")
};

const std::vector<Label>& labels();
const Label& labelOf(Side side, Aside reason);
// Whether a label's word ends a text ("Stich 12": what follows is its number).
bool labelEnds(const Label& label, QStringView before);
// Whether a label's word stands anywhere in a text, as a word of its own.
bool labelIn(const Label& label, QStringView text);
bool labelBefore(const Label& label, const QString& text, qsizetype index);
bool labelAfter(const Label& label, const QString& text, qsizetype index);
// The reason of the first label of `reasons` whose word ends a text; none where none does.
Aside labelEnding(QStringView before, std::initializer_list<Aside> reasons);
// Whether a word naming a passage, a series, a group or a number stands right before a text's
// index ("Stich 12", "Gruppe 3", "Nr. 4"): what follows is its number.
bool numberingBefore(const QString& text, qsizetype start);

// Where a unit of length that follows a number's end, after blanks or not, as a word of its own,
// ends (after its full stop: "300 Mtr."); nothing where none follows.
std::optional<qsizetype> unitAfter(const QString& text, qsizetype end);

// Whether the text between two numbers joins them into one list of distances, each offered
// ("25/50", "25 | 50", "300 und 50", "25, evtl. 50"), or into a span of them ("25-50", "25 bis 50").
bool joined(QStringView between);
// Whether that text joins them with a hedge, alone or after a choice ("25, evtl. 50", "25 oder auch 50").
bool hedging(QStringView between);
// Whether a number stands alone in brackets, or after a choice there, right after the text before it
// ("300 (50)", "300 (evtl. 50)", "25 (oder 50)").
bool inBrackets(QStringView before, QStringView after);

// What a text ends with, its signs at the end left out: the word for shooting ("Tir", "Tiro",
// "Shooting", "Schiessen"), the name of a shooting, a competition or a shooting day (a word ending in
// "schiessen", "meisterschaft", "wettkampf", "schiesstag", "schiessanlass" or "schiessübung", their
// words in the other languages, "Tir", "Tiro", "Concours" or "Championnat" with the words that follow
// it: "Feldschiessen", "Journée de tir", "Tir du club", "Championnat de la société"; not an
// anniversary's, "Jubiläumsschiessen", nor one whose last word is a weapon's name or says what a
// number after it is: "Tir Pistolet", "Tir de groupe"), or neither.
enum class Shooting { None, Word, Name };
Shooting shootingBefore(QStringView text);
// Whether a text, its signs at the end left out, ends with the word for a distance ("Distanz",
// "Distances", "distanza di tiro").
bool distanceWordBefore(QStringView text);
// The text before an index without the blanks and signs that end it.
QStringView withoutSignsAtEnd(QStringView text);
// The letters that end a text, none where it ends otherwise.
QStringView lastWord(QStringView text);

// Whether a text begins with a position, which a distance is shot in ("Tir 300 et 50 couché").
bool positionAt(QStringView text);
// Whether a text begins, after signs, with the word for a kind or a stage of competition ("Einzel",
// "Gruppenfinal"): what the distances are shot in, not what a number counts.
bool competitionAt(QStringView text);
// Whether a word that is neither of those begins a text: what the number before it counts.
bool countedAt(QStringView text);

} // namespace fieldshooting::description
