#include "reports/WriteStatistik.h"

#include "evaluation/EvaluationState.h"
#include "platform/ui/UiServices.h"
#include "reports/ReportFormat.h"

#include <map>
#include <unordered_map>

namespace reports {

namespace {

// A result row of the scope's exercises as the distinction sections count it.
struct ResultLine {
    int uebungID = 0;
    int gewehrID = 0;
    std::optional<int> kategorieID; // the category of its weapon, when shooter, weapon and category exist
    std::optional<double> resultatber;
    bool flag[3] = {false, false, false}; // kranz, karte, akarte
};

// A limit row of a programme: weapon category, the three limits, the age category's short name.
struct LimitLine {
    int kategorieID = 0;
    std::optional<double> limit[3];
    QString kurz;
};

std::optional<double> optDouble(const db::Value& v)
{
    if (v.isNullOrEmpty())
        return std::nullopt;
    return v.toDouble();
}

// Binds the scope's exercises: "uebungID IN (SELECT ...)" on the profile.
const QString kInProfile = QStringLiteral("IN (SELECT uebungID FROM subauswertung WHERE auswID = ?)");

std::vector<ResultLine> loadResults(db::Connection& conn, const StatisticsScope& scope)
{
    std::vector<ResultLine> out;
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT ra.uebungID, ra.gewehrID, k.KategorieID, ra.resultatber, ra.kranz, ra.karte,"
                            " ra.akarte FROM resultat_auswertung ra"
                            " LEFT JOIN schuetzen s ON s.UserID = ra.userID"
                            " LEFT JOIN gewehr g ON g.gewehrID = ra.gewehrID"
                            " LEFT JOIN kategorie k ON k.KategorieID = g.kategorieID AND s.UserID IS NOT NULL"
                            " WHERE ra.uebungID ")
                 + kInProfile,
             {scope.auswID})) {
        ResultLine l;
        l.uebungID = int(r.at(0).toInt());
        l.gewehrID = int(r.at(1).toInt());
        if (!r.at(2).isNull())
            l.kategorieID = int(r.at(2).toInt());
        l.resultatber = optDouble(r.at(3));
        for (int f = 0; f < 3; ++f)
            l.flag[f] = IsTrue(r.at(4 + f));
        out.push_back(l);
    }
    return out;
}

bool counted(const ResultLine& l)
{
    return l.resultatber && *l.resultatber > 0;
}

struct Member {
    QString heading;
    QString quotaLabel;
    int flag; // index into ResultLine::flag and LimitLine::limit
};

void spacer(ReportFile& file)
{
    file.lines({QStringLiteral("<tr>"), QStringLiteral("<td colspan=\"9\">&nbsp;</td>"), QStringLiteral("</tr>")});
}

