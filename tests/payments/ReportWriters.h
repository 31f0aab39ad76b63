#pragma once

#include "payments/PaymentState.h"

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
