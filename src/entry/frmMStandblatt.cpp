/*
 * Lets an operator move through shooters and exercises and type their result sheets, saving the
 * sheet on screen before another replaces it. Lookups, navigation and clicks in the exercise list
 * all end in cmdSuchen_Click or moveAndShow. Both run SaveStandblatt, stop unless bSaveOK is set,
 * and then let showShooter check the shooter, take the guard on the new sheet and load it. gUserID
 * and iUebungIndex name the sheet shown, while txtUserID and the highlighted list row name the one
 * asked for. While bKeinBlatt is true there is no loaded sheet, so moving and closing skip the
 * save.
 */
#include "entry/frmMStandblatt.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/FieldShooting.h"
#include "entry/EntryState.h"
#include "entry/ShooterLookup.h"
#include "entry/frmFindUser.h"
#include "records/ShooterState.h"
#include "records/clsUser.h"
#include "mainwindow/MainState.h"
#include "mainwindow/StandblattGuard.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace entry {

namespace {

// Every message of this window is read before the work goes on: a scanner typing the next code
// cannot dismiss it.
void tellGuarded(const QString& text)
{
    ui::Ui().guardedMsgBox(text, ui::Icon::Information);
}

// Builds a push button whose object name doubles as its key in gMultipleEntryCommands: the
// constructor and LoadStandblatt look commands up by that name, so renaming a button cuts it off
// from its command.
QPushButton* button(const QString& name, const QString& text, QWidget* parent, const QString& tip = {})
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // In a dialog an auto-default button is clicked by Enter. Enter belongs to the lookup boxes
    // here, and a button firing along with them would start a second action.
    b->setAutoDefault(false);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

QLineEdit* entryBox(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

} // namespace

// Builds the controls first, then connects them, and only then reads the lists and shows the first
// shooter. The order matters because the opening steps call the same handlers the user triggers,
// and these expect the controls to exist.
frmMStandblatt::frmMStandblatt(frmmirel& main, QWidget* parent)
    : SheetWindow(main, false, parent)
{
    auto* extras = new QWidget(this);
    auto* layout = new QGridLayout(extras);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* fraUebung = new QGroupBox(QStringLiteral("Programmes de tir"), extras);
    auto* exerciseLayout = new QVBoxLayout(fraUebung);
    lstUebungM = new QTreeWidget(fraUebung);
    lstUebungM->setObjectName(QStringLiteral("lstUebungM"));
    lstUebungM->setHeaderLabels({QStringLiteral("Schiessprogramm"), QStringLiteral("Datum")});
    lstUebungM->setRootIsDecorated(false);
    // The exercise's name takes the room the date leaves.
    lstUebungM->header()->setStretchLastSection(false);
    lstUebungM->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstUebungM->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    exerciseLayout->addWidget(lstUebungM);
    layout->addWidget(fraUebung, 0, 0);

    auto* fraSuchen = new QGroupBox(QStringLiteral("Tireur"), extras);
    auto* searchOuter = new QVBoxLayout(fraSuchen);
    auto* fraSearch = new QGroupBox(QStringLiteral("Rechercher tireur"), fraSuchen);
    auto* search = new QGridLayout(fraSearch);
    cboSektion = new QComboBox(fraSearch);
    cboSektion->setObjectName(QStringLiteral("cboSektion"));
    txtLizenz = entryBox(QStringLiteral("txtLizenz"), fraSearch);
    cmdLizenz = button(QStringLiteral("cmdLizenz"), QStringLiteral(">"), fraSearch);
    txtName = entryBox(QStringLiteral("txtName"), fraSearch);
    cmdNamen = button(QStringLiteral("cmdNamen"), QStringLiteral(">"), fraSearch);
    cmdAddSchuetze = button(QStringLiteral("cmdAddSchuetze"), QStringLiteral("+"), fraSearch, QStringLiteral("Insérer tireur"));
    cmdEditSchuetzeM
        = button(QStringLiteral("cmdEditSchuetzeM"), QStringLiteral("..."), fraSearch, QStringLiteral("Traiter le tireur"));
    txtBarcode = entryBox(QStringLiteral("txtBarcode"), fraSearch);
    // The text colour is white, so a scanned code does not show on a white field.
    QPalette white = txtBarcode->palette();
    white.setColor(QPalette::Text, Qt::white);
    txtBarcode->setPalette(white);
    cmdSuchen = button(QStringLiteral("cmdSuchen"), QStringLiteral("&Anzeigen Standblatt"), fraSearch);
    // The button stays hidden, but its handler is the common way to a new sheet and is called
    // directly from the other handlers.
    cmdSuchen->hide();
    search->addWidget(new QLabel(QStringLiteral("Section"), fraSearch), 0, 0);
    search->addWidget(cboSektion, 0, 1, 1, 3);
    search->addWidget(new QLabel(QStringLiteral("License numéro"), fraSearch), 1, 0);
    search->addWidget(txtLizenz, 1, 1);
    search->addWidget(cmdLizenz, 1, 2);
    // A label's access key puts the cursor into the box beside it.
    auto* lblName = new QLabel(QStringLiteral("&Nom du tireur"), fraSearch);
    lblName->setBuddy(txtName);
    search->addWidget(lblName, 2, 0);
    search->addWidget(txtName, 2, 1);
    search->addWidget(cmdNamen, 2, 2);
    search->addWidget(cmdEditSchuetzeM, 2, 3);
    search->addWidget(cmdAddSchuetze, 2, 4);
    auto* lblBarcode = new QLabel(QStringLiteral("Code de &bar"), fraSearch);
    lblBarcode->setBuddy(txtBarcode);
    search->addWidget(lblBarcode, 3, 0);
    search->addWidget(txtBarcode, 3, 1);
    auto* nav = new QHBoxLayout;
    cmdFirst = button(QStringLiteral("cmdFirst"), QStringLiteral("|<"), fraSearch);
    cmdZurueck = button(QStringLiteral("cmdZurück"), QStringLiteral("<"), fraSearch);
    lblNavigation = new QLabel(fraSearch);
    lblNavigation->setObjectName(QStringLiteral("lblNavigation"));
    lblNavigation->setAlignment(Qt::AlignCenter);
    cmdVorwaerts = button(QStringLiteral("cmdVorwärts"), QStringLiteral(">"), fraSearch);
    cmdLast = button(QStringLiteral("cmdLast"), QStringLiteral(">|"), fraSearch);
    nav->addWidget(cmdFirst);
    nav->addWidget(cmdZurueck);
    nav->addWidget(lblNavigation, 1);
    nav->addWidget(cmdVorwaerts);
    nav->addWidget(cmdLast);
    search->addLayout(nav, 4, 0, 1, 5);
    searchOuter->addWidget(fraSearch);
    // Hidden carrier of the shooter asked for: the lookups and the navigation write an id here and
    // CheckOpen reads it. It becomes the current shooter only when CheckOpen has found it and put
    // it into gUserID.
    txtUserID = entryBox(QStringLiteral("txtUserID"), fraSuchen);
    txtUserID->hide();
    auto* fraAuswertung = new QGroupBox(QStringLiteral("Imprimer"), fraSuchen);
    auto* prints = new QHBoxLayout(fraAuswertung);
    cmdSofort = button(QStringLiteral("cmdSofort"), QStringLiteral("&Paiement direct"), fraAuswertung);
    cmdKarte = button(QStringLiteral("cmdKarte"), QStringLiteral("&Distinction"), fraAuswertung);
    cmdEtikette = button(QStringLiteral("cmdEtikette"), QStringLiteral("&Imprimer feuille de stand"), fraAuswertung);
    // These act on a loaded sheet, so they start disabled. LoadStandblatt enables the ones that
    // have a command registered under their name.
    for (QPushButton* b : {cmdSofort, cmdKarte, cmdEtikette}) {
        b->setEnabled(false);
        prints->addWidget(b);
    }
    searchOuter->addWidget(fraAuswertung);
    cmdKontrolle = button(QStringLiteral("cmdKontrolle"), QStringLiteral("&Liste de contrôle"), fraSuchen);
    // Needs no sheet, so whether a command is registered is settled once, here.
    cmdKontrolle->setEnabled(gMultipleEntryCommands.count(QStringLiteral("cmdKontrolle")) > 0);
    searchOuter->addWidget(cmdKontrolle);
    // Beside every row of the left column, the shooter's birth date and section among them: the
    // window stays low enough for a laptop's screen.
    layout->addWidget(fraSuchen, 0, 1, 5, 1);

    chkFigur = new QCheckBox(QStringLiteral("Tous les mane- quins touchés"), extras);
    chkFigur->setObjectName(QStringLiteral("chkFigur"));
    txtTief = entryBox(QStringLiteral("txtTief"), extras);
    txtTief->setText(QStringLiteral("0"));
    QFont bold = txtTief->font();
    bold.setBold(true);
    txtTief->setFont(bold);
    auto* low = new QHBoxLayout;
    low->addWidget(chkFigur);
    low->addWidget(new QLabel(QStringLiteral("Coup de bas"), extras));
    low->addWidget(txtTief);
    layout->addLayout(low, 1, 0);
    fraKranz = new QGroupBox(QStringLiteral("Distinction souhaitée"), extras);
    fraKranz->setObjectName(QStringLiteral("fraKranz"));
    auto* wishes = new QHBoxLayout(fraKranz);
    chkBeide = new QCheckBox(QStringLiteral("Carte spécial"), fraKranz);
    chkKarte = new QCheckBox(QStringLiteral("Carte"), fraKranz);
    chkKranz = new QCheckBox(QStringLiteral("Couronne"), fraKranz);
    chkBeide->setObjectName(QStringLiteral("chkBeide"));
    chkKarte->setObjectName(QStringLiteral("chkKarte"));
    chkKranz->setObjectName(QStringLiteral("chkKranz"));
    for (QCheckBox* c : {chkBeide, chkKarte, chkKranz}) {
        wishes->addWidget(c);
        // clicked comes from the user's click and not from setChecked, so filling the boxes from a
        // loaded sheet does not write the wishes back one box at a time.
        connect(c, &QCheckBox::clicked, this, mainwindow::guarded([this] { wishBox_Click(); }));
    }
    layout->addWidget(fraKranz, 2, 0);
    lblSchuetzeJg = new QLabel(extras);
    lblSchuetzeJg->setObjectName(QStringLiteral("lblSchuetzeJg"));
    lblSektion = new QLabel(extras);
    lblSektion->setObjectName(QStringLiteral("lblSektion"));
    // A long section name wraps instead of widening the window past the screen at the next shooter.
    lblSektion->setWordWrap(true);
    layout->addWidget(lblSchuetzeJg, 3, 0);
    layout->addWidget(lblSektion, 4, 0);

    buildControls(extras);
    setWindowTitle(QStringLiteral("Saisie multiple de résultats"));
    cmdWaffe->hide();
    cmdVerwerfen->hide();
    Label1->hide();
    Label2->hide();
    grid->setContextMenuPolicy(Qt::NoContextMenu);

    menuBar = new QMenuBar(this);
    mnuDelete = menuBar->addAction(QStringLiteral("&Supprimer résultat"));
    mnuDelete->setEnabled(false);
    QMenu* mnuBarcode = menuBar->addMenu(QStringLiteral("Code de &bar"));
    mnuReadBarcode = mnuBarcode->addAction(QStringLiteral("Entrée code de bar"));
    mnuReadBarcode->setShortcut(QKeySequence(Qt::Key_F9));
    mnuPrintBarcode = mnuBarcode->addAction(QStringLiteral("Imprimer un code de bar activé"));
    mnuPrintBarcode->setCheckable(true);
    // static_cast checks nothing at run time: the window's own layout has to be a QVBoxLayout by
    // now.
    static_cast<QVBoxLayout*>(this->layout())->setMenuBar(menuBar);

    connect(mnuDelete, &QAction::triggered, this, mainwindow::guarded([this] { mnuDelete_Click(); }));
    connect(mnuReadBarcode, &QAction::triggered, this, mainwindow::guarded([this] { mnuReadBarcode_Click(); }));
    connect(mnuPrintBarcode, &QAction::triggered, this, mainwindow::guarded([this] { mnuPrintBarcode_Click(); }));
    connect(cmdSuchen, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdSuchen_Click(); }));
    connect(cmdFirst, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdFirst_Click(); }));
    connect(cmdZurueck, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdZurueck_Click(); }));
    connect(cmdVorwaerts, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdVorwaerts_Click(); }));
    connect(cmdLast, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdLast_Click(); }));
    connect(cmdLizenz, &QPushButton::clicked, this, mainwindow::guarded([this] { txtLizenz_Enter(); }));
    connect(cmdNamen, &QPushButton::clicked, this, mainwindow::guarded([this] { txtName_Enter(); }));
    connect(cmdAddSchuetze, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdAddSchuetze_Click(); }));
    connect(cmdEditSchuetzeM, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdEditSchuetzeM_Click(); }));
    connect(txtLizenz, &QLineEdit::returnPressed, this, mainwindow::guarded([this] { txtLizenz_Enter(); }));
    connect(txtName, &QLineEdit::returnPressed, this, mainwindow::guarded([this] { txtName_Enter(); }));
    connect(txtBarcode, &QLineEdit::returnPressed, this, mainwindow::guarded([this] { txtBarcode_Enter(); }));
    connect(lstUebungM, &QTreeWidget::itemClicked, this, mainwindow::guarded([this] { lstUebungM_Click(); }));
    // activated fires on the user's choice only. Code that calls setCurrentIndex has to call
    // cboSektion_Click itself, as cmdAddSchuetze_Click does.
    connect(cboSektion, qOverload<int>(&QComboBox::activated), this, mainwindow::guarded([this] { cboSektion_Click(); }));
    connect(cboGewehr, qOverload<int>(&QComboBox::activated), this, mainwindow::guarded([this] { cboGewehr_Validate(); }));
    for (QLineEdit* e : {txtLizenz, txtName})
        e->installEventFilter(this);
    // The filter selects a box's whole text when it gets the focus, so that the next entry
    // replaces the old one.
    for (QLineEdit* e : {txtLizenz, txtName, txtBarcode, txtTief})
        e->installEventFilter(this);
    // Ties registered commands to the buttons of the same object name; a name without a button
    // here is passed over. Each connection holds its own copy of the command and hands it this
    // window.
    for (const auto& [name, command] : gMultipleEntryCommands) {
        if (QPushButton* b = findChild<QPushButton*>(name))
            connect(b, &QPushButton::clicked, this, mainwindow::guarded([this, command = command] { command(*this); }));
    }

    // Opening.
    bKeinBlatt = true;
    // With bKeinBlatt set and no current shooter, the handlers called below neither save nor load
    // before the lists are filled.
    gUserID = 0;
    txtUserID->setText(QStringLiteral("0"));
    // Offers the exercises with mfach set that are not marked verweigern and have at least one
    // subprogramme with unbegrenzt = 0. The join gives a row per matching subprogramme, so without
    // DISTINCT an exercise with three of them would be listed three times.
    for (const db::Row& r : gConnection->query(QStringLiteral(
             "SELECT DISTINCT uebungen.uebungID, uebungen.description, uebungen.Datum FROM uebungen"
             " INNER JOIN subprogramme ON uebungen.progID = subprogramme.progID"
             " WHERE uebungen.mfach <> 0 AND uebungen.verweigern = 0 AND subprogramme.unbegrenzt = 0"
             " ORDER BY uebungen.description COLLATE VANTREL_SORT, uebungen.Datum, uebungen.uebungID"))) {
        auto* item = new QTreeWidgetItem(lstUebungM, {r[1].toString(), FormatDate(r[2], QStringLiteral("dd.mm.yyyy"))});
        mainwindow::setItemTag(item, r[0].toInt());
    }
    if (lstUebungM->topLevelItemCount() > 0)
        selectExerciseItem(1);
    m_exercise = currentExercise();
    // The first entry carries 0, which section() passes on as \"all sections\".
    cboSektion->addItem(QStringLiteral("(Toutes les sections)"), QVariant(qlonglong(0)));
    for (const db::Row& r : gConnection->query(
             QStringLiteral("SELECT sektionID, description FROM sektion ORDER BY description COLLATE VANTREL_SORT, sektionID")))
        cboSektion->addItem(r[1].toString(), QVariant(qlonglong(r[0].toInt())));
    cboSektion->setCurrentIndex(0);
    // Only fills the navigation set at this point: bKeinBlatt is still true, so the handler
    // returns before it shows a shooter.
    cboSektion_Click();
    fillWeapons();
    if (m_nav.empty()) {
        lblNavigation->clear();
        cmdEditSchuetzeM->setEnabled(false);
        cmdAddSchuetze->setEnabled(false);
    } else {
        // Opens on the shooter selected in the main window's list, or on the first of the
        // navigation set when none is selected there. cmdSuchen_Click then finds his place in the
        // set.
        const QTreeWidgetItem* selected = mainwindow::selectedItem(m_main.lstSchuetzen);
        txtUserID->setText(QString::number(selected ? mainwindow::itemTag(selected) : m_nav.front()));
        cmdSuchen_Click();
    }
    // In field shooting the wishes are not the operator's to choose: LoadStandblatt sets card and
    // wreath itself.
    fraKranz->setEnabled(!fieldshooting::isKind(gDBTemplate));
    mnuPrintBarcode->setChecked(gPrintBarcode);
    takeAskedSize();
}