void writeMember(ReportFile& file, db::Connection& conn, const StatisticsScope& scope, const Member& m,
                 const std::vector<ResultLine>& results)
{
    qint64 headline = 0;
    for (const ResultLine& l : results)
        headline += l.flag[m.flag] ? 1 : 0;
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td colspan=\"8\" class=\"NormalFett\" nowrap>") + m.heading + QStringLiteral("</td>"),
        QStringLiteral("<td>"),
        QStringLiteral("<div align=\"right\" class=\"NormalFett\">") + QString::number(headline) + QStringLiteral("</div>"),
        QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
    });
    spacer(file);

    std::map<int, std::vector<LimitLine>> limitsByProgramme;
    for (const StatisticsExercise& e : scope.exercises) {
        qint64 n = 0, k = 0;
        for (const ResultLine& l : results)
            if (l.uebungID == e.uebungID && counted(l)) {
                ++n;
                k += l.flag[m.flag] ? 1 : 0;
            }
        file.lines({
            QStringLiteral("<tr>"),
            QStringLiteral("<td colspan=\"9\">"),
            QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"),
            QStringLiteral("<tr>"),
            QStringLiteral("<td bgcolor=\"#EFEDED\" class=\"NormalFett\" colspan=\"9\">") + Html(e.description)
                + QLatin1Char(' ') + DateText(e.datum) + m.quotaLabel + QLatin1Char('(') + quotaText(k, n)
                + QStringLiteral("%)</td>"),
            QStringLiteral("</tr>"),
        });

        auto found = limitsByProgramme.find(e.progID);
        if (found == limitsByProgramme.end()) {
            std::vector<LimitLine> limits;
            for (const db::Row& r : conn.query(
                     QStringLiteral("SELECT k.kategorieID, k.kranz, k.karte, k.akarte, a.kurz FROM kranz k"
                                    " INNER JOIN altersstufen a ON a.alterID = k.alterID WHERE k.progID = ?"
                                    " ORDER BY a.kurz, a.alterID, k.kranzID"),
                     {e.progID}))
                limits.push_back({int(r.at(0).toInt()),
                                  {optDouble(r.at(1)), optDouble(r.at(2)), optDouble(r.at(3))},
                                  r.at(4).toString()});
            found = limitsByProgramme.emplace(e.progID, std::move(limits)).first;
        }

        // The weapon categories of the exercise's rows, by the category text.
        for (const db::Row& c : conn.query(
                 QStringLiteral("SELECT DISTINCT ra.kategorie, k.KategorieID FROM resultat_auswertung ra"
                                " INNER JOIN kategorie k ON k.kategorie = ra.kategorie WHERE ra.uebungID = ?"
                                " ORDER BY ra.kategorie, k.KategorieID"),
                 {e.uebungID})) {
            const QString text = c.at(0).toString();
            const int kategorieID = int(c.at(1).toInt());

            // The distinct limits, highest first, with the age categories that have each.
            std::vector<std::optional<double>> limits;
            std::map<double, QStringList, std::greater<>> ages;
            for (const LimitLine& l : found->second)
                if (l.kategorieID == kategorieID && l.limit[m.flag])
                    ages[*l.limit[m.flag]] << Html(l.kurz);
            for (const auto& [limit, kurz] : ages)
                limits.push_back(limit);
            if (!limits.empty()) {
                QStringList weapons;
                for (const db::Row& g : conn.query(
                         QStringLiteral("SELECT g.gewehrID, g.description FROM gewehr g INNER JOIN kategorie k"
                                        " ON k.KategorieID = g.kategorieID WHERE k.kategorie = ?"
                                        " ORDER BY g.description, g.gewehrID"),
                         {text})) {
                    const int gewehrID = int(g.at(0).toInt());
                    qint64 nw = 0, kw = 0;
                    for (const ResultLine& l : results)
                        if (l.uebungID == e.uebungID && l.kategorieID == kategorieID && l.gewehrID == gewehrID
                            && counted(l)) {
                            ++nw;
                            kw += l.flag[m.flag] ? 1 : 0;
                        }
                    weapons << Html(g.at(1).toString()) + QStringLiteral(" (") + quotaText(kw, nw) + QStringLiteral("%)");
                }
                qint64 nc = 0, kc = 0;
                std::vector<qint64> bands(limits.size(), 0);
                for (const ResultLine& l : results) {
                    if (l.uebungID != e.uebungID || l.kategorieID != kategorieID)
                        continue;
                    if (counted(l)) {
                        ++nc;
                        kc += l.flag[m.flag] ? 1 : 0;
                    }
                    if (l.flag[m.flag] && l.resultatber) {
                        const int band = bandOf(*l.resultatber, limits);
                        if (band >= 0)
                            ++bands[size_t(band)];
                    }
                }
                qint64 total = 0;
                for (size_t i = 0; i < limits.size(); ++i) {
                    const double limit = *limits[i];
                    total += bands[i];
                    file.lines({
                        QStringLiteral("<tr class=\"Normal\">"),
                        i == 0 ? QStringLiteral("<td width=\"350\">Catégorie ") + Html(text) + QStringLiteral(" (")
                                     + quotaText(kc, nc) + QStringLiteral("%), ") + weapons.join(QStringLiteral(", "))
                                     + QStringLiteral("</td>")
                               : QStringLiteral("<td width=\"350\"></td>"),
                        QStringLiteral("<td width=\"20\">mit</td>"),
                        QStringLiteral("<td width=\"30\"><div align=\"right\">") + NumberText(limit)
                            + QStringLiteral("</div></td>"),
                        QStringLiteral("<td width=\"30\"><div align=\"center\">-</div></td>"),
                        QStringLiteral("<td width=\"50\"><div align=\"left\">")
                            + (i == 0 ? QString() : NumberText(*limits[i - 1] - 1)) + QStringLiteral("</div></td>"),
                        QStringLiteral("<td width=\"50\">Points</td>"),
                        QStringLiteral("<td width=\"50\">(") + ages[limit].join(u'/') + QStringLiteral(")</td>"),
                        QStringLiteral("<td width=\"50\"><div align=\"right\">") + QString::number(bands[i])
                            + QStringLiteral("</div></td>"),
                        i + 1 == limits.size() ? QStringLiteral("<td width=\"50\"><div align=\"right\">")
                                                     + QString::number(total) + QStringLiteral("</div></td>")
                                               : QStringLiteral("<td width=\"50\">&nbsp;</td>"),
                        QStringLiteral("</tr>"),
                    });
                }
            }
            file.lines({QStringLiteral("<tr>"), QStringLiteral("<td colspan=\"9\"><hr size=\"1\"></td>"),
                        QStringLiteral("</tr>")});
        }
    }
}

