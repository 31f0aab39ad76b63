#pragma once

#include "evaluation/AuswertungContext.h"
#include "evaluation/EvaluationRun.h"
#include "evaluation/EvaluationState.h"
#include "platform/db/Connection.h"
#include "support/TestEnv.h"

#include <QStringList>
#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace enginetest {

// The window side of a run, recorded.
class RecordingHost : public evaluation::RunHost {
public:
    void clearProtocol() override { lines.clear(); }
    void addProtocolLine(const QString& line) override { lines << line; }
    void showEvaluationPage() override { ++pageShown; }
    int profileNodeCount() const override { return nodes; }
    void setHourglass() override { hourglass = true; }

    QStringList lines;
    int nodes = 1;
    int pageShown = 0;
    bool hourglass = false;
};

using Fields = std::vector<std::pair<QString, db::Value>>;

// The template's weapons.
inline constexpr int kFusil = 1;  // category A, factor 1
inline constexpr int kMousq = 2;  // category B
inline constexpr int kFass57 = 3; // category D

// The fields with the extra ones added, an extra field replacing one of the same name.
inline Fields merged(Fields fields, const Fields& extra)
{
    for (const auto& e : extra) {
        auto it = std::find_if(fields.begin(), fields.end(), [&e](const auto& f) { return f.first == e.first; });
        if (it != fields.end())
            it->second = e.second;
        else
            fields.push_back(e);
    }
    return fields;
}

// A fresh database from the empty template, with helpers to add rows.
class EngineTest : public testenv::UiTest {
protected:
    void SetUp() override
    {
        testenv::UiTest::SetUp();
        path = testenv::emptyDatabase();
        conn = std::make_unique<db::Connection>(path);
    }
    void TearDown() override
    {
        conn.reset();
        testenv::UiTest::TearDown();
    }

    // Inserts a row; returns its new id.
    int insert(const QString& table, const Fields& fields)
    {
        QStringList names;
        QStringList marks;
        db::Params params;
        for (const auto& [name, value] : fields) {
            names << name;
            marks << QStringLiteral("?");
            params.push_back(value);
        }
        conn->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')),
                      params);
        return int(conn->lastInsertId());
    }

    // Rows of punkte for one shooter, exercise and passage, one per value.
    void shots(int userID, int uebungID, int subID, int gewehrID, std::initializer_list<double> values,
               const Fields& extra = {})
    {
        for (double v : values) {
            insert(QStringLiteral("punkte"), merged({{QStringLiteral("userID"), userID},
                                                     {QStringLiteral("uebungID"), uebungID},
                                                     {QStringLiteral("subID"), subID},
                                                     {QStringLiteral("gewehrID"), gewehrID},
                                                     {QStringLiteral("punkte"), v}},
                                                    extra));
        }
    }

    // Section averages of the programme by the method 2003 in league 1: one compulsory result from
    // 1 to 10 participants and one more for every 10 above, of either kind of weapon; the weapons
    // of category 1 are those of the programme.
    void oneCompulsoryResult(int progID)
    {
        const int pflicht = insert(QStringLiteral("profilPflicht"), {{"description", "Un"}, {"art", 1}});
        for (int flag : {-1, 0}) {
            insert(QStringLiteral("settingPflicht"), {{"pflichtid", pflicht}, {"bereich", -1}, {"start", 1}, {"ende", 10},
                                                       {"anzahl", 1}, {"flag", flag}});
            insert(QStringLiteral("settingPflicht"), {{"pflichtid", pflicht}, {"bereich", 0}, {"startschritt", 11},
                                                       {"schritt", 10}, {"zusatz", 1}, {"flag", flag}});
        }
        insert(QStringLiteral("linkPflicht"), {{"progID", progID}, {"ligaID", 1}, {"pflichtid", pflicht}});
        insert(QStringLiteral("minpflicht"), {{"progID", progID}, {"ligaID", 1}, {"anzahl", 1}});
        insert(QStringLiteral("durch"), {{"progID", progID}, {"kategorieID", 1}, {"zwingend", -1}});
    }

    // An individual ranking of every shooter, without decimals, drops or filters.
    int profile(const Fields& extra = {})
    {
        return insert(QStringLiteral("auswertung"),
                      merged({{"description", "Profil"}, {"report", 2}, {"schuetzen", "(Tous les tireurs)"},
                              {"streich", 0}, {"pro", 0}, {"stellen", 0}, {"divisor", 0}, {"kat", 0},
                              {"styp", "(Pas défini)"}, {"splatzausw", "(Toutes les places de tir)"}, {"alterID", 0},
                              {"alteridUnd", 0}},
                             extra));
    }

    bool run(int auswID, int reportArgument = 2)
    {
        evaluation::EvaluationRun r(*conn, ctx, host);
        return r.run(auswID, reportArgument, false);
    }

    std::vector<db::Row> rows(const QString& sql, const db::Params& params = {}) { return conn->query(sql, params); }

    QString path;
    std::unique_ptr<db::Connection> conn;
    evaluation::AuswertungContext ctx;
    RecordingHost host;
};

} // namespace enginetest