// Gives the id of the exercise on screen, or 0 when there is none. iUebungIndex counts from 1 and
// the tree from 0, so index 1 reads row 0. It does not look at the highlight, which may already be
// on another exercise.
qint64 frmMStandblatt::currentExercise() const
{
    const QTreeWidgetItem* item = iUebungIndex > 0 ? lstUebungM->topLevelItem(iUebungIndex - 1) : nullptr;
    return item ? mainwindow::itemTag(item) : 0;
}

QString frmMStandblatt::currentExerciseText() const
{
    const QTreeWidgetItem* item = iUebungIndex > 0 ? lstUebungM->topLevelItem(iUebungIndex - 1) : nullptr;
    return item ? item->text(0) : QString();
}

int frmMStandblatt::exerciseCount() const
{
    return lstUebungM->topLevelItemCount();
}

// Moves the highlight and iUebungIndex together. An index without a row, such as 0, changes
// neither. After a refused move it is called with iUebungIndex itself, which puts the highlight
// back on the exercise still shown.
void frmMStandblatt::selectExerciseItem(int index)
{
    if (QTreeWidgetItem* item = lstUebungM->topLevelItem(index - 1)) {
        lstUebungM->setCurrentItem(item);
        iUebungIndex = qint16(index);
    }
}

// A combo box without a selection counts as all sections, the same as its first entry.
qint64 frmMStandblatt::section() const
{
    return cboSektion->currentIndex() < 0 ? 0 : cboSektion->currentData().toLongLong();
}