// The participation of one exercise or section: counts per age category (in the tally's order)
// and the women.
struct AgeTally {
    std::vector<int> alterIDs;
    QStringList kurz;
};

QString ageText(const AgeTally& tally, const std::vector<qint64>& counts, qint64 women, const StatisticsTexts& texts)
{
    QString out;
    for (size_t i = 0; i < tally.alterIDs.size(); ++i)
        out += Html(tally.kurz[qsizetype(i)]) + QLatin1Char('=') + QString::number(counts[i]) + QLatin1Char(' ');
    return out + texts.women + QString::number(women);
}

const QString kRule5[] = {QStringLiteral("<tr>"), QStringLiteral("<td colspan=\"5\">"), QStringLiteral("<hr size=\"1\">"),
                          QStringLiteral("</td>"), QStringLiteral("</tr>")};

// One cartridge list: rows per ammunition and its total row; returns the total.
double cartridges(ReportFile& file, db::Connection& conn, const QString& sql, const QString& totalText)
{
    double total = 0;
    for (const db::Row& r : conn.query(sql)) {
        const double sum = r.at(2).isNull() ? 0 : r.at(2).toDouble();
        total += sum;
        file.lines({
            QStringLiteral("<tr>"),
            QStringLiteral("<td class=\"Normal\" width=\"250\">") + Html(r.at(0).toString()) + QLatin1Char(' ')
                + Html(Stored(r.at(1))) + QStringLiteral(" mm</td>"),
            QStringLiteral("<td width=\"50\" class=\"Normal\"><div align=\"right\">") + NumberText(sum)
                + QStringLiteral("</div></td>"),
            QStringLiteral("</tr>"),
        });
    }
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td valign=\"top\" width=\"250\" class=\"Normal\">") + totalText + QStringLiteral("</td>"),
        QStringLiteral("<td width=\"50\"><div align=\"right\" class=\"NormalFett\">") + NumberText(total)
            + QStringLiteral("</div></td>"),
        QStringLiteral("</tr>"),
    });
    return total;
}

} // namespace

QString quotaText(qint64 k, qint64 n)
{
    return Fmt(db::Value(100.0 / double(n == 0 ? 1 : n) * double(k)), QStringLiteral("0.00"));
}

int bandOf(double result, const std::vector<std::optional<double>>& limits)
{
    std::optional<double> upper;
    for (size_t i = 0; i < limits.size(); ++i) {
        if (!limits[i])
            continue;
        if (*limits[i] <= result && (!upper || result < *upper))
            return int(i);
        upper = limits[i];
    }
    return -1;
}

qint64 groupCount(db::Connection& conn, const StatisticsScope& scope)
{
    if (scope.report == 0)
        return conn
            .scalar(QStringLiteral("SELECT Count(*) FROM gruppen g INNER JOIN feld f ON f.feldID = g.feldid"
                                   " WHERE g.resultatgrp > 0 AND f.uebungid ")
                        + kInProfile,
                    {scope.auswID})
            .toInt();
    if (scope.report == 4)
        return conn.scalar(QStringLiteral("SELECT Count(DISTINCT gruppenname) FROM gruppen_ausgewertet")).toInt();
    return 0;
}

StatisticsScope statisticsScope(db::Connection& conn, const evaluation::AuswertungContext& ctx)
{
    StatisticsScope s;
    s.auswID = currentAuswID;
    s.report = ctx.auswReport;
    s.fieldShooting = ctx.fieldShooting;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT u.uebungID, u.description, u.Datum, u.progID FROM uebungen u"
                                                      " WHERE u.uebungID ")
                                           + kInProfile + QStringLiteral(" ORDER BY u.description, u.uebungID"),
                                       {s.auswID}))
        s.exercises.push_back({int(r.at(0).toInt()), r.at(1).toString(), r.at(2), int(r.at(3).toInt())});
    return s;
}

