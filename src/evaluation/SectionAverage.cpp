/*
 * Computes a section's average for one exercise: how many results must count, their sum, the share
 * granted to the rest, and the resulting figure. CreateSektionsdurchschnitt loads a
 * SectionAverageInput, perShooter merges result rows into participants, and computeSectionAverage
 * does the arithmetic without touching the database. Its outcome goes back as protocol lines,
 * marks on the counted rows and figures in uebungen. A SectionResultSource supplies the rows and
 * takes the marks, and must be read before it is asked to mark. StoredSectionAverages keeps the
 * prepared statements and the rows read, for a series of sections.
 */
#include "evaluation/SectionAverage.h"

#include "app/Converters.h"
#include "app/Numbers.h"
#include "platform/db/Functions.h"
#include "platform/ui/UiServices.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <unordered_map>

namespace evaluation {

namespace {

// A check that fails: its message ends the computation.
struct Stop {
    QString message;
};

// The start wins when it is filled, otherwise the start of the gradation is used. Sorting, gap
// check and rule search share this bound, so they agree on where a rule begins.
std::optional<double> lowerBound(const PflichtRule& r)
{
    return r.start ? r.start : r.startschritt;
}

// The rules of one kind of weapon in ascending order of their lower bound (empty ones first).
std::vector<const PflichtRule*> rulesOf(const std::vector<PflichtRule>& rules, bool sport)
{
    // The pointers lead into the caller's vector, which must not change while they are in use.
    std::vector<const PflichtRule*> out;
    for (const PflichtRule& r : rules)
        if (r.flag == sport)
            out.push_back(&r);
    // Rules with equal bounds, or with none, keep their input order, which for stored rules is the
    // one of the query. Two empty bounds compare as equal, as the sort requires.
    std::stable_sort(out.begin(), out.end(), [](const PflichtRule* a, const PflichtRule* b) {
        const auto x = lowerBound(*a);
        const auto y = lowerBound(*b);
        if (x.has_value() != y.has_value())
            return !x.has_value();
        return x && *x < *y;
    });
    return out;
}

// One object serves one run: a method for the required number sets N, P and anzmin, the strength
// class also sk, and tail then reads them. The input is held by reference and must outlive the
// object.
class Computation {
public:
    explicit Computation(const SectionAverageInput& in)
        : in(in)
        , D(in.programme)
    {
    }

    SectionAverageOutcome run()
    {
        SectionAverageOutcome out;
        try {
            const int method = in.method.value_or(0);
            // A missing method counts as 0 and so leads to the strength class, as does the option
            // itself or a number outside 1 to 3.
            if (in.options.sKlasse || method < 1 || method > 3)
                strengthClass();
            else if (method == 1)
                method2003();
            else
                method2007(method);
            // The method is passed on even when the strength class set the numbers, because
            // outside field shooting the formula for the average still depends on it.
            tail(method, out);
            out.computed = true;
        } catch (const Stop& stop) {
            // Figures go back to their defaults and computed stays false, so a failed check hands
            // out no partial result, just its message.
            out = SectionAverageOutcome{};
            out.messages << stop.message;
        }
        // Messages gathered on the way are put before the one that ended the computation.
        out.messages = messages + out.messages;
        return out;
    }

private:
    // ---- Method "2003" -------------------------------------------------------------------

    void method2003()
    {
        const QString noGradation = QStringLiteral("Document ") + D
            + QStringLiteral(" n'a pas de profil de gradation dans la définition des résultats obligatoires (armes de "
                             "sport Flag)!");
        // Both kinds of weapon need a gradation rule, even if the section has no results of one
        // kind.
        auto hasGradation = [this](bool sport) {
            return std::any_of(in.rules.begin(), in.rules.end(),
                               [sport](const PflichtRule& r) { return !r.bereich && r.flag == sport; });
        };
        if (!hasGradation(true) || !hasGradation(false))
            throw Stop{noGradation};
        checkGaps(true, QStringLiteral("Définition des résultats obligatoires dans le document ") + D
                      + QStringLiteral(" présente des trous (armes de sport Flag)!"));
        checkGaps(false, QStringLiteral("Définition des résultats obligatoires dans le document ") + D
                       + QStringLiteral(" présente des trous (armes NON sportives Flag)!"));
        anzmin = CLng(in.minimum.value_or(0));

        // S counts sport weapons and O ordnance weapons, as zwingend true or false says. A result
        // whose weapon has no category in the programme, or whose weighted value is empty or not
        // above 0, counts in neither.
        int S = 0;
        int O = 0;
        for (const SectionResult& r : in.results) {
            if (!r.zwingend || !positive(r.resultatber))
                continue;
            (*r.zwingend ? S : O) += 1;
        }
        P = S + O;
        // Registered participants without a result count as one kind of weapon.
        const double R = in.registrations.value_or(0);
        // The surplus of registrations goes to the kind that flagSport names, while P keeps the
        // actual participants. With S = 6, O = 4, 15 registrations and flagSport set, S becomes 11
        // and O stays 4. The effektiv option switches this off.
        if (!in.options.effektiv && R >= P)
            (in.options.flagSport ? S : O) = CLng(double(in.options.flagSport ? S : O) + (R - P));

        // Both calls of part add to N, so it has to start from 0.
        N = 0;
        part(O, false,
             QStringLiteral("Pas de profil de domaine conforme dans la définition des résultats obligatoires (armes "
                            "d'ordonnance) du document ")
                 + D + QStringLiteral(" trouvé!"));
        part(S, true,
             QStringLiteral("Pas de profil de domaine conforme dans la définition des résultats obligatoires (armes "
                            "sportives) du document ")
                 + D + QStringLiteral(" trouvé!"));
    }

