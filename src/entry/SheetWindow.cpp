/*
 * Common base of the stand sheet forms: a modal dialog with a weapon list and a points grid that
 * is typed into directly. buildSheet reads the selected shooter's sheet and showSheet fills the
 * grid; keys then arrive through eventFilter and change the cells. Leaving by Exit, Escape or the
 * close box, and moving to another shooter with plus or minus, go through queryUnload, which reads
 * the grid back, checks it and stores it. m_discard lets a close pass without storing, m_move says
 * that a change of shooter is wanted, and m_building and m_inEnterCell keep the cell handler quiet
 * while code moves the cursor. buildControls must run before any method that uses the grid.
 */
#include "entry/SheetWindow.h"

#include "app/AppState.h"
#include "app/Numbers.h"
#include "mainwindow/MainState.h"
#include "mainwindow/StandblattGuard.h"
#include "mainwindow/StatusTexts.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Functions.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiServices.h"
#include "records/clsGewehr.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace entry {

namespace {

// Label, points, maximum, subId and punktId. buildControls hides the columns from 2 on; they carry
// the values that readSheet needs to rebuild each row.
constexpr int kColumns = 5;
// Item data role under which the points cell of a row keeps its RowKind.
constexpr int KindRole = Qt::UserRole + 10;

// The points of a cell as the running total adds them: a numeric text's number (a series of the
// scoring system holds tenths), else nothing.
double cellPoints(const QString& text)
{
    return numberOrNone(text).value_or(0.0);
}

// Digits a points cell holds at most, so that a total stays a number.
constexpr int kMaxDigits = 9;

// The points grid asks for its usual height, but gives way down to a few rows where the screen is
// too low for the window (a laptop's 768 pixels): it scrolls, and the window's buttons stay on the
// screen.
class SheetPointsGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    QSize sizeHint() const override
    {
        return {QTableWidget::sizeHint().width(), ui::twipsToPixels(3600)};
    }
};

} // namespace

