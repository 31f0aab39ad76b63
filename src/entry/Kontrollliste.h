#pragma once

#include "platform/db/Connection.h"
#include "reportengine/Report.h"

#include <memory>
#include <vector>

namespace entry {

class frmMStandblatt;
struct ControlList;

// Whether a shooter's result with a weapon in one exercise earned the crown and the card, as the
// ranking judges it (his result as the ranking counts it, the limits row and the wishes it takes).
// The results and wishes of every shooter and exercise with unprinted results are read in one pass
// over the result rows (by the first check, or with the control list), so a list of thousands of
// rows asks nothing per row; any other pair is read on its own.
class KranzKarteCheck {
public:
    explicit KranzKarteCheck(db::Connection& conn);
    // The check on what readControlList read with the list, in the same snapshot.
    KranzKarteCheck(db::Connection& conn, const ControlList& list);
    ~KranzKarteCheck();
    struct Result {
        bool kranz = false;
        bool karte = false;
    };
    // Neither where he has no result with the weapon there.
    Result check(qint64 exercise, qint64 shooter, qint64 weapon);

    // What the pass found of the shooters with unprinted results.
    struct Known;

private:
    db::Connection& m_conn;
    std::shared_ptr<Known> m_known;
    size_t m_next = 0; // the list's row the check expects next
};

// The control list as read: one row per shooter, exercise and weapon with unprinted results (the
// weapon named, in "gewehr.description", where he has results with several weapons there), the
// result rows it sums (the ones a "Yes" marks), and what its crown and card check needs.
struct ControlList {
    std::vector<db::Row> rows;
    std::vector<qint64> punktIds;
    std::shared_ptr<KranzKarteCheck::Known> known;
};

// Reads the list in one snapshot: shooters with age category and section, by name, first name,
// birth date and exercise; the result rows are read in one pass, which also gives the crown and
// card check what it needs.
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