    // The rules of one kind, ordered by their lower bound, must follow each other without a gap.
    // A rule without a bound leaves a gap.
    void checkGaps(bool sport, const QString& message)
    {
        const std::vector<const PflichtRule*> rules = rulesOf(in.rules, sport);
        std::optional<double> previous;
        for (const PflichtRule* r : rules) {
            const auto von = lowerBound(*r);
            // A rule without an end is taken to end at the start of its gradation, so a filled
            // start but no end can still close the sequence.
            const auto bis = r->ende ? r->ende : r->startschritt;
            if (!von || !bis)
                throw Stop{message};
            // The first rule may begin anywhere; it just sets the point from which the others must
            // continue.
            if (!previous)
                previous = *von - 1;
            // Exact equality rejects overlaps as well as gaps. After a rule from 1 to 5 the next
            // has to begin at 6; both 5 and 7 end the computation.
            if (*von != *previous + 1)
                throw Stop{message};
            previous = bis;
        }
    }

    // Adds the compulsory results of one kind of weapon for `count` results to N.
    void part(int count, bool sport, const QString& message)
    {
        const PflichtRule* found = nullptr;
        for (const PflichtRule* r : rulesOf(in.rules, sport)) {
            const auto von = lowerBound(*r);
            // An empty end leaves the rule open upwards for the search, unlike in checkGaps.
            const double bis = r->ende.value_or(9999999);
            // The rules come in ascending order, so the first match is the one with the lowest
            // bound that covers the count.
            if (von && *von <= count && bis >= count) {
                found = r;
                break;
            }
        }
        // No results of this kind means nothing to add; this is tested before the missing rule, so
        // that a count of 0 does not end the computation.
        if (count == 0)
            return;
        if (!found)
            throw Stop{message};
        // A range rule gives a fixed number, whatever the count within the range.
        if (found->bereich) {
            N = CLng(N + found->anzahl.value_or(0));
            return;
        }
        const double step = usableStep(*found);
        // A gradation adds zusatz for each completed step, the lower bound itself being the first
        // result of the first step. With count 23, bound 11, step 3 and zusatz 1, trunc(13 / 3)
        // adds 4. The bound is filled because the search demanded it, and usableStep has checked
        // zusatz.
        N = CLng(N + *found->zusatz * std::trunc((count + 1 - *lowerBound(*found)) / step));
        // Then the range rule with the highest start.
        const PflichtRule* last = nullptr;
        for (const PflichtRule& r : in.rules) {
            if (!r.bereich || r.flag != sport)
                continue;
            // Of equal starts the later rule in input order wins, and an empty start ranks below
            // the filled ones. If this rule has anzahl 5, the example above ends at 9 for this
            // kind.
            if (!last || (r.start.value_or(-1e300) >= last->start.value_or(-1e300)))
                last = &r;
        }
        if (last)
            N = CLng(N + last->anzahl.value_or(0));
    }

    // The step of a gradation rule; a step of 0 or an empty step or addition cannot be used.
    double usableStep(const PflichtRule& r)
    {
        // The addition is checked together with the step, so callers may read zusatz after this
        // call without testing it.
        if (!r.schritt || *r.schritt == 0 || !r.zusatz)
            throw Stop{QStringLiteral("Définition des résultats obligatoires dans le document ") + D
                       + QStringLiteral(": pas de progression 0 ou vide!")};
        return *r.schritt;
    }

    // ---- Methods "2007" and "2008" -------------------------------------------------------

    void method2007(int method)
    {
        const PflichtRule* sport = nullptr;
        const PflichtRule* ordnance = nullptr;
        // Exactly two rules are accepted. Range rules are passed over, and two gradations of the
        // same kind fill one pointer and leave the other null, so each of these cases ends in the
        // message below.
        if (in.rules.size() == 2) {
            for (const PflichtRule& r : in.rules) {
                if (r.bereich)
                    continue;
                (r.flag ? sport : ordnance) = &r;
            }
        }
        if (!sport || !ordnance)
            throw Stop{QStringLiteral("La methode de calcul %1 nécessite chacun 1 profil de pas de progression pour "
                                      "sport et armes d'ordonnance!")
                           .arg(method == 2 ? 2007 : 2008)};
        const double sportStep = usableStep(*sport);
        const double ordnanceStep = usableStep(*ordnance);
        // The ratio is the number of compulsory results that one participating result brings:
        // zusatz 1 with step 4 gives 0.25.
        const double sportRatio = *sport->zusatz / sportStep;
        const double ordnanceRatio = *ordnance->zusatz / ordnanceStep;
        anzmin = CLng(in.minimum.value_or(0));

        int S = 0;
        int O = 0;
        P = 0;
        for (const SectionResult& r : in.results) {
            if (!positive(r.resultatber))
                continue;
            ++P;
            // P has already counted the result; S and O additionally need a weapon category in the
            // programme and an age category with pflicht set. P can therefore be larger than S +
            // O.
            if (r.zwingend && r.pflicht.value_or(false))
                (*r.zwingend ? S : O) += 1;
        }
        // The two shares are added before the cut, so fractions can complete each other: 10 × 0.25
        // + 6 × 0.25 gives 4, while cutting each share first would give 3.
        N = int(std::trunc(O * ordnanceRatio + S * sportRatio));
    }

    // ---- Strength class ------------------------------------------------------------------