SheetWindow::SheetWindow(frmmirel& main, bool unlimited, QWidget* parent)
    : QDialog(parent)
    , m_main(main)
    , m_unlimited(unlimited)
{
    setWindowTitle(QStringLiteral("Récapitulation des résultats"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
}

SheetWindow::~SheetWindow() = default;

// Creates the controls in the order in which they stand in the window. `extras` may be null;
// otherwise it is placed between the weapons and the grid. lblDatumA exists only on an unlimited
// sheet.
void SheetWindow::buildControls(QWidget* extras)
{
    auto* layout = new QVBoxLayout(this);
    auto* weaponRow = new QHBoxLayout;
    cboGewehr = new QComboBox(this);
    cboGewehr->setObjectName(QStringLiteral("cboGewehr"));
    cmdWaffe = new QPushButton(QStringLiteral("..."), this);
    cmdWaffe->setObjectName(QStringLiteral("cmdWaffe"));
    cmdWaffe->setFixedWidth(ui::twipsToPixels(375));
    weaponRow->addWidget(cboGewehr, 1);
    weaponRow->addWidget(cmdWaffe);
    layout->addLayout(weaponRow);
    lblGewehre = new QLabel(this);
    lblGewehre->setObjectName(QStringLiteral("lblGewehre"));
    lblGewehre->setWordWrap(true);
    lblGewehre->hide();
    layout->addWidget(lblGewehre);
    if (extras)
        layout->addWidget(extras);

    grid = new SheetPointsGrid(0, kColumns, this);
    grid->setObjectName(m_unlimited ? QStringLiteral("flexunbegrenzt") : QStringLiteral("flexbegrenzt"));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    // Qt's cell editor stays off because grid_KeyPress changes the text itself.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grid->setColumnWidth(1, ui::twipsToPixels(2000));
    for (int c = 2; c < kColumns; ++c)
        grid->setColumnHidden(c, true);
    grid->setMinimumHeight(ui::twipsToPixels(1500));
    // The filter sees the keys before the table does, which is how typing reaches grid_KeyPress.
    grid->installEventFilter(this);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QTableWidget::customContextMenuRequested, this, &SheetWindow::showContextMenu);
    // Mouse clicks and arrow keys move the current cell without passing grid_KeyPress, so this
    // signal is what keeps the cursor on entry lines.
    connect(grid, &QTableWidget::currentCellChanged, this, [this] { grid_EnterCell(); });
    // With scrolling per item the bar's value counts rows, so value 0 is top row 1. Moves made by
    // setTopRow are left out, because the bar may stop short of the row asked for and would then
    // overwrite m_topRow.
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_settingTop)
            m_topRow = v + 1;
    });
    layout->addWidget(grid, 1);

    lblSchuetzeA = new QLabel(this);
    lblSchuetzeA->setObjectName(QStringLiteral("lblSchützeA"));
    lblUebungA = new QLabel(this);
    lblUebungA->setObjectName(QStringLiteral("lblUebungA"));
    layout->addWidget(lblSchuetzeA);
    layout->addWidget(lblUebungA);
    if (m_unlimited) {
        lblDatumA = new QLabel(this);
        lblDatumA->setObjectName(QStringLiteral("lblDatumA"));
        layout->addWidget(lblDatumA);
    }
    lblPunkte = new QLabel(QStringLiteral("Total des points:"), this);
    lblPunkte->setObjectName(QStringLiteral("lblPunkte"));
    QFont bold = lblPunkte->font();
    bold.setBold(true);
    lblPunkte->setFont(bold);
    layout->addWidget(lblPunkte);
    Label1 = new QLabel(QStringLiteral("+ Prochain tireur"), this);
    Label2 = new QLabel(QStringLiteral("-  Tireur précédent"), this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);

    auto* buttons = new QHBoxLayout;
    cmdVerwerfen = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdVerwerfen->setObjectName(QStringLiteral("cmdVerwerfen"));
    cmdUebernehmen = new QPushButton(QStringLiteral("&Exit"), this);
    cmdUebernehmen->setObjectName(QStringLiteral("cmdUebernehmen"));
    // Without auto-default, Return does not press either of these buttons from elsewhere in the
    // dialog.
    cmdVerwerfen->setAutoDefault(false);
    cmdUebernehmen->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(cmdVerwerfen);
    buttons->addWidget(cmdUebernehmen);
    layout->addLayout(buttons);
    connect(cmdVerwerfen, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdVerwerfen_Click(); }));
    connect(cmdUebernehmen, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdUebernehmen_Click(); }));
    connect(cmdWaffe, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdWaffe_Click(); }));
    cboGewehr->installEventFilter(this);

    mnuStandEingabe = new QMenu(QStringLiteral("Menu"), this);
    mnuStandEingabe->setObjectName(m_unlimited ? QStringLiteral("mnuStandEingabeB") : QStringLiteral("mnuStandEingabe"));
    mnuSave = mnuStandEingabe->addAction(m_unlimited ? QStringLiteral("Enregistrer &résultat")
                                                     : QStringLiteral("&Enregistrer le résultat"));
    mnuCancel = mnuStandEingabe->addAction(QStringLiteral("&Quitter la feuille de stand sans enregistrer"));
    mnuStandEingabe->addSeparator();
    mnuDel = mnuStandEingabe->addAction(QStringLiteral("&Supprimer résultat"));
    connect(mnuSave, &QAction::triggered, this, mainwindow::guarded([this] { cmdUebernehmen_Click(); }));
    connect(mnuCancel, &QAction::triggered, this, mainwindow::guarded([this] { cmdVerwerfen_Click(); }));
    connect(mnuDel, &QAction::triggered, this, mainwindow::guarded([this] { mnuDel_Click(); }));
}

// Flat index of a cell, row by row: with 5 columns, row 3 and column 1 give 5 * 3 + 1 = 16.
qint32 SheetWindow::faIndex(qint16 row, qint16 col) const
{
    return qint32(grid->columnCount()) * row + col;
}

// A cell without an item reads as empty, so callers need not check whether it was ever filled.
QString SheetWindow::cellText(int row, int col) const
{
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text() : QString();
}

