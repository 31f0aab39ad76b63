#pragma once

#include "payments/CompetitionEvaluation.h"
#include "payments/PaymentState.h"

#include <QStringList>

#include <functional>

// Stands in for the competition report writers: each runs the function a test gives it, and giving
// one installs the stand-in as gCompetitionReports.
class TestReportWriters : public payments::CompetitionReports {
public:
    using Writer = std::function<void(db::Connection&, evaluation::AuswertungContext&, evaluation::Protocol&, qint64)>;
    void useReport(Writer w)
    {
        m_report = std::move(w);
        payments::gCompetitionReports = this;
    }
    void useSectionReports(Writer w)
    {
        m_sectionReports = std::move(w);
        payments::gCompetitionReports = this;
    }
    void writeReport(db::Connection& conn, evaluation::AuswertungContext& ctx, evaluation::Protocol& protocol,
                     qint64 wettkampfID) override
    {
        m_report(conn, ctx, protocol, wettkampfID);
    }
    void writeSectionReports(db::Connection& conn, evaluation::AuswertungContext& ctx, evaluation::Protocol& protocol,
                             qint64 wettkampfID) override
    {
        m_sectionReports(conn, ctx, protocol, wettkampfID);
    }

private:
    Writer m_report, m_sectionReports;
};

// The window side of a competition run: the protocol's lines (a success line behind "+ "), whether
// the hourglass shows, and how often the reports were reloaded.
class TestCompetitionHost : public payments::CompetitionHost {
public:
    void clearProtocol() override { lines.clear(); }
    void addProtocolLine(const QString& line) override { lines << line; }
    void addSuccessLine(const QString& line) override { lines << QStringLiteral("+ ") + line; }
    void showEvaluationPage() override {}
    int profileNodeCount() const override { return 1; }
    void setHourglass() override { hourglass = true; }
    void restoreCursor() override { hourglass = false; }
    int protocolCount() const override { return int(lines.size()); }
    void reportsChanged() override { ++reloads; }

    QStringList lines;
    bool hourglass = false;
    int reloads = 0;
};
