/*
 * Fills the section list and turns the choices of a batch dialog into a ShooterFilter.
 */
#include "printing/ShooterFilterControls.h"

#include "platform/db/Connection.h"

#include <QCheckBox>
#include <QComboBox>

namespace printing {

void fillSectionChoice(db::Connection* conn, QComboBox& sektion)
{
    sektion.addItem(QStringLiteral("(Toutes les sections)"), 0);
    if (conn)
        for (const db::Row& r : conn->query(
                 QStringLiteral("SELECT sektionID, description FROM sektion ORDER BY description COLLATE VANTREL_SORT")))
            sektion.addItem(r.value(u"description").toString(), r.value(u"sektionID").toInt());
    sektion.setCurrentIndex(0);
}

ShooterFilter shooterFilterOf(const QComboBox& sektion, const QComboBox& typ, const QCheckBox& jung,
                              const QCheckBox& lizenz)
{
    ShooterFilter f;
    f.single = false;
    // Index 0 is the entry without a condition and -1 means nothing chosen, so both give section
    // 0.
    f.sektionId = sektion.currentIndex() > 0 ? sektion.currentData().toInt() : 0;
    // The type is taken by its visible text, so changing a caption in the list changes the filter.
    f.typ = typ.currentIndex() > 0 ? typ.currentText() : QString();
    f.jung = jung.isChecked();
    f.lizenz = lizenz.isChecked();
    return f;
}

} // namespace printing
