/*
 * Shows two modal property windows that only read the database: one for a programme and one for an
 * exercise. The constructors build widgets and connect signals without any query, so Form_Load
 * must follow before the window is shown. Each Form_Load fills its combo box with signals blocked,
 * then selects the first entry with signals on, and that change runs the handler which fills the
 * list. Later choices by the user take the same path through the handler.
 */
#include "records/PropertyWindows.h"

#include "app/AppState.h"
#include "app/Numbers.h"
#include "forms/RecordEditor.h"
#include "mainwindow/ListRows.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/frmmirel.h"
#include "services/ExerciseTools.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kPropertyCaption = QStringLiteral("Caractéristiques");
const QString kAllYearsEntry = QStringLiteral("(Toutes les années)");
const QString kYearEntry = QStringLiteral("Année des tireurs ");

// CustomizeWindowHint switches off the default title-bar buttons, so that only the hints named
// here, title and close button, apply.
void fixedPropertyDialog(QDialog& d)
{
    d.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                     | Qt::CustomizeWindowHint);
    d.setWindowTitle(kPropertyCaption);
}

// The pattern allows up to ten decimals, so fractional points or shots are not rounded to whole
// numbers.
QString number(double n)
{
    return FormatNumber(n, QStringLiteral("0.##########"));
}

// Drops the time of day and turns a null into an empty text, so 9 March 2004 becomes "09.03.2004"
// and an undated row still gets its line.
QString date(const db::Value& v)
{
    return v.isNull() ? QString() : v.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
}

// Puts the caption in the given column and the value label in the next one, so each figure takes
// two columns. That is why callers place figures side by side at columns 0 and 2. The returned
// label starts empty and is filled by the caller; the grid's widget owns it.
QLabel* figureOf(QGridLayout* grid, int row, int column, const QString& caption, const QString& name)
{
    grid->addWidget(new QLabel(caption), row, column);
    auto* label = new QLabel;
    label->setObjectName(name);
    grid->addWidget(label, row, column + 1);
    return label;
}

} // namespace

// ---- frmPropProgramm -----------------------------------------------------------------------------

frmPropProgramm::frmPropProgramm(qint64 progID, QWidget* parent)
    : QDialog(parent)
    , m_progID(progID)
{
    setObjectName(QStringLiteral("frmPropProgramm"));
    fixedPropertyDialog(*this);
    auto* outer = new QVBoxLayout(this);
    // The layout holds the window at its size hint, so the user cannot resize it, and it follows
    // the content if a longer text needs more room.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    cboJahr = new QComboBox;
    cboJahr->setObjectName(QStringLiteral("cboJahr"));
    outer->addWidget(cboJahr);

    auto* figures = new QGroupBox(QStringLiteral("Caractéristiques document"));
    auto* grid = new QGridLayout(figures);
    lblanzahlRes = figureOf(grid, 0, 0, QStringLiteral("Nombre de profils de résultate:"), QStringLiteral("lblanzahlRes"));
    lblSchussres = figureOf(grid, 0, 2, QStringLiteral("Nombre de coups:"), QStringLiteral("lblSchussres"));
    lblAnzahlDetail = figureOf(grid, 1, 0, QStringLiteral("Nombre de profils de détail:"), QStringLiteral("lblAnzahlDetail"));
    lblSchuss = figureOf(grid, 1, 2, QStringLiteral("Nombre de coups:"), QStringLiteral("lblSchuss"));
    lblgesamt = figureOf(grid, 2, 0, QStringLiteral("Nombre total de points:"), QStringLiteral("lblgesamt"));
    lblTotalSchuss = figureOf(grid, 2, 2, QStringLiteral("Total des coups:"), QStringLiteral("lblTotalSchuss"));
    lbltyp = figureOf(grid, 3, 0, QStringLiteral("Type de feuille de stand:"), QStringLiteral("lbltyp"));
    outer->addWidget(figures);

    auto* used = new QGroupBox(QStringLiteral("Utilisé sur programme de tir"));
    auto* usedLayout = new QVBoxLayout(used);
    listProp = new QListWidget;
    listProp->setObjectName(QStringLiteral("listProp"));
    usedLayout->addWidget(listProp);
    outer->addWidget(used);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Command1 = new QPushButton(QStringLiteral("&Exit"));
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    buttons->addWidget(Command1);
    outer->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, mainwindow::guarded([this] { Command1_Click(); }));
    // This signal also fires when code changes the index, which Form_Load relies on. It does not
    // fire when the current entry is chosen again.
    connect(cboJahr, &QComboBox::currentIndexChanged, this, mainwindow::guarded([this] { cboJahr_Click(); }));
}