// Creates the item on first use; only points cells are centred. Text set on an existing item
// leaves its stored row kind and background alone.
void SheetWindow::setCellText(int row, int col, const QString& text)
{
    QTableWidgetItem* item = grid->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        if (col == 1)
            item->setTextAlignment(Qt::AlignCenter);
        grid->setItem(row, col, item);
    }
    item->setText(text);
}

int SheetWindow::rowCount() const
{
    return grid->rowCount();
}

int SheetWindow::currentRow() const
{
    return grid->currentRow();
}

// Selects the points cell. This fires currentCellChanged, so grid_EnterCell may move the cursor on
// unless m_inEnterCell or m_building is set.
void SheetWindow::setCurrentRow(int row)
{
    grid->setCurrentCell(row, 1);
}

int SheetWindow::topRow() const
{
    return m_topRow;
}

// Rows count from 1 here and the scroll bar from 0. m_topRow keeps the row asked for even where
// the bar cannot scroll that far: asked for 5 with a bar that ends at 2, topRow() still answers 5.
void SheetWindow::setTopRow(int row)
{
    m_topRow = std::max(1, row);
    m_settingTop = true;
    grid->verticalScrollBar()->setValue(m_topRow - 1);
    m_settingTop = false;
}

// Row 0 is the header whatever its cell holds, and a row whose points cell has no item counts as a
// line.
RowKind SheetWindow::rowKind(int row) const
{
    const QTableWidgetItem* item = grid->item(row, 1);
    if (row == 0)
        return RowKind::Header;
    return item ? RowKind(item->data(KindRole).toInt()) : RowKind::Line;
}

// Grey rows take no typing: grid_KeyPress ignores keys on them, and enterDown and grid_EnterCell
// step past them.
bool SheetWindow::isGrey(int row) const
{
    const RowKind kind = rowKind(row);
    return kind == RowKind::Title || kind == RowKind::End || kind == RowKind::Header;
}

void SheetWindow::setRow(int row)
{
    grid->setCurrentCell(row, 1);
}

// ---- building the sheet

void SheetWindow::buildSheet()
{
    // Everything is read before anything is shown: a database that fails half-way leaves the
    // window as it was.
    long shooter = 0;
    QString shooterText;
    if (gEingabeGruppe) {
        // A tree node's tag is a gruppendefid, not a shooter, so the user ID has to be looked up.
        // In the shooters list the tag is the user ID itself. With nothing selected the shooter
        // stays 0.
        if (const QTreeWidgetItem* node = mainwindow::selectedItem(m_main.treGruppen)) {
            shooter = long(gConnection
                               ->scalar(QStringLiteral("SELECT userid FROM gruppendefinition WHERE gruppendefid = ?"),
                                        {mainwindow::itemTag(node)})
                               .toInt());
            shooterText = node->text(0);
        }
    } else if (const QTreeWidgetItem* item = mainwindow::selectedItem(m_main.lstSchuetzen)) {
        shooter = long(mainwindow::itemTag(item));
        shooterText = item->text(0);
    }
    const QTreeWidgetItem* exerciseItem = mainwindow::selectedItem(m_main.lstUebung);
    const qint64 exercise = exerciseItem ? mainwindow::itemTag(exerciseItem) : 0;
    const std::vector<std::pair<qint64, QString>> weapons = admittedWeapons(*gConnection, exercise);
    std::vector<qint64> weaponIds;
    for (const auto& w : weapons)
        weaponIds.push_back(w.first);
    // The weapon IDs go along, so the sheet is read against the same weapons that the list is
    // about to offer.
    const SheetData data = loadSheet(*gConnection, exercise, shooter, m_unlimited, weaponIds);

    // From here on the window changes. m_building stays set until showSheet has filled the grid,
    // because filling it can move the current cell.
    m_building = true;
    m_discard = false;
    m_move = PendingMove::None;
    // readSheet and mnuDel_Click act on gUserID and m_exercise, so both change only once the new
    // sheet has been read.
    gUserID = shooter;
    m_exercise = exercise;
    showLabels(shooterText, exerciseItem ? exerciseItem->text(0) : QString(),
               exerciseItem ? exerciseItem->text(1) : QString());
    showWeapons(weapons);
    showSheet(data);
}