// ---- the current shooter and his sheet

bool frmMStandblatt::CheckOpen()
{
    // Text that is not a number turns into 0 and is looked up as that id.
    const qint64 id = txtUserID->text().trimmed().toLongLong();
    // The inner join makes a shooter whose section does not exist count as not found, in line with
    // the query in LoadStandblatt, which reads the section's name through the same join.
    const db::Value found = gConnection->scalar(QStringLiteral("SELECT schuetzen.UserID FROM schuetzen INNER JOIN sektion"
                                                               " ON sektion.sektionID = schuetzen.sektionID"
                                                               " WHERE schuetzen.UserID = ?"),
                                                {id});
    if (found.isNull()) {
        tellGuarded(kShooterNotFound);
        selectExerciseItem(iUebungIndex);
        return false;
    }
    // From here on the shooter and the highlighted exercise are the current ones. Any save of the
    // previous sheet must be done by now, since it reads the exercise through iUebungIndex.
    gUserID = long(id);
    txtUserID->setText(QString::number(id));
    const QTreeWidgetItem* item = lstUebungM->currentItem();
    if (item)
        iUebungIndex = qint16(lstUebungM->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) + 1);
    return true;
}

// Shows the sheet of gUserID and the current exercise and makes it the state later saves are
// compared with. It neither saves the old sheet nor takes a guard; callers do that first.
void frmMStandblatt::LoadStandblatt()
{
    // Everything is read before anything is shown: a database that fails half-way leaves the
    // window as it was.
    const qint64 exercise = currentExercise();
    const std::vector<std::pair<qint64, QString>> weapons = admittedWeapons(*gConnection, exercise);
    const std::optional<db::Row> shooter = gUserID == 0 ? std::nullopt : gConnection->queryOne(
        QStringLiteral("SELECT schuetzen.namen, schuetzen.vorname, schuetzen.geb, schuetzen.alterskatid, sektion.description"
                       " FROM schuetzen INNER JOIN sektion ON sektion.sektionID = schuetzen.sektionID"
                       " WHERE schuetzen.UserID = ?"),
        {qint64(gUserID)});
    std::vector<qint64> weaponIds;
    for (const auto& w : weapons)
        weaponIds.push_back(w.first);
    const std::optional<SheetData> data
        = shooter ? std::optional<SheetData>(loadMultipleSheet(*gConnection, exercise, gUserID, weaponIds)) : std::nullopt;
    // The first change to the window's state, made only after the last read has succeeded.
    m_exercise = exercise;
    showWeapons(weapons);
    // Without a shooter only the weapon list is renewed. bKeinBlatt keeps its value, so a window
    // that had no sheet still counts as having none.
    if (!shooter) {
        showStoredWeapons(false, QString());
        return;
    }
    // An age category of 0 means results cannot be entered: the sheet is still shown, but its grid
    // is locked.
    const bool noAgeCategory = (*shooter)[3].toInt() == 0;
    if (noAgeCategory)
        tellGuarded(QStringLiteral("Saisie de résultat pas possible, puisque les contacteurs aucune catégorie d'âges n'a."
                            " Examiner date de naissance!"));
    grid->setEnabled(!noAgeCategory);
    // Whole: the window has room for long names, which a cut after 28 letters made unreadable.
    lblSektion->setText((*shooter)[4].toString());
    lblUebungA->setText(currentExerciseText());
    lblSchuetzeA->setText((*shooter)[0].toString() + QLatin1Char(' ') + (*shooter)[1].toString());
    lblSchuetzeJg->setText(QStringLiteral("Date naissance: ") + FormatDate((*shooter)[2], QStringLiteral("dd.mm.yyyy")));

    // The wishes as they stood before the load, to tell afterwards whether it changed them.
    const bool before[3] = {chkBeide->isChecked(), chkKarte->isChecked(), chkKranz->isChecked()};
    // While this is set wishBox_Click does not write, so a half-filled set of boxes cannot reach
    // the database.
    m_loading = true;
    showSheet(*data);
    if (fieldshooting::isKind(gDBTemplate)) {
        chkKarte->setChecked(true);
        chkKranz->setChecked(true);
        chkBeide->setChecked(false);
    }
    m_loading = false;
    // The boxes a load changed become the shooter's standing wishes, written once.
    if (before[0] != chkBeide->isChecked() || before[1] != chkKarte->isChecked() || before[2] != chkKranz->isChecked())
        writeWishes();
    mnuDelete->setEnabled(true);
    for (QPushButton* b : {cmdSofort, cmdKarte, cmdEtikette})
        b->setEnabled(gMultipleEntryCommands.count(b->objectName()) > 0);
    // The baseline for leftAsShown. It is taken after the field-shooting boxes have been forced,
    // so that these do not look like an entry of the operator.
    m_shownSheet = readSheet();
    // On the first load, and on the one after a deletion, bKeinBlatt is still true and the focus
    // stays where it is. Later loads move it to the grid, or to the weapon box when the grid is
    // locked. The flag must therefore be cleared after this test.
    if (!bKeinBlatt) {
        if (noAgeCategory)
            cboGewehr->setFocus();
        else
            grid->setFocus();
    }
    bKeinBlatt = false;
}