    void strengthClass()
    {
        if (!in.hasStrengthProfile)
            throw Stop{QStringLiteral("Pas de classe de force dans le document ") + D + QStringLiteral(" défini!")};
        // A class up to 99999 and one from 0 must exist, so that the classes span the whole scale;
        // the check further down makes sure nothing is left open between them. An empty bound
        // equals neither number.
        if (std::none_of(in.classes.begin(), in.classes.end(),
                         [](const StrengthClass& c) { return c.bis == 99999.0; }))
            throw Stop{QStringLiteral("Dans la définition de la classe de force, trouvé aucune entrée jusqu'à 99999!")};
        if (std::none_of(in.classes.begin(), in.classes.end(), [](const StrengthClass& c) { return c.von == 0.0; }))
            throw Stop{QStringLiteral("Dans la définition de la classe de force, trouvé aucune entrée de 0!")};

        std::vector<const StrengthClass*> byVon;
        for (const StrengthClass& c : in.classes)
            byVon.push_back(&c);
        // Classes without a lower bound come first and the others ascend, as the overlap check
        // compares a class with the end of the one before it.
        std::stable_sort(byVon.begin(), byVon.end(), [](const StrengthClass* a, const StrengthClass* b) {
            if (a->von.has_value() != b->von.has_value())
                return !a->von.has_value();
            return a->von && *a->von < *b->von;
        });
        // Overlaps and gaps: each class adds at most one fault; a class without bounds is one.
        int faults = 0;
        // Starting at -1 lets a first class begin at 0. After a class from 0 to 20 the next may
        // begin at 21 but not at 20, an overlap, nor at 22, a gap.
        double previousEnd = -1;
        for (const StrengthClass* c : byVon) {
            if (!c->von || !c->bis) {
                ++faults;
                // The previous end is kept, so the class that follows is compared with the last
                // complete one.
                continue;
            }
            if (*c->von <= previousEnd || *c->von > previousEnd + 1)
                ++faults;
            previousEnd = CLng(*c->bis);
        }
        if (faults > 0)
            throw Stop{QStringLiteral("Dans la définition de la classe de force se trouvent des intersections ou des "
                                      "lacunes %1!")
                           .arg(faults)};

        // Participants are counted by the plain result here, whereas the 2003 and 2007 methods go
        // by the weighted one.
        P = int(std::count_if(in.results.begin(), in.results.end(),
                              [](const SectionResult& r) { return positive(r.resultat); }));
        if (!in.durchschnitt)
            throw Stop{QStringLiteral("La section ") + in.section
                       + QStringLiteral(" n'a pas de moyenne de participants: pas de classe de force!")};
        // The stored participant average is made a whole number before the search, so it can fall
        // into classes with whole-number bounds.
        const int average = CLng(*in.durchschnitt);

        const StrengthClass* cls = nullptr;
        for (const StrengthClass* c : byVon) {
            if (c->von && c->bis && *c->von <= average && *c->bis >= average) {
                cls = c;
                break;
            }
        }
        if (!cls)
            throw Stop{QStringLiteral("Pas trouvé de classe de force correspondante!")};
        sk = cls->sk ? CLng(*cls->sk) : 0;
        if (!in.basis)
            throw Stop{QStringLiteral("Dans la définition de la classe de force du document ") + D
                       + QStringLiteral(", la base est vide!")};
        // The gradation divides the difference below, so neither 0 nor an empty value can be used.
        if (!cls->abstufung || *cls->abstufung == 0)
            throw Stop{QStringLiteral("Dans la définition de la classe de force, la gradation de la classe %1 est 0 "
                                      "ou vide!")
                           .arg(sk)};

        // The basis is a percentage of the average, brought to a whole number: average 40 and
        // basis 30 give 12.
        const int base = int(ParseNumber(FormatNumber(average / 100.0 * *in.basis, QStringLiteral("0"))));
        // Participants missing from the average raise the number and extra ones lower it, cut
        // towards 0. With average 40, gradation 3 and base 12, 34 participants give 12 + 2 = 14
        // and 46 give 12 - 2 = 10.
        const int gradation = int(std::trunc((average - P) / *cls->abstufung));
        N = base + gradation;

        // The least number: from the participants table for exactly P participants, else the class's.
        std::optional<double> minimal = cls->minimal;
        if (cls->spez && cls->spezID) {
            const auto table = in.participantTables.find(*cls->spezID);
            // A table without a row for exactly P participants leaves the class's own minimum in
            // force; a row whose minimum is empty replaces it and then counts as 0.
            if (table != in.participantTables.end()) {
                const auto row = table->second.find(P);
                if (row != table->second.end())
                    minimal = row->second;
            }
        }
        anzmin = CLng(minimal.value_or(0));
        N = std::max(N, anzmin);
    }

    // ---- Counted results, sums, average ---------------------------------------------------

