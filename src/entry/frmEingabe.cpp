/*
 * Two entry windows share the grid, buttons and saving of SheetWindow and differ in the hooks they
 * override. The limited one adds boxes for the wishes, the low shot and the figure flag:
 * showSheetExtras fills them from SheetData, readExtras copies them back into a SheetInput, and
 * beforeStore settles the figure flag for storing. The unlimited one has no such boxes and mainly
 * supplies its own checks and store options. Both finish their own controls in the constructor
 * before they call buildSheet.
 */
#include "entry/frmEingabe.h"

#include "app/AppState.h"
#include "app/FieldShooting.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewHandling.h"
#include "platform/ui/UiServices.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace entry {

// The extra boxes are made first because buildControls takes their container. buildSheet is called
// here and not left to the base constructor: virtual calls made while the base is constructed
// would not reach the overrides of this class.
frmEingabe::frmEingabe(frmmirel& main, QWidget* parent)
    : SheetWindow(main, false, parent)
{
    auto* extras = new QWidget(this);
    auto* layout = new QVBoxLayout(extras);
    layout->setContentsMargins(0, 0, 0, 0);
    chkFigur = new QCheckBox(QStringLiteral("Tout des manne- quins touchés"), extras);
    chkFigur->setObjectName(QStringLiteral("chkFigur"));
    layout->addWidget(chkFigur);
    auto* low = new QHBoxLayout;
    Label3 = new QLabel(QStringLiteral("Coup de bas"), extras);
    txtTief = new QLineEdit(QStringLiteral("0"), extras);
    txtTief->setObjectName(QStringLiteral("txtTief"));
    QFont bold = txtTief->font();
    bold.setBold(true);
    txtTief->setFont(bold);
    low->addWidget(Label3);
    low->addWidget(txtTief);
    layout->addLayout(low);
    fraKranz = new QGroupBox(QStringLiteral("Distinction souhaitée"), extras);
    fraKranz->setObjectName(QStringLiteral("fraKranz"));
    auto* wishes = new QHBoxLayout(fraKranz);
    chkBeide = new QCheckBox(QStringLiteral("Carte spécial"), fraKranz);
    chkBeide->setObjectName(QStringLiteral("chkBeide"));
    chkKarte = new QCheckBox(QStringLiteral("Carte"), fraKranz);
    chkKarte->setObjectName(QStringLiteral("chkKarte"));
    chkKranz = new QCheckBox(QStringLiteral("Couronne"), fraKranz);
    chkKranz->setObjectName(QStringLiteral("chkKranz"));
    wishes->addWidget(chkBeide);
    wishes->addWidget(chkKarte);
    wishes->addWidget(chkKranz);
    layout->addWidget(fraKranz);
    buildControls(extras);

    for (QCheckBox* box : {chkBeide, chkKarte, chkKranz})
        box->installEventFilter(this);
    txtTief->installEventFilter(this);

    mnuStandEingabe->addSeparator();
    mnuStandDefault = mnuStandEingabe->addAction(QStringLiteral("Enregistrer les &données de feuille de stand"));
    connect(mnuStandDefault, &QAction::triggered, this, mainwindow::guarded([this] { mnuStandDefault_Click(); }));
    menuBar = new QMenuBar(this);
    menuBar->addMenu(mnuStandEingabe);
    // Relies on the window's layout being set by now and being a QVBoxLayout.
    static_cast<QVBoxLayout*>(this->layout())->setMenuBar(menuBar);

    buildSheet();
    takeAskedSize();
}

bool frmEingabe::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtTief) {
        // Selecting is put off until the event loop runs again, because the mouse press that
        // brings the focus would otherwise place the cursor afterwards and drop the selection.
        // With txtTief as context the call lapses if the field is destroyed first.
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, txtTief, [t = txtTief] { t->selectAll(); });
        // The low shot box bypasses SheetWindow's filter; the wish boxes go through it below.
        return QDialog::eventFilter(watched, event);
    }
    return SheetWindow::eventFilter(watched, event);
}

// Returns the low shot and the figure flag to the defaults of SheetData. The wish boxes keep their
// ticks until showSheetExtras sets them.
void frmEingabe::resetExtras()
{
    txtTief->setText(QStringLiteral("0"));
    chkFigur->setChecked(false);
}

void frmEingabe::showSheetExtras(const SheetData& data)
{
    cmdWaffe->setEnabled(gDBKennwort.isEmpty());
    // The enabled state is more than looks: beforeStore reads a disabled box as "the program
    // computes the flag". Disabling it for another reason would make a save replace the person's
    // tick.
    chkFigur->setEnabled(!data.figurComputed);
    chkBeide->setChecked(data.beide);
    chkKranz->setChecked(data.kranz);
    chkKarte->setChecked(data.karte);
    txtTief->setText(data.tief);
    chkFigur->setChecked(data.figur);
    const bool fieldShooting = fieldshooting::isKind(gDBTemplate);
    fraKranz->setEnabled(!fieldShooting);
    // Must come after the stored values are shown, since it overrides them: field shooting has
    // fixed wishes, card and crown without the special card. The disabled boxes still count,
    // because readExtras reads their ticks like those of enabled ones.
    if (fieldShooting) {
        chkKarte->setChecked(true);
        chkKranz->setChecked(true);
        chkBeide->setChecked(false);
    }
}