void SheetWindow::showSheet(const SheetData& data)
{
    // Set here as well, so a call that does not come from buildSheet is covered too.
    m_building = true;
    chooseById(cboGewehr, data.weapon);
    // Taken from the list and not from the data: this is the weapon really on show, or 0 when none
    // is chosen. readSheet works out the current weapon in the same way, so the two can be
    // compared.
    m_shownWeapon = cboGewehr->currentIndex() < 0 ? 0 : cboGewehr->currentData().toLongLong();
    showStoredWeapons(data.weaponGone, data.heldWeapons);

    grid->clearContents();
    grid->setRowCount(int(data.rows.size()));
    const QBrush grey = palette().button();
    for (int r = 0; r < int(data.rows.size()); ++r) {
        const SheetRow& row = data.rows[size_t(r)];
        setCellText(r, 0, row.label);
        setCellText(r, 1, row.text);
        setCellText(r, 2, row.maximum);
        // IDs that are not positive are written as empty text, which readSheet turns back into 0.
        setCellText(r, 3, row.subId > 0 ? QString::number(row.subId) : QString());
        setCellText(r, 4, row.punktId > 0 ? QString::number(row.punktId) : QString());
        // The item exists only because setCellText has just created it, so the kind must be set
        // after the text. The total below also depends on the kinds being in place.
        grid->item(r, 1)->setData(KindRole, int(row.kind));
        if (row.isGrey())
            grid->item(r, 1)->setBackground(grey);
    }
    showSheetExtras(data);
    // What the sheet held when shown; readSheet hands it to storeSheet together with the typed
    // rows.
    m_shownState = data.stored;
    m_shownValues = data.values();
    showTotal(1);
    m_building = false;
    // Places the cursor on row 2, the first row that can take points, without grid_EnterCell
    // reacting.
    m_inEnterCell = true;
    if (grid->rowCount() > 2)
        setRow(2);
    m_inEnterCell = false;
    setTopRow(1);
    m_lastRow = 2;
    // The first digit typed replaces the stored points instead of being added to them.
    m_replace = true;
    grid->setFocus();
}

void SheetWindow::showStoredWeapons(bool gone, const QString& held)
{
    m_weaponGone = gone;
    // Shown in the list while no weapon is chosen.
    cboGewehr->setPlaceholderText(gone ? QStringLiteral("(L'arme de cette feuille n'existe plus)") : QString());
    lblGewehre->setText(held);
    lblGewehre->setVisible(!held.isEmpty());
}

// Leaves no weapon chosen, so the caller has to restore the choice. The weapons are read before
// the list is cleared; a failed read leaves the list as it was.
void SheetWindow::fillWeapons()
{
    showWeapons(admittedWeapons(*gConnection, m_exercise));
}

void SheetWindow::showWeapons(const std::vector<std::pair<qint64, QString>>& weapons)
{
    cboGewehr->clear();
    for (const auto& [id, description] : weapons)
        cboGewehr->addItem(description, QVariant(qlonglong(id)));
    // A combo box selects the first entry added to it. This undoes that, so no weapon looks chosen
    // that nobody picked.
    cboGewehr->setCurrentIndex(-1);
}

// Adds the points of the entry lines from `fromRow` on; other kinds of row are skipped and text
// that is no number counts as 0. Lines with 95, nothing and 88 sum to 183.
void SheetWindow::showTotal(int fromRow)
{
    double sum = 0;
    for (int r = std::max(0, fromRow); r < grid->rowCount(); ++r)
        if (rowKind(r) == RowKind::Line)
            sum += cellPoints(cellText(r, 1));
    lblPunkte->setText(QStringLiteral("Total des points: ") + db::Value(db::pointSum(sum)).toString());
}