void frmPropProgramm::Form_Load()
{
    db::Connection& c = *gConnection;
    // All figures come from one reading of the programme's passages, so they agree with each
    // other. Passage counts are shown as plain integers, while shots and points go through
    // number() because they may hold fractions.
    const exercise::ProgrammeFigures f = exercise::programmeFigures(exercise::programmePassages(c, m_progID));
    lblanzahlRes->setText(QString::number(f.resultPassages));
    lblSchussres->setText(number(f.resultShots));
    lblAnzahlDetail->setText(QString::number(f.detailPassages));
    lblSchuss->setText(number(f.detailShots));
    lblgesamt->setText(number(f.totalPoints));
    lblTotalSchuss->setText(number(f.totalShots()));
    lbltyp->setText(f.unlimited ? QStringLiteral("Illimité") : QStringLiteral("Limité"));
    {
        // Adding the first entry to an empty combo box makes it current. Without the blocker, the
        // handler would already query while the years are still being added.
        const QSignalBlocker block(cboJahr);
        cboJahr->clear();
        cboJahr->addItem(kAllYearsEntry);
        // Grouping gives each year once, in ascending order. Exercises without a date have no year
        // and can be found only under the first entry.
        for (const db::Row& r : c.query(QStringLiteral("SELECT YEAR(Datum) AS Jahr FROM uebungen WHERE progID = ? "
                                                       "AND Datum IS NOT NULL GROUP BY YEAR(Datum) ORDER BY YEAR(Datum)"),
                                        {m_progID}))
            cboJahr->addItem(kYearEntry + QString::number(r.at(0).toInt()));
        // Clearing the selection makes the later step to index 0 a real change. If the index
        // stayed at 0, no signal would follow and the list would remain empty.
        cboJahr->setCurrentIndex(-1);
    }
    // Runs after the blocker's scope has ended, so this change reaches cboJahr_Click and fills the
    // list for all years.
    cboJahr->setCurrentIndex(0);
}

void frmPropProgramm::cboJahr_Click()
{
    // Clearing comes before the index test, so having no selection leaves an empty list, not the
    // previous one.
    listProp->clear();
    if (cboJahr->currentIndex() < 0)
        return;
    std::vector<db::Row> rows;
    // Index 0 applies no year condition, so undated exercises appear here. For the other entries
    // the year is read back from the last four characters: "Année des tireurs 2004" gives 2004.
    // The entry text must therefore keep ending in a four-digit year.
    if (cboJahr->currentIndex() == 0)
        rows = gConnection->query(QStringLiteral("SELECT description, Datum FROM uebungen WHERE progID = ? "
                                                 "ORDER BY Datum, uebungID"),
                                  {m_progID});
    else
        rows = gConnection->query(QStringLiteral("SELECT description, Datum FROM uebungen WHERE progID = ? "
                                                 "AND YEAR(Datum) = ? ORDER BY Datum, uebungID"),
                                  {m_progID, cboJahr->currentText().right(4).toLongLong()});
    for (const db::Row& r : rows)
        listProp->addItem(r.at(0).toString() + QStringLiteral(" de ") + date(r.at(1)));
}

// ---- frmPropSchiessprogramm ----------------------------------------------------------------------

frmPropSchiessprogramm::frmPropSchiessprogramm(qint64 uebungID, QWidget* parent)
    : QDialog(parent)
    , m_uebungID(uebungID)
{
    setObjectName(QStringLiteral("frmPropSchiessprogramm"));
    fixedPropertyDialog(*this);
    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* frame = new QGroupBox(QStringLiteral("Tireurs"));
    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("Section")), 0, 0);
    cboSektion = new QComboBox;
    cboSektion->setObjectName(QStringLiteral("cboSektion"));
    grid->addWidget(cboSektion, 0, 1);
    lblCount = figureOf(grid, 1, 0, QStringLiteral("Nombre total"), QStringLiteral("lblCount"));
    lblAuswahl = figureOf(grid, 2, 0, QStringLiteral("Nombre de choix"), QStringLiteral("lblAuswahl"));
    listProp = new QListWidget;
    listProp->setObjectName(QStringLiteral("listProp"));
    grid->addWidget(listProp, 3, 0, 1, 2);
    outer->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdSchliessen = new QPushButton(QStringLiteral("&Exit"));
    cmdSchliessen->setObjectName(QStringLiteral("cmdSchliessen"));
    cmdSchliessen->setDefault(true);
    buttons->addWidget(cmdSchliessen);
    outer->addLayout(buttons);

    connect(cmdSchliessen, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdSchliessen_Click(); }));
    connect(cboSektion, &QComboBox::currentIndexChanged, this, mainwindow::guarded([this] { cboSektion_Click(); }));
}

