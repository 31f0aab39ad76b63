#include "app/FieldShooting.h"

#include "app/DescriptionNumbers.h"
#include "app/DescriptionWords.h"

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

namespace description {

namespace {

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
        // A year, a passage's or a group's number ("Stich 3, 300 m", "Gruppe 1-300m"), a number below
        // any distance one shoots at, and what a word makes of a number that no distance is named by
        // ("Stgw 90, 300 m") name no distance beside another.
        auto mayJoin = [&](size_t i) {
            const NumberInText& n = m_numbers[i];
            return !n.year && !n.age && !n.numbering && n.value && *n.value >= 10 && !theWordsNumber(i);
        };
        // From the last number back: a number names metres when a unit follows it, or when it is
        // joined to a number that does.
        std::vector<bool> inMetres(m_numbers.size(), false);
        for (size_t i = m_numbers.size(); i-- > 0;) {
            const NumberInText& n = m_numbers[i];
            inMetres[i]
                = n.own && n.value
                  && (n.inMetres || (i + 1 < m_numbers.size() && inMetres[i + 1] && mayJoin(i) && joined(between(i))));
        }
        for (size_t first = 0, last = 0; first < m_numbers.size(); first = ++last) {
            if (inMetres[first])
                continue;
            while (last + 1 < m_numbers.size() && !inMetres[last + 1] && joined(between(last)))
                ++last;
            setAsideInList(first, last);
        }
        // Such a number, and those of its kind joined before it, are what the word before them says,
        // beside a distance too ("Einsatz 30, 300 m", "Fr. 20/30, 300 m"), or a weapon's models ("Stgw 90,
        // 300 m", "Stgw 57/90, 300 m").
        for (size_t i = 0; i + 1 < m_numbers.size(); ++i)
            if (m_aside[i] == Aside::NoDistanceNamedSo && inMetres[i + 1] && theWordsNumber(i)) {
                const size_t first = firstJoinedOfItsKind(i);
                const QStringView before = QStringView(m_text).left(m_numbers[first].head);
                Aside label
                    = labelEnding(before, {Aside::Fee, Aside::Lane, Aside::Category, Aside::Time, Aside::Anniversary});
                if (label == Aside::None)
                    label = weaponOrDistanceBefore(before, m_numbers[first].value) ? Aside::Name
                                                                                   : Aside::NoDistanceNamedSo;
                for (size_t k = first; k <= i; ++k)
                    if (m_aside[k] == Aside::NoDistanceNamedSo)
                        m_aside[k] = label;
            }
    }

    // A number without its unit that no distance is named by (not 300, 50, 25 or 10), right before the
    // next by a comma, a slash, a semicolon, a colon, a dash or a blank, after a word, a shooting's name
    // or a year: what that word says (a fee, a lane, a rank, an age, an anniversary, a category) or a
    // weapon's model, not a distance listed before the next ("Fr. 20, 300 m", "Stgw 90, 300 m", "Jubiläum
    // 75, 300 m", "Endschiessen 14, 300 m", "Stgw 57 - 300 m"); so are such numbers joined to it, however
    // but by a blank alone, after such a word ("Stgw 57/90, 300 m", "Stand 11-14, 300 m", "Fr. 20, 30,
    // 300 m"). At the start, after the word for shooting or for a distance, after a weapon shot at it
    // named before it, after a word that joins but "bis", or in a list that goes on from another number,
    // it may be one ("100, 300 m", "Tir 100, 300 m", "Armbrust 30, 10 m", "Feldarmbrust 30, 10 m",
    // "evtl. 100, 300 m", "Gewehr 300 m, 100, 50 m"; not "Jugend bis 20, 300 m").
    bool theWordsNumber(size_t i) const
    {
        static const QRegularExpression bySign(QStringLiteral("^\\s*[,;/:\\-\u2013\u2014]?\\s*$"));
        const NumberInText& n = m_numbers[i];
        if (const Distance* d = distanceAt(n.value); (d && d->withoutUnit) || n.unit || i + 1 == m_numbers.size()
                                                       || !bySign.match(between(i)).hasMatch())
            return false;
        // In a list that goes on from a number it is as that list is, but after a year.
        const size_t first = firstJoinedOfItsKind(i);
        if (joinedToTheOneBefore(first))
            return m_numbers[first - 1].year;
        const QStringView before = withoutSignsAtEnd(QStringView(m_text).left(m_numbers[first].head));
        if (before.isEmpty() || !before.back().isLetter() || shootingBefore(before) == Shooting::Word
            || distanceWordBefore(before))
            return false;
        // A crossbow's 30 wherever the crossbow is named before it, in a compound or with words between,
        // but for a word that says what the number is ("Feldarmbrust 30, 10 m", not "Armbrust, Einsatz 30,
        // 10 m").
        if (m_numbers[first].value && weaponHeldShotAt(before, *m_numbers[first].value)
            && labelEnding(before, {Aside::Date, Aside::Numbering, Aside::Amount, Aside::Fee, Aside::Lane,
                                    Aside::Category, Aside::Time, Aside::Anniversary})
                   == Aside::None)
            return false;
        const QStringView word = lastWord(before);
        return !joined(word) || labelEnds(labelOf(Side::Before, Aside::UpTo), word);
    }