// Turns the window back into data, hidden columns included. Weapon 0 means none chosen, and an
// empty ID cell gives 0. readExtras comes last and lets the form add its own fields.
SheetInput SheetWindow::readSheet() const
{
    SheetInput s;
    s.exercise = m_exercise;
    s.shooter = gUserID;
    s.weapon = cboGewehr->currentIndex() < 0 ? 0 : cboGewehr->currentData().toLongLong();
    for (int r = 0; r < grid->rowCount(); ++r) {
        SheetRow row;
        row.kind = rowKind(r);
        row.label = cellText(r, 0);
        row.text = cellText(r, 1);
        row.maximum = cellText(r, 2);
        row.subId = cellText(r, 3).toLongLong();
        row.punktId = cellText(r, 4).toLongLong();
        s.rows.push_back(row);
    }
    s.shownState = m_shownState;
    s.shownWeapon = m_shownWeapon;
    s.weaponGone = m_weaponGone;
    s.shownValues = m_shownValues;
    readExtras(s);
    return s;
}

// ---- keys and cells

void SheetWindow::grid_KeyPress(int key)
{
    const int row = currentRow();
    if (row >= 0 && !isGrey(row)) {
        // On another row than the last one typed in, the next digit starts the number afresh. In a
        // cell holding 95, typing 8 and then 7 gives 87, not 9587.
        if (row != m_lastRow) {
            m_replace = true;
            m_lastRow = row;
        }
        // With a move set, queryUnload stores the sheet and loads the other shooter, then returns
        // false because the window stays open. It returns true here only when m_discard was
        // already set.
        if ((key == '+' || key == '-') && movesOnPlusMinus()) {
            m_move = key == '+' ? PendingMove::Next : PendingMove::Previous;
            if (queryUnload())
                closeWindow();
            return;
        }
        const bool digit = key >= '0' && key <= '9';
        if (key == 8) {
            const QString text = cellText(row, 1);
            // Backspace on 95 leaves 9 and clears m_replace, so a 7 typed next gives 97. A single
            // digit is simply emptied.
            if (text.size() < 2) {
                setCellText(row, 1, QString());
            } else {
                setCellText(row, 1, text.left(text.size() - 1));
                m_replace = false;
            }
        } else if (key == 13) {
            enterDown(row);
        } else if (digit) {
            QString text = cellText(row, 1);
            if (m_replace) {
                m_replace = false;
                text.clear();
            }
            // The limit counts the digits already there: the ninth is still taken, the tenth is
            // refused.
            if (text.size() < kMaxDigits) {
                setCellText(row, 1, text + QChar(key));
            } else {
                // Taking the digit as typed would make a number no total holds; dropping it unseen
                // would store another number than the one typed.
                refuseKey(row, QStringLiteral("au plus %1 chiffres. Le chiffre %2").arg(kMaxDigits).arg(QChar(key)));
            }
        } else if (key != 8 && key != 13) {
            // A sign, a letter or a blank changes nothing, so the digit typed next is taken. A box
            // here would swallow the keys typed on while it opens; a beep is all that is said.
            ui::Ui().beep();
        }
        // The form decides through clearsMoveOnKeys whether further typing drops a pending move;
        // ignored keys do not.
        if ((key == 8 || key == 13 || digit) && clearsMoveOnKeys())
            m_move = PendingMove::None;
    }
    showTotal(2);
}

void SheetWindow::takeAskedSize()
{
    resize(sizeHint());
}

void SheetWindow::refuseKey(int row, const QString& why)
{
    ui::Ui().beep();
    refuse(QStringLiteral("Points en ligne %1: %2 n'a pas été pris!").arg(lineName(readSheet().rows, size_t(row)), why),
           ui::Icon::Information);
}