    void tail(int method, SectionAverageOutcome& out)
    {
        // M is the number of results that must count and also the divisor below. It may exceed the
        // results at hand: five results with M = 8 are summed and still divided by 8.
        const int M = std::max(N, anzmin);
        SectionFigures& f = out.figures;

        // The results that take part: weapon category of the programme, shooter with an age
        // category, a value. Sport weapons first with sumFlag; then best first.
        std::vector<size_t> walk;
        for (size_t i = 0; i < in.results.size(); ++i) {
            const SectionResult& r = in.results[i];
            // The age category just has to exist here; whether its pflicht is true or false makes
            // no difference.
            if (r.categoryExists && r.zwingend && r.pflicht && r.resultatber)
                walk.push_back(i);
        }
        // Positions are sorted instead of results, so that the caller can trace each counted
        // result back to its rows. Equal results keep their input order, which decides who still
        // falls within M.
        std::stable_sort(walk.begin(), walk.end(), [this](size_t a, size_t b) {
            const SectionResult& x = in.results[a];
            const SectionResult& y = in.results[b];
            if (in.options.sumFlag && *x.zwingend != *y.zwingend)
                return *x.zwingend;
            return *x.resultatber > *y.resultatber;
        });
        for (size_t pos = 0; pos < walk.size(); ++pos) {
            const double v = *in.results[walk[pos]].resultatber;
            if (int(pos) < M) {
                f.sumPflicht += v;
                // The first M positions count in full, and the others go to the sum that is
                // granted in part.
                out.counted.push_back(walk[pos]);
            } else {
                f.sumNoPflicht += v;
            }
        }
        f.sumPflicht = db::pointSum(f.sumPflicht);
        f.sumNoPflicht = db::pointSum(f.sumNoPflicht);

        // Sort text.
        QString sortText;
        if (method == 2 || method == 3) {
            // Methods 2 and 3 sort by participation: 37 participants give "0037".
            sortText = FormatNumber(P, QStringLiteral("0000"));
        } else {
            // The set drops duplicates and descends, so results of 95, 92 and 92 give "00950092".
            // The four-digit padding makes a text comparison follow the numbers.
            std::set<double, std::greater<double>> values;
            for (const SectionResult& r : in.results)
                if (r.categoryExists && r.zwingend && r.resultat)
                    values.insert(*r.resultat);
            for (double v : values) {
                // More values would be cut off below anyway, so the loop ends once the limit is
                // reached.
                if (sortText.size() >= kSortTextLength)
                    break;
                sortText += FormatNumber(v, QStringLiteral("0000"));
            }
        }
        f.sorta = sortText.left(kSortTextLength);

        f.proNoPflicht = in.nopflicht.value_or(0);
        // The counted sum plus the granted percentage of the rest: 900 counted, 200 left over and
        // 10 percent give 920.
        const double W = db::pointSum(f.sumNoPflicht / 100 * f.proNoPflicht + f.sumPflicht);
        const QString divisionByZero = QStringLiteral("Moyenne de section de la section ") + in.section
            + QStringLiteral(" dans le document ") + D + QStringLiteral(": division par zéro, moyenne de section 0!");
        // Returns none after reporting a divisor of 0, so that the branches can tell this case
        // from an average that really is 0.
        auto divide = [&](double x, double y) {
            if (y == 0) {
                messages << divisionByZero;
                return std::optional<double>();
            }
            return std::optional<double>(x / y);
        };

        std::optional<double> sektion; // none: the method has no formula, the field stays 0
        bool zeroDivision = false;
        // This branch comes before the methods, so field shooting with strength classes uses the
        // same formula whatever the method is.
        if (in.fieldShooting && in.options.sKlasse) {
            sektion = divide(W, M);
            zeroDivision = !sektion;
        } else if (method == 1) {
            // Method 1 gives an average as soon as either the required number or the participants
            // reach the minimum; methods 2 and 3 look at the participants alone.
            if (N >= anzmin || P >= anzmin) {
                sektion = divide(W, M);
                zeroDivision = !sektion;
            } else {
                sektion = 0.0;
            }
        } else if (method == 2) {
            if (P < anzmin) {
                sektion = 0.0;
            } else if (f.sumNoPflicht == 0) {
                // Without a remainder its mean is left out, so P = M does not become a division by
                // zero.
                sektion = divide(f.sumPflicht, M);
                zeroDivision = !sektion;
            } else if (M == 0 || P - M == 0) {
                // Two divisors are tested together, so the message appears once even if both are
                // 0.
                messages << divisionByZero;
                zeroDivision = true;
            } else {
                // Here the percentage applies to the mean of the remaining results, not to their
                // sum. With 900 over M = 10, 240 over the 3 others and 10 percent, the average is
                // 90 + 8 = 98.
                sektion = f.sumPflicht / M + f.sumNoPflicht / (P - M) / 100 * f.proNoPflicht;
            }
        } else if (method == 3) {
            if (P < anzmin) {
                sektion = 0.0;
            } else {
                sektion = divide(W, M);
                zeroDivision = !sektion;
            }
        }
        if (zeroDivision)
            sektion = 0.0;
        if (sektion && (method == 2 || method == 3) && !(in.fieldShooting && in.options.sKlasse)) {
            // Rounded to four decimals, then cut to three.
            QString text = FormatNumber(*sektion, QStringLiteral("0.0000"));
            // Removing the last character cuts the fourth decimal: 91.23456 becomes "91.2346" and
            // then 91.234. Rounding comes first, so 91.23996 gives 91.240 and not 91.239.
            text.chop(1);
            sektion = ParseNumber(text);
        }
        f.sektion = sektion.value_or(0.0);
        f.anzschuetzen = P;
        // Stores the required number M, which can be higher than the number of results actually
        // counted.
        f.anzPflicht = M;
        f.anzmin = anzmin;
        f.sk = sk;
    }

    // An empty value and 0 are alike: neither makes a participant.
    static bool positive(const std::optional<double>& v) { return v && *v > 0; }

    static constexpr int kSortTextLength = 250;