void writeDistinctions(ReportFile& file, db::Connection& conn, const StatisticsScope& scope)
{
    const std::vector<ResultLine> results = loadResults(conn, scope);
    std::vector<Member> members = {{scope.texts.crowns, scope.texts.crownQuota, 0},
                                   {scope.texts.cards, scope.texts.cardQuota, 1}};
    if (!scope.fieldShooting)
        members.push_back({scope.texts.specialCards, scope.texts.cardQuota, 2});
    for (const Member& m : members) {
        writeMember(file, conn, scope, m, results);
        spacer(file);
    }
}

void writeParticipation(ReportFile& file, db::Connection& conn, const StatisticsScope& scope)
{
    const StatisticsTexts& t = scope.texts;
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td colspan=\"9\">"),
        QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td width=\"250\" class=\"NormalFett\">") + t.statistics + QStringLiteral("</td>"),
        QStringLiteral("<td width=\"50\"><div align=\"right\"></div></td>"),
        QStringLiteral("<td width=\"80\">&nbsp;</td>"),
        QStringLiteral("<td colspan=\"2\">&nbsp;</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr class=\"Normal\">"),
        QStringLiteral("<td width=\"250\">&nbsp;</td>"),
        QStringLiteral("<td width=\"50\">&nbsp;</td>"),
        QStringLiteral("<td width=\"80\">&nbsp;</td>"),
        QStringLiteral("<td colspan=\"2\">&nbsp;</td>"),
        QStringLiteral("</tr>"),
    });

    AgeTally tally;
    std::unordered_map<int, size_t> ageIndex;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT alterID, kurz FROM altersstufen ORDER BY alterID"))) {
        ageIndex.emplace(int(r.at(0).toInt()), tally.alterIDs.size());
        tally.alterIDs.push_back(int(r.at(0).toInt()));
        tally.kurz << r.at(1).toString();
    }
    std::unordered_map<int, QString> sectionNames;
    std::vector<int> sectionOrder;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT sektionID, description FROM sektion"
                                                      " ORDER BY description, sektionID"))) {
        sectionNames.emplace(int(r.at(0).toInt()), r.at(1).toString());
        sectionOrder.push_back(int(r.at(0).toInt()));
    }

    // The participant rows: results above 0, with the shooter's age category, sex and section.
    struct Participant {
        int uebungID;
        std::optional<size_t> age; // index into the tally
        bool woman;
        std::optional<int> sektionID;
    };
    std::vector<Participant> participants;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT ra.uebungID, s.UserID, s.alterskatid, s.frau, s.sektionID"
                                                      " FROM resultat_auswertung ra LEFT JOIN schuetzen s"
                                                      " ON s.UserID = ra.userID WHERE ra.resultat > 0 AND ra.uebungID ")
                                           + kInProfile,
                                       {scope.auswID})) {
        Participant p{int(r.at(0).toInt()), std::nullopt, false, std::nullopt};
        if (!r.at(1).isNull()) {
            if (!r.at(2).isNullOrEmpty())
                if (const auto a = ageIndex.find(int(r.at(2).toInt())); a != ageIndex.end())
                    p.age = a->second;
            p.woman = IsTrue(r.at(3));
            if (!r.at(4).isNullOrEmpty())
                p.sektionID = int(r.at(4).toInt());
        }
        participants.push_back(p);
    }

    const size_t ages = tally.alterIDs.size();
    std::vector<qint64> totals(ages, 0);
    qint64 allParticipants = 0, allWomen = 0;
    for (const StatisticsExercise& e : scope.exercises) {
        std::vector<qint64> counts(ages, 0);
        qint64 count = 0, women = 0;
        std::map<int, std::pair<std::vector<qint64>, qint64>> sections; // ages and women by section
        for (const Participant& p : participants) {
            if (p.uebungID != e.uebungID)
                continue;
            ++count;
            if (p.age)
                ++counts[*p.age];
            women += p.woman ? 1 : 0;
            if (p.sektionID && sectionNames.count(*p.sektionID)) {
                auto& s = sections[*p.sektionID];
                s.first.resize(ages, 0);
                if (p.age)
                    ++s.first[*p.age];
                s.second += p.woman ? 1 : 0;
            }
        }
        allParticipants += count;
        allWomen += women;
        for (size_t i = 0; i < ages; ++i)
            totals[i] += counts[i];
        file.lines({
            QStringLiteral("<tr class=\"Normal\">"),
            QStringLiteral("<td width=\"250\">") + Html(e.description) + QStringLiteral(" (") + DateText(e.datum)
                + QStringLiteral(")</td>"),
            QStringLiteral("<td width=\"50\"><div align=\"right\">") + QString::number(count)
                + QStringLiteral("</div></td>"),
            QStringLiteral("<td width=\"80\"><div align=\"center\"></div></td>"),
            QStringLiteral("<td colspan=\"2\"><div align=\"left\">") + ageText(tally, counts, women, t)
                + QStringLiteral("</div></td>"),
            QStringLiteral("</tr>"),
        });
        for (const QString& l : kRule5)
            file.line(l);
        for (int sektionID : sectionOrder) {
            const auto s = sections.find(sektionID);
            if (s == sections.end())
                continue;
            qint64 sum = 0;
            for (qint64 c : s->second.first)
                sum += c;
            file.lines({
                QStringLiteral("<tr class=\"kursivNormal\">"),
                QStringLiteral("<td width=\"250\">") + Html(sectionNames[sektionID]) + QStringLiteral("</td>"),
                QStringLiteral("<td width=\"50\"><div align=\"right\">") + QString::number(sum)
                    + QStringLiteral("</div></td>"),
                QStringLiteral("<td width=\"80\"><div align=\"center\"></div></td>"),
                QStringLiteral("<td colspan=\"2\"><div align=\"left\">") + ageText(tally, s->second.first, s->second.second, t)
                    + QStringLiteral("</div></td>"),
                QStringLiteral("</tr>"),
            });
        }
        for (const QString& l : kRule5)
            file.line(l);
    }

    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td width=\"250\" class=\"Normal\">") + t.shooters + QStringLiteral("</td>"),
        QStringLiteral("<td width=\"50\"><div align=\"right\" class=\"NormalFett\">") + QString::number(allParticipants)
            + QStringLiteral("</div></td>"),
        QStringLiteral("<td width=\"80\">&nbsp;</td><td colspan=\"2\"><div align=\"left\" class=\"NormalFett\">")
            + ageText(tally, totals, allWomen, t) + QStringLiteral("</div></td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("</table>"),
        QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr><td colspan=\"9\">&nbsp;</td></tr>"),
    });

    // Weapons and cartridges over every participant row of the work table.
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td colspan=\"9\">"),
        QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td valign=\"top\">"),
        QStringLiteral("<table width=\"300\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"),
    });
    qint64 weaponTotal = 0;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT g.description, Count(*) FROM resultat_auswertung ra"
                                                      " INNER JOIN gewehr g ON g.gewehrID = ra.gewehrID"
                                                      " WHERE ra.resultat > 0 GROUP BY g.description"
                                                      " ORDER BY g.description"))) {
        weaponTotal += r.at(1).toInt();
        file.lines({
            QStringLiteral("<tr>"),
            QStringLiteral("<td class=\"Normal\" width=\"250\">") + Html(r.at(0).toString()) + QStringLiteral("</td>"),
            QStringLiteral("<td class=\"Normal\" width=\"50\"><div align=\"right\">") + QString::number(r.at(1).toInt())
                + QStringLiteral("</div></td>"),
            QStringLiteral("</tr>"),
        });
    }
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td class=\"Normal\" width=\"250\">") + t.shooters + QStringLiteral("</td>"),
        QStringLiteral("<td class=\"NormalFett\" width=\"50\"><div align=\"right\">") + QString::number(weaponTotal)
            + QStringLiteral("</div></td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("</table>"),
        QStringLiteral("</td>"),
        QStringLiteral("<td width=\"80\">&nbsp;</td>"),
        QStringLiteral("<td valign=\"top\">"),
        QStringLiteral("<table width=\"300\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"),
    });
    const QString ammunition = QStringLiteral(
        " FROM resultat_auswertung ra INNER JOIN gewehr g ON g.gewehrID = ra.gewehrID"
        " INNER JOIN munition m ON m.munID = g.munID INNER JOIN uebungen u ON u.uebungID = ra.uebungID");
    const double programmeTotal = cartridges(
        file, conn,
        QStringLiteral("SELECT m.description, m.kaliber, Sum(CASE WHEN sp.res <> 0 THEN IfNull(sp.resschuesse, 0)"
                       " ELSE IfNull(sp.schuesse, 0) END)")
            + ammunition
            + QStringLiteral(" INNER JOIN subprogramme sp ON sp.progID = u.progID WHERE ra.resultat > 0"
                             " GROUP BY m.description, m.kaliber ORDER BY m.description, m.kaliber"),
        t.programmeCartridges);
    const double trialTotal = cartridges(
        file, conn,
        QStringLiteral("SELECT m.description, m.kaliber, Sum(IfNull(p.probe, 0))") + ammunition
            + QStringLiteral(" INNER JOIN programme p ON p.progID = u.progID WHERE ra.resultat > 0"
                             " GROUP BY m.description, m.kaliber ORDER BY m.description, m.kaliber"),
        t.trialCartridges);
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td valign=\"top\" width=\"250\" class=\"NormalFett\">") + t.allCartridges + QStringLiteral("</td>"),
        QStringLiteral("<td width=\"50\"><div align=\"right\" class=\"NormalFett\">") + NumberText(programmeTotal + trialTotal)
            + QStringLiteral("</div></td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("</table>"),
        QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
    });

    if (scope.report == 0 || scope.report == 4)
        file.lines({
            QStringLiteral("<tr>"),
            QStringLiteral("<td valign=\"top\">"),
            QStringLiteral("<table width=\"300\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"),
            QStringLiteral("<tr>"),
            QStringLiteral("<td width=\"250\">&nbsp;</td>"),
            QStringLiteral("<td width=\"50\">&nbsp;</td>"),
            QStringLiteral("</tr>"),
            QStringLiteral("<tr>"),
            QStringLiteral("<td width=\"250\" class=\"Normal\">") + t.groups + QStringLiteral("</td>"),
            QStringLiteral("<td width=\"50\"><div align=\"right\" class=\"Normal\">")
                + QString::number(groupCount(conn, scope)) + QStringLiteral("</div></td>"),
            QStringLiteral("</tr>"),
            QStringLiteral("</table>"),
            QStringLiteral("</td>"),
            QStringLiteral("<td width=\"80\">&nbsp;</td>"),
            QStringLiteral("<td>&nbsp;</td>"),
            QStringLiteral("</tr>"),
        });
    file.lines({QStringLiteral("</table>"), QStringLiteral("</td>"), QStringLiteral("</tr>")});
}

