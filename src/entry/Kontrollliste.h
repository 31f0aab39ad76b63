#pragma once

#include "platform/db/Connection.h"
#include "reportengine/Report.h"

#include <memory>
#include <vector>

namespace entry {

class frmMStandblatt;

// Whether a shooter earned the crown and the card he wished in one exercise (the award rule of
// the award check without the special card). The first check reads the totals and wishes of every
// shooter and exercise with unprinted results in two set-wise reads, so a list of thousands of rows
// asks nothing per row; any other pair is read on its own, on statements prepared once.
class KranzKarteCheck {
public:
    explicit KranzKarteCheck(db::Connection& conn);
    ~KranzKarteCheck();
    struct Result {
        bool kranz = false;
        bool karte = false;
    };
    Result check(qint64 exercise, qint64 shooter);

private:
    struct Known;
    void loadUnprinted();

    db::Connection& m_conn;
    db::Statement m_total;
    db::Statement m_limits;
    db::Statement m_wishes;
    std::unique_ptr<Known> m_known;
};

// The control list as read: one row per shooter and exercise with unprinted results, and the
// result rows it sums (the ones a "Yes" marks).
struct ControlList {
    std::vector<db::Row> rows;
    std::vector<qint64> punktIds;
};

// Reads the list in one read: shooters with age category and section, by name, first name, birth
// date and exercise.
ControlList readControlList(db::Connection& conn);

// The control list layout on those rows: date line and page number on each page, crown and card
// judged row by row through `check` (which must outlive the printing).
std::unique_ptr<reportengine::Report> makeKontrollliste(db::Connection& conn, std::vector<db::Row> rows,
                                                        KranzKarteCheck& check);

// Marks exactly the listed result rows as printed, in one transaction.
void markControlList(db::Connection& conn, const std::vector<qint64>& punktIds);

// "&Liste de contrôle" of the multiple-entry window.
void cmdKontrolle_Click(frmMStandblatt& w);

} // namespace entry
