#include "app/DescriptionWords.h"

#include <QStringList>
#include <algorithm>

namespace fieldshooting::description {

namespace {

constexpr Distance kDistances[] = {
    {300, true, true, false, true, "*"}, // "G300", "GM300", "OP300", "E300"
    {50, true, false, false, true, kDisciplines},
    {30, false, false, false, false, kDisciplines},
    {25, true, false, false, true, kDisciplines},
    {10, true, false, true, false, "lg lp"}, // 10 m is shot with air guns only: "P10", "A10" are targets
};

} // namespace

const Distance* distanceAt(std::optional<int> metres)
{
    for (const Distance& d : kDistances)
        if (metres == d.metres)
            return &d;
    return nullptr;
}

namespace {

// What the rest of a word that begins with a weapon's name names where the word names no weapon: a
// run, or a lane, a stand or a target as the labels name them ("Gewehrlauf", "Luftgewehrstand",
// "Luftpistolenscheibe").
QString runStandTargetOrLane()
{
    return labelOf(Side::Before, Aside::Lane).words + QStringLiteral("|lauf|l\u00e4ufe|laeufe");
}

// Words that name only as a word of their own, never as a part of another ("LG", not "Alpen").
QString asAWord(const char* words)
{
    return QStringLiteral("(?<!\\p{L})(") + QString::fromUtf8(words) + QStringLiteral(")(?!\\p{L})");
}

} // namespace

const std::vector<Weapon>& weapons()
{
    // Words that begin with the name of an air gun or a small-bore weapon, but for those of a run, a
    // stand, a target or a lane.
    static const QString begun
        = QStringLiteral("(?!\\p{L}*(") + runStandTargetOrLane() + QStringLiteral(")(?!\\p{L}))\\p{L}*");
    static const std::vector<Weapon> all = {
        {QStringLiteral("luft") + begun + QLatin1Char('|') + asAWord("lg|lp")
             + QStringLiteral("|air\\s+(rifle|pistol)|(pistolet|fusil|carabine)\\s+(\u00e0|a)\\s+air"
                              "(\\s+comprim[\u00e9e]e?)?|(pistola|fucile|carabina)\\s+ad\\s+aria(\\s+compressa)?"
                              "|aria\\s+compressa|air\\s+comprim[\u00e9e]e?"),
         QStringLiteral("luft\\p{L}*(gewehre|pistolen)|air\\s+(rifles|pistols)|(pistolets|fusils|carabines)\\s+"
                        "(\u00e0|a)\\s+air(\\s+comprim[\u00e9e]e?s?)?|(pistole|fucili|carabine)\\s+ad\\s+aria"
                        "(\\s+compressa)?"),
         {},
         {10}},
        {QStringLiteral("armbrust|arbal[\u00e8e]te|balestra|crossbow"),
         QStringLiteral("armbr[\u00fcu]e?ste|arbal[\u00e8e]tes|balestre|crossbows"),
         {},
         {10, 30}},
        {QStringLiteral("\\p{L}*sturmgewehr|stgw|karabiner|mousqueton|moschetto|ordonnanzgewehr"),
         QStringLiteral("\\p{L}*sturmgewehre|mousquetons|moschetti|ordonnanzgewehre"),
         {},
         {300}},
        {asAWord("kk") + QStringLiteral("|kleinkaliber") + begun,
         QStringLiteral("kleinkaliber\\p{L}*(gewehre|pistolen)"),
         {},
         {50, 25}},
        {QStringLiteral("\\p{L}*gewehr|fusil|fucile|rifle|carabine|carabina"),
         QStringLiteral("\\p{L}*gewehre|fusils|fucili|rifles|carabines"),
         QStringLiteral("gew\\.?"),
         {300, 50, 10}},
        {QStringLiteral("\\p{L}*pistole|pistolet|pistola|pistol|revolver"),
         QStringLiteral("\\p{L}*pistolen|pistolets|pistols|revolvers"),
         QStringLiteral("pist\\.?"),
         {50, 25, 10}},
    };
    return all;
}

const Weapon& airGuns()
{
    return weapons().front();
}

bool WeaponNamed::shotAt(std::optional<int> metres) const
{
    return metres && std::find(weapon->at.begin(), weapon->at.end(), *metres) != weapon->at.end();
}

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
    case Aside::Anniversary:
        return QStringLiteral("an anniversary");
    case Aside::ShootingWord:
    case Aside::ShootingName:
    case Aside::Offered:
    case Aside::Hedged:
    case Aside::UpTo:
        return {};
    }
    return {};
}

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