// A computed figure flag locks its box. SaveStandblatt reads that lock back to learn that it has
// to compute the flag again, so the box must not be disabled for another reason.
void frmMStandblatt::showSheetExtras(const SheetData& data)
{
    chkFigur->setEnabled(!data.figurComputed);
    chkFigur->setChecked(data.figur);
    txtTief->setText(data.tief);
    chkBeide->setChecked(data.beide);
    chkKranz->setChecked(data.kranz);
    chkKarte->setChecked(data.karte);
}

// The counterpart of showSheetExtras: a field added to one has to be added to the other, or
// loading and saving no longer agree on it.
void frmMStandblatt::readExtras(SheetInput& sheet) const
{
    sheet.beide = chkBeide->isChecked();
    sheet.kranz = chkKranz->isChecked();
    sheet.karte = chkKarte->isChecked();
    sheet.tief = txtTief->text();
    sheet.figur = chkFigur->isChecked();
}

StoreOptions frmMStandblatt::storeOptions() const
{
    StoreOptions o;
    o.stampAddedOnly = true;
    // The guard outlives a save because the sheet stays on screen. This window lets it go itself
    // when another sheet is shown or when it closes.
    o.releaseGuard = false;
    return o;
}

// Checks and stores the sheet on screen and reports through bSaveOK, which callers must test
// before they move on. It is true when the sheet was stored or there was nothing to store, and
// false after a broken rule, a database error or a conflict. On the false paths the highlight goes
// back to the exercise shown.
void frmMStandblatt::SaveStandblatt()
{
    SheetInput sheet = readSheet();
    // Taken through iUebungIndex: after a click in the exercise list the highlight is already on
    // the new exercise, while the entries still belong to the old one.
    sheet.exercise = currentExercise();
    // A sheet left as shown is not written again: its rows keep what they hold, and one whose rules
    // refuse it as stored (a first series imported without the second) does not hold the person.
    if (leftAsShown(sheet)) {
        bSaveOK = true;
        return;
    }
    // Having no points is not enough to skip the save: a sheet with stored lines goes on even when
    // its entries were emptied, because the database still holds something for it.
    const bool stored = anyStoredLine(sheet);
    if (!stored && !anyPoints(sheet)) {
        // A new sheet without entries: nothing to store, the operator goes on.
        bSaveOK = true;
        return;
    }
    QStringList failed;
    SheetSpot spot;
    // A failure of the database, not of a rule: nothing was written.
    auto notSaved = [&](const QString& reason) {
        bSaveOK = false;
        selectExerciseItem(iUebungIndex);
        // The answer counts only while the window is closing, where queryUnload lets it leave
        // without saving.
        m_closeUnsaved = saveFailed(kSaveFailed + reason, m_closing);
    };
    auto failedInDatabase = [&](const db::DbError& e) { notSaved(e.message()); };
    try {
        std::optional<QString> otherExercise;
        // In field shooting a sheet not stored yet is checked against what the shooter has already
        // shot. The query names the exercise holding his lowest punktID: with 40 in one exercise
        // and 12 in another, it is the second.
        if (fieldshooting::isKind(gDBTemplate) && !stored) {
            const db::Value first = gConnection->scalar(
                QStringLiteral("SELECT uebungen.description FROM uebungen INNER JOIN punkte"
                               " ON uebungen.uebungID = punkte.uebungID WHERE punkte.userID = ?"
                               " GROUP BY punkte.uebungID, uebungen.description ORDER BY Min(punkte.punktID) LIMIT 1"),
                {sheet.shooter});
            if (!first.isNull())
                otherExercise = first.toString();
        }
        // Without a weapon there is no group to read, so an empty rule goes into the check.
        const GroupRule group = sheet.weapon == 0 ? GroupRule{}
                                                  : readGroupRule(*gConnection, sheet.exercise, sheet.shooter, sheet.weapon);
        failed = multipleFailures(sheet, group, otherExercise, &spot);
    } catch (const db::DbError& e) {
        failedInDatabase(e);
        return;
    }
    if (!failed.isEmpty()) {
        ui::Ui().beep();
        bSaveOK = false;
        selectExerciseItem(iUebungIndex);
        // Closing needs a choice the normal path does not offer: stay and mend the entry, or leave
        // without it. The cursor goes to the faulty spot only when the person stays.
        if (m_closing) {
            // The person may leave the changed sheet as it is stored, as after a failed write.
            m_closeUnsaved = saveFailed(failed.join(QStringLiteral("\r\n")), true, ui::Icon::Information);
            if (!m_closeUnsaved)
                showSpot(spot);
            return;
        }
        tellGuarded(failed.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        showSpot(spot);
        return;
    }
    StoreResult result = StoreResult::Saved;
    StoredSheet written;
    try {
        // showSheetExtras disables the box exactly when the flag is computed, so the lock tells
        // which case this is. Only then are the figure values read.
        const bool computed = !chkFigur->isEnabled();
        sheet.figur = savedFigureFlag(sheet.figur, computed, sheet.rows,
                                      computed ? readFigureValues(*gConnection, sheet.exercise) : std::map<qint64, db::Value>{},
                                      fieldshooting::isKind(gDBTemplate), currentExerciseText());
        // The box takes the flag that is stored, so that the new baseline read below agrees with
        // the database.
        chkFigur->setChecked(sheet.figur);
        result = storeSheet(*gConnection, sheet, storeOptions(), ui::Ui().now(), &written);
    } catch (const db::DbError& e) {
        failedInDatabase(e);
        return;
    }
    if (result == StoreResult::Conflict) {
        // Whatever the other station stored, the sheet typed here stays until the operator has seen
        // it and chosen: nothing is lost unseen, and the move that caused the save does not happen.
        bSaveOK = false;
        selectExerciseItem(iUebungIndex);
        offerStoredSheet();
        return;
    }
    // A non-empty reason means that the sheet could not be stored because something it needs is
    // gone; it is treated like a failed write.
    if (const QString gone = goneReason(result); !gone.isEmpty()) {
        notSaved(gone);
        return;
    }
    // The grid now shows what is stored, as if it had been built anew.
    for (const auto& [row, id] : written.added)
        setCellText(int(row), 4, QString::number(id));
    m_shownState = written.state;
    m_shownWeapon = sheet.weapon;
    // The rows whose weapon was gone are now under the one chosen.
    showStoredWeapons(false, written.heldWeapons);
    m_shownValues = sheet.values();
    // Read back only after ids, weapon and figure box are up to date. Moving on without further
    // typing then finds the sheet as shown and writes nothing.
    m_shownSheet = readSheet();
    bSaveOK = true;
}

// Before the first load there is no baseline and the answer is false.
bool frmMStandblatt::leftAsShown(const SheetInput& sheet) const
{
    return m_shownSheet && sameEntries(sheet, *m_shownSheet);
}

// Decides whether the window may close. Without a loaded sheet it may at once; otherwise the sheet
// is saved in closing mode, where a refusal can be overridden by the person.
bool frmMStandblatt::queryUnload()
{
    if (bKeinBlatt)
        return true;
    m_closing = true;
    m_closeUnsaved = false;
    // Resets the closing mode on every way out, an exception included. Left on, it would make the
    // next ordinary save ask the closing question.
    const auto closed = qScopeGuard([this] { m_closing = false; });
    SaveStandblatt();
    // A sheet the database could not take may be left when the person says so.
    return bSaveOK || m_closeUnsaved;
}

// Names the widget for a fault outside the grid. The three wish boxes are represented by the first
// of them, and other kinds give nullptr.
QWidget* frmMStandblatt::spotWidget(SheetSpot::Kind kind) const
{
    if (kind == SheetSpot::Kind::LowShot)
        return txtTief;
    return kind == SheetSpot::Kind::Wishes ? chkBeide : nullptr;
}

// ---- choosing the shooter

void frmMStandblatt::cmdSuchen_Click()
{
    if (bKeinBlatt)
        bSaveOK = true;
    else
        SaveStandblatt();
    if (!bSaveOK)
        return;
    // An unknown id still reloads the sheet of the previous shooter, since CheckOpen leaves
    // gUserID alone when it finds nobody.
    if (showShooter(true) != Shown::Sheet)
        return;
    if (m_nav.empty())
        return;
    // The shooter may lie outside the chosen section and so be missing from the set; the position
    // then falls back to the first.
    const auto it = std::find(m_nav.begin(), m_nav.end(), qint64(gUserID));
    m_navPos = it == m_nav.end() ? 0 : int(it - m_nav.begin());
    showNavigationLabel();
}

// Switches to the sheet asked for, or puts everything back. The old guard is held until the new
// sheet is loaded, so a failure half-way never leaves the sheet on screen without its guard. The
// shown sheet must already be saved.
frmMStandblatt::Shown frmMStandblatt::showShooter(bool reloadWhenNotFound)
{
    const long shownUser = gUserID;
    const qint16 shownIndex = iUebungIndex;
    const QString shownId = txtUserID->text();
    const std::optional<Sheet> shownGuard = m_guarded;
    const auto keepShown = [&] {
        gUserID = shownUser;
        txtUserID->setText(shownId);
        selectExerciseItem(shownIndex);
    };
    try {
        const bool found = CheckOpen();
        // CheckOpen has to run first, because it sets the shooter and exercise whose guard is
        // taken here. When another holder has the sheet, both are set back.
        if (found && !guardSheet({gUserID, currentExercise()})) {
            keepShown();
            return Shown::HeldElsewhere;
        }
        if (found || reloadWhenNotFound)
            LoadStandblatt();
        // The new sheet is on screen, so the previous one can be given up. If the sheet is the
        // same, the guard simply stays.
        if (m_guarded != shownGuard)
            letGuardGo(shownGuard);
        return found ? Shown::Sheet : Shown::NotFound;
    } catch (const db::DbError&) {
        // Puts the old guard back into m_guarded and releases the one just taken, in one step. The
        // error goes on to the caller after the ids are restored.
        if (m_guarded != shownGuard)
            letGuardGo(std::exchange(m_guarded, shownGuard));
        keepShown();
        throw;
    }
}

// Takes the guard for a shooter and exercise, or tells the operator what stands in the way. A
// sheet already guarded here is not asked for twice. On success m_guarded is overwritten without
// releasing the former guard, which remains the caller's task.
bool frmMStandblatt::guardSheet(const Sheet& sheet)
{
    if (m_guarded == sheet)
        return true;
    if (const std::optional<QString> held = takeSheetGuard(sheet.first, sheet.second)) {
        tellGuarded(*held);
        return false;
    }
    m_guarded = sheet;
    return true;
}

// Also runs from the destructor, so a database error must not escape from here.
void frmMStandblatt::letGuardGo(const std::optional<Sheet>& sheet)
{
    if (!sheet)
        return;
    try {
        releaseSheetGuard(sheet->first, sheet->second);
    } catch (const db::DbError&) {
        // The row names this station, which shows the sheet no more: it goes at the next look.
    }
}

void frmMStandblatt::done(int result)
{
    // Emptying m_guarded while releasing keeps the destructor from releasing the same guard again.
    letGuardGo(std::exchange(m_guarded, std::nullopt));
    SheetWindow::done(result);
}

// Covers a window destroyed without passing through done.
frmMStandblatt::~frmMStandblatt()
{
    letGuardGo(std::exchange(m_guarded, std::nullopt));
}

// Reads the ids to step through for the chosen section. The position counts from 0, and -1 marks
// an empty set. The sheet on screen is not touched.
void frmMStandblatt::openNavigation()
{
    m_nav = navigationSet(*gConnection, section());
    lCountGeladen = qint32(m_nav.size());
    m_navPos = m_nav.empty() ? -1 : 0;
}

void frmMStandblatt::showNavigationLabel()
{
    if (m_nav.empty())
        lblNavigation->clear();
    else
        lblNavigation->setText(QStringLiteral("Tireur %1 de %2").arg(m_navPos + 1).arg(lCountGeladen));
}

// Renews the set and goes to its first shooter, unless the set is empty or no sheet is loaded yet.
// In that last case the constructor picks the shooter itself.
void frmMStandblatt::cboSektion_Click()
{
    openNavigation();
    showNavigationLabel();
    if (m_nav.empty() || bKeinBlatt)
        return;
    txtUserID->setText(QString::number(m_nav.front()));
    cmdSuchen_Click();
}

// Moves within the navigation set. Callers may pass a position outside it: in a set of 12, -1 from
// the first shooter becomes 0 and 12 from the last becomes 11, so the ends reload the same
// shooter.
void frmMStandblatt::moveAndShow(int position)
{
    if (m_nav.empty())
        return;
    // The sheet shown is saved before the position moves: a refusal, and the box that tells it,
    // leave the position and the number on the sheet shown, so that the next move goes to the
    // shooter this one was meant for.
    if (bKeinBlatt)
        bSaveOK = true;
    else
        SaveStandblatt();
    if (!bSaveOK)
        return;
    const int shownPos = m_navPos;
    const QString shownId = txtUserID->text();
    m_navPos = std::clamp(position, 0, int(m_nav.size()) - 1);
    showNavigationLabel();
    txtUserID->setText(QString::number(m_nav.at(size_t(m_navPos))));
    // Unlike keepShown in showShooter, this restores what was changed here: the position, its
    // label and the number asked for.
    const auto keepPosition = [&] {
        m_navPos = shownPos;
        showNavigationLabel();
        txtUserID->setText(shownId);
    };
    try {
        // Only a sheet held elsewhere takes the position back. A shooter who no longer exists
        // keeps it: if the one at position 4 is gone, the next step goes to 5 and does not stop at
        // 4 again.
        if (showShooter(false) == Shown::HeldElsewhere)
            keepPosition();
    } catch (const db::DbError&) {
        keepPosition();
        throw;
    }
}

void frmMStandblatt::cmdFirst_Click()
{
    moveAndShow(0);
}

void frmMStandblatt::cmdZurueck_Click()
{
    moveAndShow(m_navPos - 1);
}

void frmMStandblatt::cmdVorwaerts_Click()
{
    moveAndShow(m_navPos + 1);
}

void frmMStandblatt::cmdLast_Click()
{
    moveAndShow(int(m_nav.size()) - 1);
}

// The click has moved the highlight but not iUebungIndex. The save inside cmdSuchen_Click
// therefore still goes to the old exercise, and CheckOpen takes over the new one afterwards.
void frmMStandblatt::lstUebungM_Click()
{
    cmdSuchen_Click();
}

// Finishes a lookup by licence or barcode. A message means that no single shooter was found and
// nothing moves; otherwise his id goes the usual way through cmdSuchen_Click. The box is emptied
// unless the save was refused.
void frmMStandblatt::showFound(const Lookup& found, QLineEdit* box)
{
    if (!found.message.isEmpty()) {
        tellGuarded(found.message);
    } else {
        txtUserID->setText(QString::number(found.userId));
        cmdSuchen_Click();
        if (!bSaveOK) {
            // The shown sheet was refused: the number is no move to its shooter. It stays in the
            // box, selected, for Enter once the sheet is mended; a new number replaces it.
            box->selectAll();
            return;
        }
    }
    box->clear();
}

// Runs a lookup and handles a database failure in it. With nothing unsaved on screen the error
// goes on to the caller. With changed entries it is reported as a failed save, the typed text
// stays selected for another try, and false is returned.
bool frmMStandblatt::lookUp(QLineEdit* box, const std::function<void()>& lookup)
{
    try {
        lookup();
        return true;
    } catch (const db::DbError& e) {
        const SheetInput sheet = readSheet();
        // Nothing can be lost when no sheet is loaded, when it is as shown, or when it has neither
        // stored lines nor points.
        if (bKeinBlatt || leftAsShown(sheet) || (!anyStoredLine(sheet) && !anyPoints(sheet)))
            throw;
        bSaveOK = false;
        saveFailed(kSaveFailed + e.message(), false);
        box->selectAll();
        return false;
    }
}

// Runs for Enter in the box and for the button beside it.
void frmMStandblatt::txtLizenz_Enter()
{
    lookUp(txtLizenz, [this] { showFound(findByLicence(*gConnection, section(), txtLizenz->text()), txtLizenz); });
}

// Unlike licence and barcode, a name can match several shooters, so the hits go into a list to
// choose from. Only the query runs inside lookUp; the list and the move that follows are outside
// it.
void frmMStandblatt::txtName_Enter()
{
    if (txtName->text().isEmpty()) {
        tellGuarded(QStringLiteral("Veuillez entrer un nom!"));
        return;
    }
    std::vector<db::Row> hits;
    if (!lookUp(txtName, [this, &hits] { hits = findRowsByName(*gConnection, section(), txtName->text()); }))
        return;
    if (hits.empty()) {
        tellGuarded(QStringLiteral("Aucun tireur trouvé!"));
        return;
    }
    {
        frmFindUser list(*this, hits);
        ui::Ui().execModal(list);
    }
    ui::Ui().processEvents();
    // Runs however the list was closed: it follows whatever id txtUserID now holds, and the same
    // id reloads the current shooter.
    cmdSuchen_Click();
}

// Builds the set over all sections whatever the combo box says, and starts at position 1 of it.
// Neither txtUserID nor the sheet on screen changes.
void frmMStandblatt::reopenNavigationOverAll()
{
    m_nav = navigationSet(*gConnection, 0);
    lCountGeladen = qint32(m_nav.size());
    m_navPos = m_nav.empty() ? -1 : 0;
    lblNavigation->setText(m_nav.empty() ? QString() : QStringLiteral("Tireur 1 von %1").arg(lCountGeladen));
}

namespace {

// The shooter editor on a shooter (-1: a new one); the id it saved, 0 when none.
qint64 editShooter(qint64 id)
{
    // The pointer is held until the end of the function, so the saved id can still be read after
    // the editor has closed.
    std::shared_ptr<clsUser> record = records::createCurrent(gclsUser);
    if (!record)
        return 0;
    record->Finden(id);
    // A record that could not be used has to be released here, since its form is not run.
    if (!record->usable()) {
        record->release();
        return 0;
    }
    records::execModal(record->form());
    return record->savedId();
}

} // namespace

// Saves the open sheet first, so that a refusal shows up before the editor opens. An editor closed
// without saving leaves the navigation as it was.
void frmMStandblatt::cmdAddSchuetze_Click()
{
    cmdSuchen_Click();
    if (!bSaveOK)
        return;
    const qint64 saved = editShooter(-1);
    if (saved <= 0)
        return;
    // The new shooter may belong to another section than the one chosen, so the set is widened to
    // all of them. setCurrentIndex does not emit activated, hence the direct call.
    if (cboSektion->currentIndex() != 0) {
        cboSektion->setCurrentIndex(0);
        cboSektion_Click();
    } else {
        openNavigation();
        showNavigationLabel();
    }
    // Has to come after the section change, which writes the first shooter's id into the same box.
    txtUserID->setText(QString::number(saved));
    cmdSuchen_Click();
}

// Saves before the editor opens and reloads after it, so that a changed name, birth date or
// section appears on the sheet. A refused save or a missing shooter stops it.
void frmMStandblatt::cmdEditSchuetzeM_Click()
{
    cmdSuchen_Click();
    gEditAusSuche = false;
    if (!bSaveOK || gUserID == 0)
        return;
    editShooter(gUserID);
    cmdSuchen_Click();
}

void frmMStandblatt::txtBarcode_Enter()
{
    lookUp(txtBarcode, [this] {
        // The check digits are read inside the lookup, so a database error there is handled like
        // one in the search itself.
        showFound(findByBarcode(*gConnection, section(), txtBarcode->text(), barcodeCheckDigits(*gConnection)), txtBarcode);
    });
}

void frmMStandblatt::mnuReadBarcode_Click()
{
    // Getting the focus also selects the old code through eventFilter, so the next scan replaces
    // it.
    txtBarcode->setFocus();
}

void frmMStandblatt::mnuPrintBarcode_Click()
{
    // A checkable action has already flipped its own mark when this runs, so the new value comes
    // from gPrintBarcode, and the mark is set explicitly on both ways out.
    const bool on = !gPrintBarcode;
    try {
        gConnection->execute(QStringLiteral("UPDATE version SET printbarcode = ?"), {on});
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Critical);
        mnuPrintBarcode->setChecked(gPrintBarcode);
        return;
    }
    // Changed only after the database has accepted the value, so the setting in memory does not
    // run ahead of the stored one.
    gPrintBarcode = on;
    mnuPrintBarcode->setChecked(on);
}