    const SectionAverageInput& in;
    const QString D;
    QStringList messages;
    // N is the required number of results, P the number of participants; anzmin is the least
    // number that the rules demand.
    int N = 0;
    int anzmin = 0;
    int P = 0;
    int sk = 0;
};

} // namespace

SectionAverageOutcome computeSectionAverage(const SectionAverageInput& in)
{
    // A fresh object per call, so nothing carries over from one section to the next.
    return Computation(in).run();
}

// ---- Database layer ------------------------------------------------------------------------

void ResetSektionsdurchschnitt(db::Connection& conn, int uebungID)
{
    // Leaves sk and sorta as they are, as well as the marks on the result rows.
    conn.execute(QStringLiteral("UPDATE uebungen SET sektion = 0, anzschuetzen = 0, anzPflicht = 0, sumPflicht = 0,"
                                " anzmin = 0, sumNoPflicht = 0, proNoPflicht = 0 WHERE uebungID = ?"),
                 {uebungID});
}

namespace {

// A statement prepared on its first use and kept for the uses that follow; each use binds anew
// and leaves the statement reset, so that none stays open between uses.
class Kept {
public:
    explicit Kept(QString sql)
        : m_sql(std::move(sql))
    {
    }
    std::vector<db::Row> rows(db::Connection& conn, const db::Params& params)
    {
        // The rows are copied out before the statement is rewound, so the caller may use other
        // statements while it works through them.
        db::Statement& st = bound(conn, params);
        std::vector<db::Row> out;
        while (st.step())
            out.push_back(st.row());
        st.rewind();
        return out;
    }
    std::optional<db::Row> one(db::Connection& conn, const db::Params& params)
    {
        db::Statement& st = bound(conn, params);
        std::optional<db::Row> out;
        if (st.step())
            out = st.row();
        st.rewind();
        return out;
    }
    db::Value value(db::Connection& conn, const db::Params& params)
    {
        db::Statement& st = bound(conn, params);
        // Stays empty when the query finds no row, so callers treat "no row" and "empty field"
        // alike.
        db::Value out;
        if (st.step() && st.columnCount() > 0)
            out = st.column(0);
        st.rewind();
        return out;
    }
    void run(db::Connection& conn, const db::Params& params)
    {
        db::Statement& st = bound(conn, params);
        // Steps to the end, as a statement that changes data takes effect by being stepped.
        while (st.step()) {
        }
        st.rewind();
    }
    db::Statement& bound(db::Connection& conn, const db::Params& params)
    {
        // The statement is prepared for the connection of the first call and stays bound to it; a
        // Kept object must therefore not be shared between connections. Whoever steps the returned
        // statement directly has to rewind it.
        if (!m_st)
            m_st.emplace(conn, m_sql);
        else
            m_st->reset();
        m_st->bindAll(params);
        return *m_st;
    }

private:
    QString m_sql;
    std::optional<db::Statement> m_st;
};

// A result row of an exercise after a run, with its weapon's category and its shooter's age
// category: the read of one section's results and the read of all sections' share them.
QString resultColumns()
{
    // The first placeholder is the programme id, so callers bind it first. The columns are, from
    // 0: row id, result, weighted result, zwingend, category exists, age category, pflicht,
    // shooter. sectionResult relies on this order, and the query around it must supply the aliases
    // ra, g and a.
    return QStringLiteral("ra.rowid, ra.resultat, ra.resultatber,"
                          " (SELECT d.zwingend FROM durch d WHERE d.progID = ? AND d.kategorieID = g.kategorieID"
                          "  ORDER BY d.durchID LIMIT 1),"
                          " EXISTS (SELECT 1 FROM kategorie k WHERE k.KategorieID = g.kategorieID), a.alterID, a.pflicht,"
                          " ra.userID");
}

} // namespace

struct SectionAverageStatements::Statements {
    Kept programme{QStringLiteral("SELECT p.progID, p.description, p.SKID, p.nopflicht FROM programme p"
                                  " INNER JOIN uebungen u ON u.progID = p.progID WHERE u.uebungID = ?")};
    Kept section{QStringLiteral("SELECT description, ligaID, ligaSekID, durchschnitt FROM sektion WHERE sektionID = ?")};
    // The order matters: the first row decides the method, and rules with equal bounds keep this
    // sequence when they are sorted.
    Kept rules{QStringLiteral("SELECT pp.art, sp.bereich, sp.flag, sp.start, sp.ende, sp.anzahl, sp.startschritt,"
                              " sp.schritt, sp.zusatz FROM linkPflicht lp"
                              " INNER JOIN profilPflicht pp ON pp.pflichtid = lp.pflichtid"
                              " INNER JOIN settingPflicht sp ON sp.pflichtid = pp.pflichtid"
                              " WHERE lp.progID = ? AND lp.ligaID = ? ORDER BY lp.linkID, sp.settingID")};
    Kept minimum{QStringLiteral("SELECT m.anzahl FROM minpflicht m INNER JOIN liga l ON l.ligaID = m.ligaID"
                                " WHERE m.progID = ? AND m.ligaID = ? ORDER BY m.minID LIMIT 1")};
    Kept registrations{QStringLiteral("SELECT anzahl FROM meldungen WHERE uebungID = ? AND sektionID = ?"
                                      " ORDER BY meldeID LIMIT 1")};
    Kept strengthProfile{QStringLiteral("SELECT basis FROM skprofil WHERE skprofilID = ?")};
    // Takes the profile id twice; the second test returns no classes when the profile itself no
    // longer exists.
    Kept classes{QStringLiteral("SELECT sk, von, bis, abstufung, minimal, spez, spezID FROM skdef"
                                " WHERE skprofilID = ? AND EXISTS (SELECT 1 FROM skprofil WHERE skprofilID = ?)"
                                " ORDER BY skdefID")};
    Kept participants{QStringLiteral("SELECT teilnehmer, minimal FROM spezdef WHERE spezprofilID = ?"
                                     " AND teilnehmer IS NOT NULL ORDER BY spezdefID")};
    // The placeholders follow the order in which writeFigures passes the values.
    Kept figures{QStringLiteral("UPDATE uebungen SET sektion = ?, anzschuetzen = ?, anzPflicht = ?, sumPflicht = ?,"
                                " anzmin = ?, sumNoPflicht = ?, proNoPflicht = ?, sk = ?, sorta = ? WHERE uebungID = ?")};
    // One section's results: the section's shooters first, then their results, as a section is a
    // small part.
    Kept sectionResults{QStringLiteral("SELECT ") + resultColumns() + QStringLiteral(
        " FROM schuetzen s CROSS JOIN resultat_auswertung ra ON ra.zufall = ? AND ra.userID = s.UserID"
        " LEFT JOIN gewehr g ON g.gewehrID = ra.gewehrID"
        " LEFT JOIN altersstufen a ON a.alterID = s.alterskatid"
        " WHERE s.sektionID = ? AND ra.uebungID = ? ORDER BY ra.rowid")};
    // Every section's results, each with its shooter's section, in the order of the rows: the
    // table in its own order, each result with its shooter.
    Kept allResults{QStringLiteral("SELECT s.sektionID, ") + resultColumns() + QStringLiteral(
        " FROM resultat_auswertung ra CROSS JOIN schuetzen s ON ra.userID = s.UserID"
        " LEFT JOIN gewehr g ON g.gewehrID = ra.gewehrID"
        " LEFT JOIN altersstufen a ON a.alterID = s.alterskatid"
        " WHERE +ra.zufall = ? AND ra.uebungID = ? ORDER BY ra.rowid")};
    Kept mark{QStringLiteral("UPDATE resultat_auswertung SET sektionadd = -1 WHERE rowid = ?")};
};

SectionAverageStatements::SectionAverageStatements()
    : m_statements(std::make_unique<Statements>())
{
}

// Defined here, where Statements is complete, since the unique_ptr needs the full type to delete
// it.
SectionAverageStatements::~SectionAverageStatements() = default;

namespace {

void writeFigures(db::Connection& conn, Kept& figures, int uebungID, const SectionFigures& f)
{
    figures.run(conn, {f.sektion, f.anzschuetzen, f.anzPflicht, f.sumPflicht, f.anzmin, f.sumNoPflicht, f.proNoPflicht,
                       f.sk, f.sorta, uebungID});
}

// A result row as the section's computation takes it, its columns from `from` on as resultColumns() gives them.
SectionResult sectionResult(const db::Row& r, int from)
{
    SectionResult s;
    s.resultat = optDouble(r.at(from + 1));
    s.resultatber = optDouble(r.at(from + 2));
    // Left empty when the weapon has no category in the programme, which is different from false,
    // an ordnance weapon.
    if (!r.at(from + 3).isNull())
        s.zwingend = r.at(from + 3).toBool();
    s.categoryExists = r.at(from + 4).toBool();
    // The age category's id decides whether pflicht is filled at all, so a shooter without an age
    // category can be told apart from one whose category has pflicht false.
    if (!r.at(from + 5).isNull())
        s.pflicht = r.at(from + 6).toBool();
    return s;
}

// The rows of resultat_auswertung (all under the run key once a run is over): they are marked in
// place by their row ids. With allSections, the first section's read reads every section's
// results of the exercise, for the sections that follow in a series.
class StoredResults : public SectionResultSource {
public:
    StoredResults(db::Connection& conn, SectionAverageStatements::Statements& kept, bool allSections)
        : m_conn(conn)
        , m_kept(kept)
        , m_allSections(allSections)
    {
    }
    std::vector<SectionResult> results(int uebungID, int progID, int sektionID) override
    {
        // Forgets the section read before, so that shooters() returns an empty list, not the
        // previous section's, when the new one has no results.
        m_rowids = nullptr;
        m_shooters = nullptr;
        if (!m_allSections) {
            m_own = {};
            for (const db::Row& r : m_kept.sectionResults.rows(m_conn, {progID, RunKeyCurrent, sektionID, uebungID})) {
                m_own.rowids.push_back(r.at(0).toInt());
                m_own.results.push_back(sectionResult(r, 0));
                m_own.shooters.push_back(int(r.at(7).toInt()));
            }
            m_rowids = &m_own.rowids;
            m_shooters = &m_own.shooters;
            return m_own.results;
        }
        // Another exercise or programme leads to a new read. Within the same pair the rows in
        // memory are reused, and changes made to the table since then are not seen.
        if (!m_read || *m_read != std::pair(uebungID, progID))
            readAll(uebungID, progID);
        const auto found = m_bySection.find(sektionID);
        if (found == m_bySection.end())
            return {};
        m_rowids = &found->second.rowids;
        m_shooters = &found->second.shooters;
        return found->second.results;
    }
    std::vector<int> shooters() const override { return m_shooters ? *m_shooters : std::vector<int>(); }
    void mark(const std::vector<size_t>& counted) override
    {
        // The positions refer to the rows of the latest results() call, so that call has to come
        // first and be for the same section.
        for (size_t i : counted)
            m_kept.mark.run(m_conn, {m_rowids->at(i)});
    }

private:
    // Three parallel lists: the same position in each belongs to the same result row.
    struct Section {
        std::vector<qint64> rowids;
        std::vector<SectionResult> results;
        std::vector<int> shooters;
    };