    // A number no distance is named by without its unit, as a year is not: none of 300, 50, 25 and 10,
    // nor a distance a weapon named before it is shot at (a crossbow's 30).
    bool namesNoDistance(size_t i) const
    {
        const NumberInText& n = m_numbers[i];
        const Distance* d = distanceAt(n.value);
        return n.value && !n.unit && !n.year
               && !(d && (d->withoutUnit || weaponHeldShotAt(QStringView(m_text).left(n.head), d->metres)));
    }
    // The first of the numbers no distance is named by joined, however but by a blank alone, to number i
    // and to each other before it ("57" of "Stgw 57/90", "11" of "Stand 11-14"); i where none is.
    size_t firstJoinedOfItsKind(size_t i) const
    {
        while (i > 0 && namesNoDistance(i) && namesNoDistance(i - 1) && joined(gap(i - 1, i)))
            --i;
        return i;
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
        // Whether a hedge stands between the list's number k and the one before it.
        auto hedgeBefore = [&](size_t k) {
            const NumberInText& a = m_numbers[list[k - 1]];
            return hedging(QStringView(m_text).mid(a.end, m_numbers[list[k]].start - a.end));
        };
        // What a word after the list counts goes back no further than a comma or a hedge: the number
        // before it is a distance of its own ("Pistole 25, 30 Schuss", "Pistole 25, evtl. 50 Schuss");
        // days run over them ("25, 26 et 27 mai").
        if (const Aside label = labelAfter(m_text, m_numbers[list.back()]); label != Aside::None)
            for (size_t k = list.size();
                 k-- > 0
                 && (k + 1 == list.size()
                     || (rises(k, k + 1, label)
                         && (label == Aside::Date || (!commaBefore(k + 1) && !hedgeBefore(k + 1)))));)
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
            {Aside::Numbering, Aside::Amount, Aside::Fee, Aside::Lane, Aside::Category, Aside::Time, Aside::Date,
             Aside::Anniversary});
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
        // (The word for a distance is read with the weapons' names.) A shooting's name lists a 25 or a
        // 50 set off from it by a blank, a colon, a dash, a comma or a bracket opened alone
        // ("Feldschiessen 50, 300 m", "Feldschiessen, 50, 300 m", "Feldschiessen (50, 300 m)", not
        // "Feldschiessen Fr. 25, 300 m").
        static const QRegularExpression setOff(QStringLiteral("^(\\s+|\\s*[:\\-\u2013\u2014,(\\[]\\s*)$"));
        const QStringView raw = QStringView(m_text).left(n.head);
        const QStringView before = withoutSignsAtEnd(raw);
        switch (shootingBefore(before)) {
        case Shooting::Word:
            return true;
        case Shooting::Name:
            if ((n.value == 25 || n.value == 50) && setOff.match(raw.mid(before.size())).hasMatch())
                return true;
            break;
        case Shooting::None:
            break;
        }
        return before.isEmpty() || weaponOrDistanceBefore(before, n.value);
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

    const QString& m_text;
    std::vector<NumberInText> m_numbers;
    std::vector<Aside> m_aside;
    std::vector<bool> m_kept; // the distances the second step keeps
    bool m_firstKind = false; // a distance with its unit, or 300 however written, stands
};

} // namespace

} // namespace description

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

DistanceRead readDistance(const QString& text)
{
    return description::Reading(text).result();
}

std::optional<int> distanceOf(const QString& description)
{
    return readDistance(description).metres;
}

} // namespace fieldshooting