// Deletes the stored lines of the shown shooter and exercise, whatever weapon they were shot with,
// and then loads the empty sheet.
void frmMStandblatt::mnuDelete_Click()
{
    if (ui::Ui().msgBox(QStringLiteral("Voulez-vous vraiment supprimer l'actuelle feuille de stand?"), ui::Icon::Question,
                        ui::Buttons::YesNo, ui::Answer::Yes)
        != ui::Answer::Yes)
        return;
    try {
        db::Transaction t(*gConnection);
        gConnection->execute(QStringLiteral("DELETE FROM punkte WHERE uebungID = ? AND userID = ?"),
                             {currentExercise(), qint64(gUserID)});
        t.commit();
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(QStringLiteral("La feuille de stand n'a pas pu être supprimée!\r\n") + e.message(),
                        ui::Icon::Critical);
        return;
    }
    grid->clearContents();
    grid->setRowCount(2);
    // The cleared grid must not count as a sheet: if the reload below fails, moving on or closing
    // would otherwise try to save it.
    bKeinBlatt = true;
    if (CheckOpen())
        LoadStandblatt();
}

// A newly chosen weapon is stored at once as the shooter's own, independently of saving the sheet,
// and also shown in the main window's list.
void frmMStandblatt::cboGewehr_Validate()
{
    if (gUserID == 0 || cboGewehr->currentIndex() < 0)
        return;
    const qint64 weapon = cboGewehr->currentData().toLongLong();
    try {
        // Writes only on a real change. NULL needs its own test, because in SQL NULL <> 5 is not
        // true and a shooter without a weapon would never get one.
        gConnection->execute(QStringLiteral("UPDATE schuetzen SET gewehrID = ? WHERE UserID = ?"
                                            " AND (gewehrID IS NULL OR gewehrID <> ?)"),
                             {weapon, qint64(gUserID), weapon});
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Critical);
        return;
    }
    if (QTreeWidgetItem* item = mainwindow::findItemByTag(m_main.lstSchuetzen, gUserID))
        item->setText(3, cboGewehr->currentText());
}