    void readAll(int uebungID, int progID)
    {
        m_bySection.clear();
        // Steps the statement directly instead of collecting rows first, because the stored type
        // of the section column is needed and the rows go straight to their sections.
        db::Statement& st = m_kept.allResults.bound(m_conn, {progID, RunKeyCurrent, uebungID});
        while (st.step()) {
            // A section's read asks for its whole-number id: a shooter whose section is anything
            // else is in none.
            const db::Statement::StoredColumn section = st.stored(0);
            if (section.type != db::Statement::ColumnType::Int)
                continue;
            const db::Row r = st.row();
            Section& s = m_bySection[section.whole];
            s.rowids.push_back(r.at(1).toInt());
            // The section id stands in front of the shared columns, so they begin at 1 and the
            // shooter is found at 8 instead of 7.
            s.results.push_back(sectionResult(r, 1));
            s.shooters.push_back(int(r.at(8).toInt()));
        }
        st.rewind();
        m_read = std::pair(uebungID, progID);
    }

    db::Connection& m_conn;
    SectionAverageStatements::Statements& m_kept;
    const bool m_allSections;
    Section m_own;
    std::unordered_map<qint64, Section> m_bySection;
    std::optional<std::pair<int, int>> m_read; // the exercise and programme read for all sections
    // Both point into m_own or into an entry of m_bySection and hold until the next results()
    // call, which may clear or replace what they refer to.
    const std::vector<qint64>* m_rowids = nullptr;
    const std::vector<int>* m_shooters = nullptr;
};

// A section's participants are its shooters, each once, with the result the individual ranking
// gives him: the sum of the rows it counts for him (those with a weighted result; a row under a
// weapon or category that is gone counts for nothing), and the weapon category of the best of those
// rows, one that takes part in the section's programme before one that does not. A shooter without
// such a row is none. rowsOf: the rows of each participant, in the order of the participants.
std::vector<SectionResult> perShooter(const std::vector<SectionResult>& rows, const std::vector<int>& shooters,
                                      std::vector<std::vector<size_t>>& rowsOf)
{
    const auto takesPart = [](const SectionResult& r) { return r.categoryExists && r.zwingend.has_value(); };
    std::vector<SectionResult> out;
    std::vector<size_t> facts; // the row whose category each participant takes
    std::unordered_map<int, size_t> index;
    for (size_t i = 0; i < rows.size(); ++i) {
        const SectionResult& row = rows[i];
        if (!row.resultatber)
            continue;
        // A new shooter gets the position his entry is about to take in out; facts and rowsOf grow
        // along with it, so one index fits all three.
        const auto [at, added] = index.try_emplace(shooters.at(i), out.size());
        if (added) {
            out.push_back(row);
            facts.push_back(i);
            rowsOf.push_back({i});
            continue;
        }
        SectionResult& sum = out[at->second];
        const SectionResult& best = rows[facts[at->second]];
        // The pair compares participation first and the value second: a row that takes part with
        // 40 beats one that does not with 95. The row's own value is compared, not the running
        // sum, as the sum changes with each row.
        if (std::pair(takesPart(row), *row.resultatber) > std::pair(takesPart(best), *best.resultatber)) {
            facts[at->second] = i;
            sum.zwingend = row.zwingend;
            sum.categoryExists = row.categoryExists;
        }
        // The plain result stays empty if none of the shooter's rows has one; otherwise empty ones
        // count as 0.
        if (row.resultat)
            sum.resultat = sum.resultat.value_or(0.0) + *row.resultat;
        *sum.resultatber += *row.resultatber;
        // Remembers each merged row, so that a counted participant later marks the whole group.
        rowsOf[at->second].push_back(i);
    }
    for (SectionResult& r : out) {
        if (r.resultat)
            r.resultat = db::pointSum(*r.resultat);
        r.resultatber = db::pointSum(*r.resultatber);
    }
    return out;
}

} // namespace

void CreateSektionsdurchschnitt(db::Connection& conn, int auswSektion, Protocol& protocol,
                                const SectionAverageCall& call, SectionResultSource& source)
{
    // For a single section: the statements live as long as this call. A series should pass its own
    // set to the overload below, so that they are prepared once.
    SectionAverageStatements statements;
    CreateSektionsdurchschnitt(conn, auswSektion, protocol, call, source, statements);
}

void CreateSektionsdurchschnitt(db::Connection& conn, int auswSektion, Protocol& protocol,
                                const SectionAverageCall& call, SectionResultSource& source,
                                SectionAverageStatements& statements)
{
    SectionAverageStatements::Statements& kept = statements.statements();
    // Without evaluation, or with a negative section id, the stored figures are cleared and the
    // source is neither read nor marked.
    if (!call.Auswerten || auswSektion < 0) {
        ResetSektionsdurchschnitt(conn, call.uebungID);
        return;
    }

    const auto programme = kept.programme.one(conn, {call.uebungID});
    const auto section = kept.section.one(conn, {auswSektion});

    SectionAverageOutcome outcome;
    std::vector<std::vector<size_t>> rowsOf; // the source's rows of each result computed with
    // A missing programme or section produces a message and default figures, which are written
    // below like a computed outcome.
    if (!programme || !section) {
        outcome.messages << (!programme
                                 ? QStringLiteral("L'exercice %1 n'a pas de programme: pas de moyenne de section!")
                                       .arg(call.uebungID)
                                 : QStringLiteral("La section %1 n'existe pas: pas de moyenne de section!")
                                       .arg(auswSektion));
    } else {
        const int progID = int(programme->at(0).toInt());
        SectionAverageInput in;
        in.programme = programme->at(1).toString();
        in.section = section->at(0).toString();
        in.options = {call.effektiv, call.flagSport, call.sumFlag, call.sKlasse};
        in.fieldShooting = call.fieldShooting;
        in.nopflicht = optDouble(programme->at(3));
        in.durchschnitt = optDouble(section->at(3));
        // Column 2 is the section's secondary league and column 1 its ordinary one; an empty field
        // becomes league 0 in the queries.
        const db::Value league = section->at(call.bSekundaer ? 2 : 1);
        const int L = league.isNullOrEmpty() ? 0 : CLng(league.toDouble());

        // The compulsory-results profile of the programme for the league, and its rules.
        for (const db::Row& r : kept.rules.rows(conn, {progID, L})) {
            // The first rule row settles the method, with an empty one taken as 0. Without rules
            // the method stays unset, and the computation then turns to the strength class.
            if (!in.method)
                in.method = r.at(0).isNullOrEmpty() ? 0 : CLng(r.at(0).toDouble());
            in.rules.push_back({r.at(1).toBool(), r.at(2).toBool(), optDouble(r.at(3)), optDouble(r.at(4)),
                                optDouble(r.at(5)), optDouble(r.at(6)), optDouble(r.at(7)), optDouble(r.at(8))});
        }
        in.minimum = optDouble(kept.minimum.value(conn, {progID, L}));
        in.registrations = optDouble(kept.registrations.value(conn, {call.uebungID, auswSektion}));
        if (!programme->at(2).isNullOrEmpty()) {
            const db::Value skid = programme->at(2);
            const auto profile = kept.strengthProfile.one(conn, {skid});
            // Follows from the programme naming a profile. If that profile does not exist, no
            // classes are read and the computation ends at its check for 99999.
            in.hasStrengthProfile = true;
            if (profile)
                in.basis = optDouble(profile->at(0));
            for (const db::Row& r : kept.classes.rows(conn, {skid, skid})) {
                StrengthClass c{optDouble(r.at(0)), optDouble(r.at(1)), optDouble(r.at(2)), optDouble(r.at(3)),
                                optDouble(r.at(4)), r.at(5).toBool(), std::nullopt};
                if (!r.at(6).isNullOrEmpty())
                    c.spezID = int(r.at(6).toInt());
                in.classes.push_back(c);
            }
            for (const StrengthClass& c : in.classes) {
                // Classes may share a participants table, so one that is already present is not
                // read again.
                if (!c.spez || !c.spezID || in.participantTables.count(*c.spezID))
                    continue;
                auto& table = in.participantTables[*c.spezID];
                // try_emplace keeps the first entry for a number of participants; later duplicates
                // in the query's order are ignored.
                for (const db::Row& r : kept.participants.rows(conn, {*c.spezID}))
                    table.try_emplace(CLng(r.at(0).toDouble()), optDouble(r.at(1)));
            }
        }
        // The rows have to be read before shooters() is called on the next line, because the
        // source answers for its latest read.
        const std::vector<SectionResult> rows = source.results(call.uebungID, progID, auswSektion);
        in.results = perShooter(rows, source.shooters(), rowsOf);
        outcome = computeSectionAverage(in);
    }

    // The figures are written whatever happened, so that a section never shows those of the
    // section before it.
    for (const QString& line : outcome.messages) {
        protocol.addProtocolLine(line);
        // Lets the user interface process its events after each line, so the protocol can be seen
        // growing.
        ui::runEvents();
    }
    std::vector<size_t> counted;
    // Translates participants back into source rows: if a counted participant was merged from rows
    // 3 and 7, both are marked.
    for (size_t i : outcome.counted)
        counted.insert(counted.end(), rowsOf.at(i).begin(), rowsOf.at(i).end());
    source.mark(counted);
    writeFigures(conn, kept.figures, call.uebungID, outcome.figures);
}

void CreateSektionsdurchschnitt(db::Connection& conn, const AuswertungContext& ctx, Protocol& protocol,
                                const SectionAverageCall& call)
{
    // Marks and figures are committed together. Declared first, the transaction is destroyed last,
    // after the statements prepared within it are gone.
    db::Transaction tx(conn);
    SectionAverageStatements statements;
    StoredResults source(conn, statements.statements(), false);
    SectionAverageCall withKind = call;
    // The kind of shooting comes from the context and replaces whatever the caller has set in the
    // call.
    withKind.fieldShooting = ctx.fieldShooting;
    CreateSektionsdurchschnitt(conn, ctx.auswSektion, protocol, withKind, source, statements);
    tx.commit();
}

// The declaration order matters: source is built with a reference to the statements, so these have
// to be constructed before it and destroyed after it. Connection, context and protocol are
// references too and must outlive the series.
struct StoredSectionAverages::State {
    State(db::Connection& conn, const AuswertungContext& ctx, Protocol& protocol)
        : conn(conn)
        , ctx(ctx)
        , protocol(protocol)
        , source(conn, statements.statements(), true)
    {
    }
    db::Connection& conn;
    const AuswertungContext& ctx;
    Protocol& protocol;
    SectionAverageStatements statements;
    StoredResults source;
};

StoredSectionAverages::StoredSectionAverages(db::Connection& conn, const AuswertungContext& ctx, Protocol& protocol)
    : m(std::make_unique<State>(conn, ctx, protocol))
{
}

StoredSectionAverages::~StoredSectionAverages() = default;

void StoredSectionAverages::compute(const SectionAverageCall& call)
{
    SectionAverageCall withKind = call;
    withKind.fieldShooting = m->ctx.fieldShooting;
    // Reuses the rows and statements of the earlier calls. No transaction is opened here, unlike
    // in the overload for a single section, so grouping the writes is left to the caller.
    CreateSektionsdurchschnitt(m->conn, m->ctx.auswSektion, m->protocol, withKind, m->source, m->statements);
}

} // namespace evaluation