namespace {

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

// The words that hedge a distance offered, or offer it only failing the one before or at will, in
// four languages, written out or shortened ("evtl.", "ggf.", "auch", "sonst", "bei Bedarf", "u.U.",
// "nach Wahl", "éventuellement", "sinon", "au choix", "anche", "a scelta", "maybe", "if needed").
QString hedgeWords()
{
    return QStringLiteral(
        "evtl\\.?|ev\\.?|\u00e9v\\.?|eventuell|allenfalls|auch|ggf\\.?|gegebenenfalls|notfalls|vielleicht|sonst"
        "|m\u00f6glicherweise|(wenn|falls)\\s+(n\u00f6tig|noetig|erforderlich)|n\u00f6tigenfalls|noetigenfalls"
        "|(bei|nach)\\s+bedarf|im\\s+notfall|nach\\s+wahl|u\\.\\s*u\\.?|unter\\s+umst(\u00e4|ae)nden|optional"
        "|optionell|aussi|\u00e9ventuellement|eventuellement|peut[-\\s]\u00eatre|sinon|au\\s+besoin"
        "|si\\s+n\u00e9cessaire|le\\s+cas\\s+\u00e9ch\u00e9ant|(au|\u00e0)\\s+choix|facultati(f|ve|vement)|en\\s+option"
        "|anche|eventualmente|altrimenti|forse|magari|se\\s+necessario|a\\s+scelta|facoltativ(o|a|amente)"
        "|opzionale|maybe|perhaps|possibly|optionally|otherwise|if\\s+needed|if\\s+necessary|if\\s+required"
        "|as\\s+required|if\\s+need\\s+be|as\\s+needed");
}

// The words that offer a choice of distances, in four languages, written out or shortened ("oder",
// "od.", "o.", "bzw", "respektive", "und/oder", "ou bien", "oppure", "e/o", "and/or").
QString offeringWords()
{
    return QStringLiteral(
        "or|oder|ou|od\\.|o\\.|bzw\\.?|beziehungsweise|resp\\.?|respektive|respectivement|rispettivamente"
        "|risp\\.?|respectively|wahlweise|alternativ|alternativement|alternativamente|alternatively"
        "|und\\s*/\\s*oder|ou\\s+bien|ou\\s+alors|et\\s*/\\s*ou|voire|oppure|ovvero|ossia"
        "|e\\s*/\\s*o|and\\s*/\\s*or|or\\s+else");
}

} // namespace