// Return goes to the next entry line. If the next row is a title it is skipped: from row 5 with a
// title in row 6 the cursor lands on 7. After the last line, or at the end row, it wraps to row 2.
void SheetWindow::enterDown(int row)
{
    m_lastRow = row;
    m_inEnterCell = true;
    int next = row + 1;
    if (next >= grid->rowCount() || isGrey(next)) {
        // Normally grid_KeyPress notices the new row through m_lastRow and sets this. On a sheet
        // whose only entry line is row 2, the wrap ends on the same row, so it has to be set here.
        m_replace = true;
        if (next >= grid->rowCount() || rowKind(next) == RowKind::End) {
            next = 2;
        } else {
            ++next;
            if (topRow() != 1)
                setTopRow(topRow() + 1);
        }
    }
    setRow(next);
    // Up to row 12 the grid stays at its top; beyond that it scrolls one row per step. A title
    // skipped while already scrolled adds one more above, so the view moves by as many rows as the
    // cursor.
    if (next > 12)
        setTopRow(topRow() + 1);
    else
        setTopRow(1);
    m_inEnterCell = false;
}

// Corrects the cursor after a click or an arrow key: back to the points column, from the top rows
// or the end row to row 2, and from a title to the row below it.
void SheetWindow::grid_EnterCell()
{
    if (m_inEnterCell || m_building)
        return;
    // The setRow calls below fire the same signal again; this flag stops them from re-entering.
    m_inEnterCell = true;
    m_replace = true;
    const int row = currentRow();
    if (row >= 0 && grid->currentColumn() != 1)
        setRow(row);
    if (row >= 0 && (row <= 1 || isGrey(row))) {
        if (row <= 1 || rowKind(row) == RowKind::End) {
            setRow(2);
            setTopRow(1);
        } else {
            setRow(row + 1);
            if (topRow() != 1)
                setTopRow(topRow() + 1);
        }
    }
    m_inEnterCell = false;
}

// Plus and minus typed in a control other than the grid. Unlike in the grid, movesOnPlusMinus is
// not asked, and other keys have no effect here.
void SheetWindow::control_KeyPress(int key)
{
    if (key != '+' && key != '-')
        return;
    m_move = key == '+' ? PendingMove::Next : PendingMove::Previous;
    if (queryUnload())
        closeWindow();
}