void frmEingabe::readExtras(SheetInput& sheet) const
{
    sheet.beide = chkBeide->isChecked();
    sheet.kranz = chkKranz->isChecked();
    sheet.karte = chkKarte->isChecked();
    sheet.tief = txtTief->text();
    sheet.figur = chkFigur->isChecked();
}

QStringList frmEingabe::failures(const SheetInput& sheet, SheetSpot* spot)
{
    // Without a weapon there is nothing to look up: the default rule says no group member and
    // weapon admitted, so the group check adds no failure of its own to the missing weapon.
    const GroupRule group
        = sheet.weapon == 0 ? GroupRule{} : readGroupRule(*gConnection, sheet.exercise, sheet.shooter, sheet.weapon);
    return limitedFailures(sheet, group, spot);
}

// Gives the box to go to for a failure outside the grid. The wishes are judged together, so the
// first of their boxes stands for them; kinds without a box here give nullptr.
QWidget* frmEingabe::spotWidget(SheetSpot::Kind kind) const
{
    if (kind == SheetSpot::Kind::LowShot)
        return txtTief;
    return kind == SheetSpot::Kind::Wishes ? chkBeide : nullptr;
}

// Changes the sheet about to be stored and then sets the box to the same flag, so that window and
// database agree after the save.
void frmEingabe::beforeStore(SheetInput& sheet)
{
    // As multiple entry and the scoring system store it: every passage shot by shot, the flag is
    // what the shots say; in field shooting the 300 m rule has the last word.
    const bool computed = !chkFigur->isEnabled();
    const QString description
        = gConnection->scalar(QStringLiteral("SELECT description FROM uebungen WHERE uebungID = ?"), {sheet.exercise})
              .toString();
    // The figure values are read only where the flag is computed; otherwise the tick decides and
    // an empty map will do.
    sheet.figur
        = savedFigureFlag(sheet.figur, computed, sheet.rows,
                          computed ? readFigureValues(*gConnection, sheet.exercise) : std::map<qint64, db::Value>{},
                          fieldshooting::isKind(gDBTemplate), description);
    chkFigur->setChecked(sheet.figur);
}

// The defaults suit a limited sheet: the wishes, low shot and flag are written, empty entry lines
// are stored too, and every written row gets the stamp.
StoreOptions frmEingabe::storeOptions() const
{
    return StoreOptions{};
}

void frmEingabe::showLabels(const QString& shooter, const QString& exerciseText, const QString&)
{
    lblUebungA->setText(exerciseText.left(28));
    lblSchuetzeA->setText(shooter.left(28));
}

// Stores the ticks as they stand in the boxes, whether or not the sheet itself has been saved.
// After a database error the person sees its message and no confirmation.
void frmEingabe::mnuStandDefault_Click()
{
    try {
        saveDefaultWishes(*gConnection, chkBeide->isChecked(), chkKranz->isChecked(), chkKarte->isChecked());
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Critical);
        return;
    }
    ui::Ui().msgBox(QStringLiteral("Option distinction désirée enregistrée comme valeur à défaut!"), ui::Icon::Information);
}

// ---- unlimited

frmEingabeB::frmEingabeB(frmmirel& main, QWidget* parent)
    : SheetWindow(main, true, parent)
{
    buildControls(nullptr);
    buildSheet();
}

// The minimum of shots is read anew at each check, so a change to the exercise counts without
// reopening the window.
QStringList frmEingabeB::failures(const SheetInput& sheet, SheetSpot* spot)
{
    return unlimitedFailures(sheet, readMinimumRule(*gConnection, sheet.exercise), spot);
}

// Most of the 99 lines usually stay empty, so empty lines are passed over: ten shots typed into a
// new sheet add ten rows, and emptying a stored line deletes its row. A newly chosen weapon goes
// only into the lines typed or changed, as each shot stands alone.
StoreOptions frmEingabeB::storeOptions() const
{
    StoreOptions o;
    o.writeWishes = false;
    o.skipEmptyLines = true;
    o.linesApart = true;
    return o;
}

void frmEingabeB::showLabels(const QString& shooter, const QString& exerciseText, const QString& date)
{
    lblUebungA->setText(exerciseText);
    lblSchuetzeA->setText(QStringLiteral("Tireur: ") + shooter);
    lblDatumA->setText(QStringLiteral("Date du tir: ") + date);
}

} // namespace entry