void frmMStandblatt::wishBox_Click()
{
    if (!m_loading)
        writeWishes();
}

// Stores the three boxes with the shooter, not with the sheet, so they apply to his other
// exercises too.
void frmMStandblatt::writeWishes()
{
    if (gUserID == 0)
        return;
    try {
        // Mind the order, which differs from that of the boxes on screen: kk is the card, ka the
        // wreath and ak the special card.
        gConnection->execute(QStringLiteral("UPDATE schuetzen SET kk = ?, ka = ?, ak = ? WHERE UserID = ?"),
                             {chkKarte->isChecked(), chkKranz->isChecked(), chkBeide->isChecked(), qint64(gUserID)});
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Critical);
    }
}

bool frmMStandblatt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid)
        return SheetWindow::eventFilter(watched, event);
    // Selecting is put off until the event loop runs again, because the mouse press that gave the
    // focus would otherwise set the cursor and undo the selection. The box is the timer's context,
    // so nothing runs if it has been destroyed by then.
    if (event->type() == QEvent::FocusIn)
        if (auto* e = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, e, [e] { e->selectAll(); });
    // Returning true swallows the key. Keys without text, such as the arrows, have an empty string
    // here and pass through.
    if (event->type() == QEvent::KeyPress && (watched == txtLizenz || watched == txtName)) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Characters that would break the lookups' patterns never reach the box.
        if (text.size() == 1 && QStringLiteral("\"%'*?").contains(text))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace entry