bool WriteStatistik(db::Connection& conn, const evaluation::AuswertungContext& ctx)
{
    if (conn.scalar(QStringLiteral("SELECT Count(*) FROM resultat_auswertung")).toInt() == 0) {
        ui::Ui().msgBox(QStringLiteral("Pas de résultats disponibles!"), ui::Icon::Information, ui::Buttons::OK,
                        ui::Answer::None, ui::kAppTitle);
        return false;
    }
    const ReportLogo logo = GetReportLogo();
    const StatisticsScope scope = statisticsScope(conn, ctx);
    ReportFile file = OpenReportFile(ctx.auswDescription);

    QString section = scope.texts.allSections;
    if (const auto s = conn.queryOne(QStringLiteral("SELECT description FROM sektion WHERE sektionID = ?"),
                                     {ctx.auswSektion}))
        section = s->at(0).toString();
    WriteReportHead(file, standardClasses() << styles::kursivNormal);
    // The heading cell spans two lines of the file.
    Write680Header(file, logo,
                   QStringLiteral("<td class=\"Normal10\" valign=\"bottom\" align=\"right\"><br> ")
                       + Html(ctx.auswDescription) + QStringLiteral(" &nbsp;&nbsp;&nbsp;<br>\r\nSection(s): ")
                       + Html(section) + QStringLiteral(" &nbsp;&nbsp;&nbsp;</td>"));
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td>"),
        QStringLiteral("<table width=\"680\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" bordercolorlight=\"#FFFFFF\">"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td colspan=\"11\" class=\"Normal10\">") + Html(ctx.auswDescription) + QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td colspan=\"9\">"),
        QStringLiteral("<hr size=\"1\">"),
        QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td colspan=\"9\">&nbsp;</td>"),
        QStringLiteral("</tr>"),
    });
    writeDistinctions(file, conn, scope);
    writeParticipation(file, conn, scope);
    file.line(QStringLiteral("</table>"));
    FinishReport(file);
    return true;
}

} // namespace reports