bool SheetWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == grid) {
            // Return becomes 13, Backspace 8 and a printable character its own code. Other keys,
            // such as the arrows and Tab, keep -1 and go on to the grid, which needs them to move
            // the cursor.
            int code = -1;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                code = 13;
            else if (key->key() == Qt::Key_Backspace)
                code = 8;
            else if (key->text().size() == 1 && key->text().at(0).isPrint())
                code = key->text().at(0).unicode();
            if (code >= 0) {
                mainwindow::runChoice([this, code] { grid_KeyPress(code); });
                // Reports the key as handled, so the table does not also use it for its own
                // keyboard search.
                return true;
            }
        } else if (key->text() == QLatin1String("+") || key->text() == QLatin1String("-")) {
            const int code = key->text().at(0).unicode();
            mainwindow::runChoice([this, code] { control_KeyPress(code); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SheetWindow::showContextMenu(const QPoint& pos)
{
    // The signal gives the position relative to the viewport, not to the grid's frame, hence the
    // mapping from there.
    ui::Ui().popupMenu(*mnuStandEingabe, grid->viewport()->mapToGlobal(pos));
}

// ---- closing

bool SheetWindow::queryUnload()
{
    // True means that the window may close, false that it stays. Cancel, a deleted sheet or an
    // agreed close without saving has set m_discard, and then nothing is checked or stored.
    if (m_discard)
        return true;
    // Without a move pending, the person is closing the window.
    const bool closing = m_move == PendingMove::None;
    SheetInput sheet = readSheet();
    QStringList failed;
    SheetSpot spot;
    StoreResult result = StoreResult::Saved;
    try {
        // Storing is tried only when the checks find nothing; `spot` receives the place of a
        // failure for showSpot below.
        failed = failures(sheet, &spot);
        if (failed.isEmpty()) {
            beforeStore(sheet);
            result = storeSheet(*gConnection, sheet, storeOptions(), ui::Ui().now());
        }
    } catch (const db::DbError& e) {
        // A failed save settles the pending move: the next close closes.
        m_move = PendingMove::None;
        return saveFailed(kSaveFailed + e.message(), closing);
    }
    if (!failed.isEmpty()) {
        ui::Ui().beep();
        refuse(failed.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), ui::Icon::Information);
        // Drops the move, so the next attempt to leave counts as a close unless plus or minus is
        // pressed again.
        m_move = PendingMove::None;
        showSpot(spot);
        return false;
    }
    if (result == StoreResult::Conflict) {
        m_move = PendingMove::None;
        offerStoredSheet();
        return false;
    }
    if (const QString gone = goneReason(result); !gone.isEmpty()) {
        // The typed sheet stays on screen; it has nowhere to be saved.
        m_move = PendingMove::None;
        return saveFailed(kSaveFailed + gone, closing);
    }
    // The sheet is stored by now. The answer is false even after a successful move, because this
    // same window goes on with the next shooter; if that sheet is not available, moveToShooter
    // closes the window itself.
    if (m_move != PendingMove::None) {
        moveToShooter(m_move);
        return false;
    }
    return true;
}

void SheetWindow::refuse(const QString& text, ui::Icon icon)
{
    ui::Ui().guardedMsgBox(text, icon);
}

// Returns whether the window may close. During a move the failure is only told and the sheet
// stays; on a close the person may give up the typed sheet, with No as the default answer.
bool SheetWindow::saveFailed(const QString& failure, bool closing, ui::Icon icon)
{
    if (!closing) {
        refuse(failure, icon);
        return false;
    }
    // Nothing was written. The typed sheet stays on screen until the person decides, but a file
    // that takes no save (write-protected, deleted, replaced) must not keep the window open.
    if (ui::Ui().guardedMsgBox(failure + QStringLiteral("\r\n\r\n") + kCloseUnsaved, icon,
                               ui::Buttons::YesNo, ui::Answer::No)
        != ui::Answer::Yes)
        return false;
    m_discard = true;
    // The guard is given back here only if a successful store would have done so and this station
    // holds it.
    if (storeOptions().releaseGuard && !gStandblattGesperrt) {
        try {
            ReleaseStandblatt();
        } catch (const db::DbError&) {
            // The file takes no write now; this station's mark is removed when the database is
            // closed or repaired.
        }
    }
    return true;
}

// Puts the cursor where the refused value stands. Setting m_inEnterCell keeps grid_EnterCell from
// moving it on.
void SheetWindow::showSpot(const SheetSpot& spot)
{
    if (spot.kind == SheetSpot::Kind::Line) {
        m_inEnterCell = true;
        setRow(spot.row);
        m_inEnterCell = false;
        // The next digit replaces what the refused cell holds.
        m_lastRow = spot.row;
        m_replace = true;
        grid->setFocus(Qt::TabFocusReason);
        return;
    }
    QWidget* box = spot.kind == SheetSpot::Kind::Weapon ? cboGewehr : spotWidget(spot.kind);
    // A form may have no widget for this kind of spot, or a disabled one; the focus then stays
    // where it is.
    if (!box || !box->isEnabled())
        return;
    box->setFocus(Qt::TabFocusReason);
}

// Returns true when the stored sheet has replaced the typed one. By default the typed rows stay on
// screen.
bool SheetWindow::offerStoredSheet()
{
    if (ui::Ui().guardedMsgBox(kConflictMessage + QStringLiteral("\r\n\r\n") + kShowStoredSheet, ui::Icon::Critical,
                               ui::Buttons::YesNo, ui::Answer::No)
        != ui::Answer::Yes)
        return false;
    reloadSheet();
    return true;
}

void SheetWindow::closeWindow()
{
    // Set before done(), so a close event or closeBox call that follows does not store the sheet a
    // second time.
    m_closed = true;
    done(QDialog::Accepted);
}

void SheetWindow::closeBox()
{
    if (m_closed)
        return;
    if (queryUnload())
        closeWindow();
}

// Escape ends up here. It takes the same way as the close box, so it stores the sheet and does not
// discard it as Cancel does.
void SheetWindow::reject()
{
    mainwindow::runChoice([this] { closeBox(); });
}

void SheetWindow::closeEvent(QCloseEvent* event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    // The event itself never closes an open sheet. It is refused first, and closeBox then closes
    // through closeWindow if queryUnload agrees.
    event->ignore();
    mainwindow::runChoice([this] { closeBox(); });
}

void SheetWindow::cmdUebernehmen_Click()
{
    // Exit must store, so an earlier permission to discard is withdrawn first.
    m_discard = false;
    if (queryUnload())
        closeWindow();
}

void SheetWindow::cmdVerwerfen_Click()
{
    // Only a guard that this station holds is given back. If that fails, the error is shown and
    // the window closes all the same.
    if (!gStandblattGesperrt) {
        try {
            ReleaseStandblatt();
        } catch (const db::DbError& e) {
            ui::Ui().msgBox(e.message(), ui::Icon::Critical);
        }
    }
    m_discard = true;
    closeWindow();
}

void SheetWindow::mnuDel_Click()
{
    ui::Ui().beep();
    if (ui::Ui().msgBox(QStringLiteral("Voulez-vous vraiment supprimer la feuille de stand?"), ui::Icon::Information,
                        ui::Buttons::YesNo, ui::Answer::No)
        != ui::Answer::Yes)
        return;
    try {
        deleteSheet(*gConnection, m_exercise, gUserID);
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(QStringLiteral("La feuille de stand n'a pas pu être supprimée!\r\n") + e.message(),
                        ui::Icon::Critical);
        return;
    }
    // Without this, closing would store the rows still in the grid and bring the deleted sheet
    // back.
    m_discard = true;
    closeWindow();
}

void SheetWindow::cmdWaffe_Click()
{
    // Refilling the list loses the choice, so it is remembered here. Afterwards the newly saved
    // weapon is chosen, or the former one when none was saved.
    const qint64 before = cboGewehr->currentIndex() < 0 ? 0 : cboGewehr->currentData().toLongLong();
    const qint64 saved = addWeaponInteractively();
    try {
        fillWeapons();
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Information);
    }
    cboGewehr->setFocus();
    chooseById(cboGewehr, saved > 0 ? saved : before);
}

// ---- the next or previous shooter

void SheetWindow::moveToShooter(PendingMove move)
{
    const bool next = move == PendingMove::Next;
    if (gEingabeGruppe) {
        QTreeWidgetItem* node = mainwindow::selectedItem(m_main.treGruppen);
        QTreeWidgetItem* parent = node ? node->parent() : nullptr;
        if (parent && parent->childCount() > 0) {
            const int n = parent->childCount();
            const int i = parent->indexOfChild(node);
            // Stays among the children of the same group and wraps at both ends: with 5 members,
            // next from index 4 gives 0, and previous from 0 gives (0 - 1 + 5) % 5 = 4.
            m_main.treGruppen->setCurrentItem(parent->child(next ? (i + 1) % n : (i - 1 + n) % n));
        }
    } else {
        QTreeWidget* list = m_main.lstSchuetzen;
        const int n = list->topLevelItemCount();
        if (n > 0) {
            const int i = list->indexOfTopLevelItem(mainwindow::selectedItem(list));
            list->setCurrentItem(list->topLevelItem(next ? (i + 1) % n : (i - 1 + n) % n));
            // The status bar names the shooter chosen in the list, as a click there does.
            ShowStatusSchuetze();
        }
    }
    // The former shooter's points and weapons are cleared before the new sheet is read, so they do
    // not stand beside the new selection if that read fails.
    grid->clearContents();
    grid->setRowCount(2);
    cboGewehr->clear();
    resetExtras();
    // The guard for the new sheet is asked for before buildSheet reads it, so the sheet is not
    // shown for entry without one.
    LockStandblatt();
    if (gStandblattGesperrt) {
        // The next sheet is open elsewhere: close as Cancel, leaving that station's guard alone.
        m_discard = true;
        closeWindow();
        return;
    }
    try {
        buildSheet();
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Critical);
    }
}

} // namespace entry