void frmPropSchiessprogramm::Form_Load()
{
    {
        const QSignalBlocker block(cboSektion);
        cboSektion->clear();
        // The data value 0 marks the entry for all sections, and cboSektion_Click tests for it;
        // the other entries carry their section key.
        cboSektion->addItem(mainwindow::kAllSections, QVariant(qlonglong(0)));
        // EXISTS returns a section once however many results its shooters have. A plain join would
        // give twelve rows for three shooters with four results each. Sections without any result
        // in the exercise are left out.
        for (const db::Row& r : gConnection->query(
                 QStringLiteral("SELECT k.sektionID, k.description FROM sektion k WHERE EXISTS (SELECT 1 FROM schuetzen s "
                                "INNER JOIN punkte p ON s.UserID = p.userID WHERE p.uebungID = ? AND s.sektionID = k.sektionID) "
                                "ORDER BY k.description COLLATE VANTREL_SORT, k.sektionID"),
                 {m_uebungID}))
            cboSektion->addItem(r.at(1).toString(), QVariant(qlonglong(r.at(0).toInt())));
        cboSektion->setCurrentIndex(-1);
    }
    // This real change from -1 to 0 starts the handler, which may itself move on to the first
    // section.
    cboSektion->setCurrentIndex(0);
}

void frmPropSchiessprogramm::cboSektion_Click()
{
    if (cboSektion->currentIndex() < 0)
        return;
    // With five sections or more, "all sections" would be a long list: the first section instead.
    if (cboSektion->currentIndex() == 0 && cboSektion->count() > 5) {
        // Without the blocker, moving the index would call this handler again from within itself
        // and run the queries twice. The count includes the entry for all sections: five sections
        // make 6 entries and switch, four make 5 and stay. The switch also applies when the user
        // picks that entry by hand.
        const QSignalBlocker block(cboSektion);
        cboSektion->setCurrentIndex(1);
    }
    // One line per distinct name, first name, birth date and present section of the shooters
    // with results in the exercise.
    const QString shooters = QStringLiteral(
        "SELECT DISTINCT s.namen, s.vorname, s.geb, s.sektionID, k.description FROM sektion k INNER JOIN schuetzen s "
        "ON k.sektionID = s.sektionID INNER JOIN punkte p ON s.UserID = p.userID WHERE p.uebungID = ?");
    // Kept apart from the SELECT because the optional section condition has to go between the
    // WHERE clause and the ORDER BY.
    const QString order = QStringLiteral(" ORDER BY s.namen COLLATE VANTREL_SORT, s.vorname COLLATE VANTREL_SORT, s.geb, k.description COLLATE VANTREL_SORT");
    // This total ignores the chosen section. DISTINCT is needed because the join yields one row
    // per result, and a shooter with several results should count once.
    const std::vector<db::Row> all = gConnection->query(
        QStringLiteral("SELECT DISTINCT s.namen, s.vorname, s.geb, k.description FROM sektion k INNER JOIN schuetzen s "
                       "ON k.sektionID = s.sektionID INNER JOIN punkte p ON s.UserID = p.userID WHERE p.uebungID = ?"),
        {m_uebungID});
    lblCount->setText(QString::number(all.size()) + QStringLiteral(" Tireurs"));
    // Must be read after the possible switch above; read earlier, it would still be 0 and select
    // all sections.
    const qint64 section = cboSektion->currentData().toLongLong();
    const std::vector<db::Row> chosen
        = section == 0 ? gConnection->query(shooters + order, {m_uebungID})
                       : gConnection->query(shooters + QStringLiteral(" AND s.sektionID = ?") + order, {m_uebungID, section});
    // Counts the same rows that fill the list below, so this figure and the number of lines match.
    lblAuswahl->setText(QString::number(chosen.size()) + QStringLiteral(" Tireurs"));
    listProp->clear();
    // Column 3 is the section key, which is not shown, so the section's name is read from column
    // 4. A missing birth date leaves its place empty.
    for (const db::Row& r : chosen)
        listProp->addItem(r.at(0).toString() + QLatin1Char(' ') + r.at(1).toString() + QLatin1Char(' ') + date(r.at(2))
                          + QStringLiteral(" - Section: ") + r.at(4).toString());
}

// ---- commands ------------------------------------------------------------------------------------

void showProgrammeProperties(qint64 progID)
{
    // The window lives on the stack and is destroyed when the modal call returns. Loading comes
    // first, because the modal call returns only once the window is closed.
    frmPropProgramm window(progID, gfrmmirel);
    window.Form_Load();
    records::execModal(window);
}

void showExerciseProperties(qint64 uebungID)
{
    // Follows the same order as the programme window: construct, load, then run modally with the
    // main window as parent.
    frmPropSchiessprogramm window(uebungID, gfrmmirel);
    window.Form_Load();
    records::execModal(window);
}