const std::vector<Label>& labels()
{
    static const std::vector<Label> all = {
        // A day: a month, where the number can be one ("25 mai", "fevrier 25").
        {Side::Before, Aside::Date, true, monthWords(), {}},
        {Side::After, Aside::Date, true, {}, QStringLiteral("\\s*(") + monthWords() + QStringLiteral(")(?!\\p{L})")},
        // A group's, a team's or a relief's number, or a number ("Gruppe 3", "Nr. 4"); then a passage's or
        // a series' ("Stich 12"). Only the first say so also as the rest of a word that begins with a
        // weapon's name ("Gewehrgruppe 3"): "Pistolenstich 25" is the pistol's passage at its distance.
        {Side::Before,
         Aside::Numbering,
         true,
         QStringLiteral("gruppe|groupe|gruppo|group|équipe|equipe|team|squadra|ablösung|relève|releve|nummer"
                        "|numéro|numero|number|nr|no|n°"),
         {}},
        {Side::Before, Aside::Numbering, true, QStringLiteral("stich|passe|passage|serie|série|series"), {}},
        {Side::Before, Aside::Amount, true, currencyWords(), {}},
        {Side::Before, Aside::Fee, false, QStringLiteral("einsatz|startgeld|mise|finance|tassa|quota|fee"), {}},
        {Side::Before,
         Aside::Lane,
         false,
         QStringLiteral("stand|stände|staende|scheibe|scheiben|bahn|bahnen|platz|rotte|läger|posten|cible|cibles|poste"
                        "|bersaglio|posto|linea|lane|target"),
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
        // An anniversary, also as the start of a shooting's name ("Jubiläum 75", "Jubiläumsschiessen 50").
        {Side::Before, Aside::Anniversary, false, QStringLiteral("\\p{L}*(jubil|giubile|anniversa)\\p{L}*"), {}},
        // The word for shooting, and the names of a shooting, a competition or a shooting day, in four
        // languages: a word ending in "schiessen", "meisterschaft", "wettkampf", "schiesstag",
        // "schiessanlass" or "schiessübung" ("ß" as "ss"), "Journée de tir", "Giornata di tiro",
        // "Championship", "Shooting day", "Open day", "Concours", "Championnat", "Gara", "Campionato" and
        // "Competition" alone or with the words that follow them, as "Tir" or "Tiro" with them ("Tir du
        // club", "Tir des Rois de la Broye", "Championnat de la société").
        {Side::Before, Aside::ShootingWord, false, QStringLiteral("tir|tiro|shooting|schiessen"), {}},
        {Side::Before,
         Aside::ShootingName,
         false,
         QStringLiteral("\\p{L}*(schie(ss|\u00df)(en|tag|anlass|\u00fcbung|uebung)|meisterschaft|wettkampf)"
                        "|journ[\u00e9e]e\\s+de\\s+tir|giornata\\s+di\\s+tiro|championship|shooting\\s+day|open\\s+day"
                        "|(concours|championnat|gara|campionato|competition)((\\s+|\\s*['\u2019]\\s*)\\p{L}+)*"
                        "|(tir|tiro)((\\s+|\\s*['\u2019]\\s*)\\p{L}+)+"),
         {}},
        // A choice and a hedge, before the distance they offer ("oder 50", "evtl. 50").
        {Side::Before, Aside::Offered, false, offeringWords(), {}},
        {Side::Before, Aside::Hedged, false, hedgeWords(), {}},
        // "Up to", which joins two numbers into a span and, before one alone, bounds it ("Jugend bis 20").
        {Side::Before, Aside::UpTo, false, QStringLiteral("bis"), {}},
    };
    return all;
}

namespace {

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

} // namespace

// Whether a label's word ends a text ("Stich 12": what follows is its number).
bool labelEnds(const Label& label, QStringView before)
{
    return labelPattern(label).match(before).hasMatch();
}

bool labelIn(const Label& label, QStringView text)
{
    static const std::vector<QRegularExpression> patterns = [] {
        std::vector<QRegularExpression> p;
        for (const Label& l : labels())
            p.emplace_back(QStringLiteral("(?<!\\p{L})(") + l.words + QStringLiteral(")(?!\\p{L})"), kWordOptions);
        return p;
    }();
    return patterns[size_t(&label - labels().data())].match(text).hasMatch();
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
    return labelEnding(QStringView(text).left(start), {Aside::Numbering}) != Aside::None;
}

namespace {

// A choice, a hedge, or several of them in a row ("oder", "evtl.", "oder auch", "bzw. auch", "evtl.
// auch", "ou sinon", "ou même", "oppure anche", "or maybe"); "o" and "od" alone begin one only before
// another ("o evtl.").
QString choiceWords()
{
    const QString offering = labelOf(Side::Before, Aside::Offered).words;
    const QString hedges = labelOf(Side::Before, Aside::Hedged).words;
    const QString later = offering + QLatin1Char('|') + hedges + QStringLiteral("|also|m\u00eame|meme");
    return QStringLiteral("(") + offering + QLatin1Char('|') + hedges + QStringLiteral("|(o|od\\.?)(?=\\s+(") + later
           + QStringLiteral(")(?!\\p{L})))(\\s+(") + later + QStringLiteral(")(?!\\p{L}))*");
}

} // namespace

// Whether the text between two numbers joins them into one list of distances, each offered
// ("25/50", "25 | 50", "300 und 50", "25 ed 50", "25 sowie 50", "25 nonché 50", or a choice, a comma,
// a slash or a dash may stand before it: "25, evtl. 50", "300 / evtl. 50"), or into a span of them
// ("25-50", "25 - 50", "25 bis 50", "25 à 50", "da 25 a 50", "25 to 50"), in the four languages. "bis"
// spans only what stands right beside it: after a comma it says up to what ("300 m, bis 25").
bool joined(QStringView between)
{
    static const QRegularExpression joiner(
        QStringLiteral("^\\s*(/|\\||\\+|&|,|;|-|\u2013|\u2014|u\\.|e|ed|o|od|\u00e0|a|au|bis|,?\\s*(and|und|et"
                       "|sowie|plus|ainsi\\s+que|nonch\u00e9|nonche|as\\s+well\\s+as|to)|[,/\\-\u2013\u2014]?\\s*(")
            + choiceWords() + QStringLiteral("))\\s*$"),
        kWordOptions);
    return joiner.match(between).hasMatch();
}

bool hedging(QStringView between)
{
    static const QRegularExpression even(QStringLiteral("(?<!\\p{L})(m\u00eame|meme)(?!\\p{L})"), kWordOptions);
    return joined(between) && (labelIn(labelOf(Side::Before, Aside::Hedged), between) || even.match(between).hasMatch());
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

namespace {

// The word for a distance, in four languages ("Distanz", "Distanzen", "distances de tir", "distanza di tiro").
QString distanceWords()
{
    return QStringLiteral("\\p{L}*distanz\\p{L}*(\\s+di\\s+tiro)?|distances?(\\s+de\\s+tir)?");
}

// What the rest of a word that begins with a weapon's name may name, as the labels name it, so that the
// word names no weapon: a run, a stand, a target or a lane, a fee, a group or a number ("Gewehrstand",
// "Pistoleneinsatz", "Gewehrgruppe"; the first of the numbering rows).
QString noWeaponAfter()
{
    return runStandTargetOrLane() + QLatin1Char('|') + labelOf(Side::Before, Aside::Fee).words + QLatin1Char('|')
           + labelOf(Side::Before, Aside::Numbering).words;
}

// A word that holds one of the names, alone or with letters before or after it, unless it ends with what
// makes it no weapon's ("Luftgewehr", "Pistolenstich", "Feldarmbrust"; not "Gewehrstand").
QString holdingAName(const QString& names)
{
    return QStringLiteral("(?<!\\p{L})(?!\\p{L}*(") + noWeaponAfter() + QStringLiteral(")(?!\\p{L}))\\p{L}*(") + names
           + QStringLiteral(")\\p{L}*");
}

} // namespace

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
    static const QRegularExpression named = [] {
        QStringList names;
        QStringList shortened;
        for (const Weapon& w : weapons()) {
            names << w.names << w.plurals;
            if (!w.shortened.isEmpty())
                shortened << w.shortened;
        }
        return QRegularExpression(QStringLiteral("(") + holdingAName(names.join(QLatin1Char('|')))
                                      + QStringLiteral("|(?<!\\p{L})(") + shortened.join(QLatin1Char('|'))
                                      + QLatin1Char('|') + distanceWords() + QStringLiteral("))") + setOff,
                                  kWordOptions);
    }();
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

bool weaponHeldShotAt(QStringView text, int metres)
{
    static const std::vector<QRegularExpression> held = [] {
        std::vector<QRegularExpression> p;
        for (const Weapon& w : weapons())
            p.emplace_back(holdingAName(w.names + QLatin1Char('|') + w.plurals), kWordOptions);
        return p;
    }();
    for (size_t k = 0; k < held.size(); ++k)
        if (std::ranges::find(weapons()[k].at, metres) != weapons()[k].at.end() && held[k].match(text).hasMatch())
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

QStringView lastWord(QStringView text)
{
    qsizetype start = text.size();
    while (start > 0 && text[start - 1].isLetter())
        --start;
    return text.mid(start);
}

QStringView withoutSignsAtEnd(QStringView text)
{
    static const QRegularExpression signs(QStringLiteral("[^\\p{L}\\d]*$"), kWordOptions);
    return text.left(signs.match(text).capturedStart());
}

Shooting shootingBefore(QStringView text)
{
    text = withoutSignsAtEnd(text);
    // The words after "Tir" or "Concours" name it where none of them joins ("Tir e 50"); where one does,
    // a name may begin after it ("Concours notfalls Feldschiessen").
    static const QRegularExpression letters(QStringLiteral("\\p{L}+"), kWordOptions);
    auto joining = [](const QRegularExpressionMatch& name) {
        for (auto w = letters.globalMatch(name.capturedView(1)); w.hasNext();)
            if (const QRegularExpressionMatch word = w.next(); word.capturedStart() > 0 && joined(word.capturedView()))
                return true;
        return false;
    };
    const QRegularExpression& names = labelPattern(labelOf(Side::Before, Aside::ShootingName));
    QRegularExpressionMatch m = names.match(text);
    while (m.hasMatch() && joining(m))
        m = names.match(text, m.capturedStart(1) + 1);
    // The word for shooting, unless it ends the name of a shooting day ("Journée de tir").
    if (labelEnds(labelOf(Side::Before, Aside::ShootingWord), text)
        && !(m.hasMatch() && m.capturedStart(1) < text.size() - lastWord(text).size()))
        return Shooting::Word;
    if (!m.hasMatch() || labelIn(labelOf(Side::Before, Aside::Anniversary), m.capturedView(1)))
        return Shooting::None;
    // The last word is no weapon's name and no word that says what a number after it is.
    if (weaponAt(lastWord(text)))
        return Shooting::None;
    if (labelEnding(text, {Aside::Date, Aside::Numbering, Aside::Amount, Aside::Fee, Aside::Lane, Aside::Category,
                           Aside::Time})
        != Aside::None)
        return Shooting::None;
    return Shooting::Name;
}

bool distanceWordBefore(QStringView text)
{
    static const QRegularExpression word(QStringLiteral("(?<!\\p{L})(") + distanceWords() + QStringLiteral(")$"),
                                         kWordOptions);
    return word.match(withoutSignsAtEnd(text)).hasMatch();
}

namespace {

// A word after a number says what it counts, unless it names a position, which a distance is shot in
// ("Tir 300 et 50 couché").
QString positions()
{
    return QStringLiteral("(liegend|kniend|stehend|couch\u00e9|couche|\u00e0 genou|a genou|debout"
                          "|a terra|in ginocchio|in piedi|prone|kneeling|standing)(?!\\p{L})");
}

// The words for a kind or a stage of competition, and words ending in them ("Einzelwettkampf"): they
// name what the distances are shot in, not what a number counts.
QString competitions()
{
    return QStringLiteral("\\p{L}*(einzel|final|finale|meisterschaft|match|cup|wettkampf|individuel|individuelle"
                          "|individuale|individual|championnat|campionato|championship|coupe|coppa|concours|gara"
                          "|competition|comp\u00e9tition|competizione)(?!\\p{L})");
}

} // namespace

bool positionAt(QStringView text)
{
    static const QRegularExpression position(QStringLiteral("^\\s*") + positions(), kWordOptions);
    return position.match(text).hasMatch();
}

bool competitionAt(QStringView text)
{
    static const QRegularExpression competition(QStringLiteral("^[\\s,;:(\\[\\-\u2013\u2014]*") + competitions(),
                                                kWordOptions);
    return competition.match(text).hasMatch();
}

bool countedAt(QStringView text)
{
    static const QRegularExpression counted(QStringLiteral("^\\s*(?!") + positions() + QStringLiteral("|")
                                                + competitions() + QStringLiteral(")\\p{L}"),
                                            kWordOptions);
    return counted.match(text).hasMatch();
}

} // namespace fieldshooting::description
