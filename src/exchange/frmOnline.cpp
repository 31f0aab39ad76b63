/*
 * Runs the window that reads a shot-data file into the festival's database once a minute.
 * mnuOnline_Click shows it only if Form_Load could open the working copy of the parameter database
 * as the shared gOnlineConnection. Start checks the settings, settles what earlier readings left
 * behind and arms Timer1; each tick then gathers the settings from the widgets and gives them to
 * online::runTick, which reports back through boxLine, progress, passed and events. mBusy marks a
 * running tick and blocks a second tick as well as closing. Closing keeps the maps, drops the
 * connection and only then compacts the file.
 */
#include "exchange/frmOnline.h"

#include "app/Ablage.h"
#include "app/AppSettings.h"
#include "app/AppState.h"
#include "app/Converters.h"
#include "app/SettingsKeys.h"
#include "exchange/ExchangeState.h"
#include "forms/FormBuilder.h"
#include "mainwindow/MainState.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/db/Maintenance.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Folders.h"
#include "platform/shell/TextFile.h"
#include "platform/widgets/CellGrid.h"
#include "platform/ui/UiServices.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

// Milliseconds, as QTimer takes them: one tick a minute.
constexpr int kTickInterval = 60000;

// Twips to pixels at the system's 15 twips per pixel.
QRect tw(int left, int top, int width, int height)
{
    // Integer division drops the remainder: tw(100, 240, 5600, 2180) gives 6, 16, 373, 145.
    return {left / 15, top / 15, width / 15, height / 15};
}

QGroupBox* frame(QWidget* parent, const char* name, const QString& caption, const QRect& r)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setGeometry(r);
    return f;
}

void alignColumn(ui::CellGrid* grid, int col, Qt::Alignment a)
{
    // Cells without an item are passed over, so Form_Load calls this after it has filled the
    // texts.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (QTableWidgetItem* item = grid->item(r, col))
            item->setTextAlignment(a | Qt::AlignVCenter);
}

// The edit rules of both grids: digits appended and Backspace in the editable columns, Enter to the
// next row.
void editCell(ui::CellGrid* grid, int key, int firstCol, int lastCol)
{
    const int row = grid->currentRow();
    const int col = grid->currentColumn();
    if (row < 0 || col < 0)
        return;
    // 13 and 8 are the codes eventFilter gives for Enter and Backspace. Enter works in any column
    // and stays put on the last row.
    if (key == 13) {
        if (row + 1 < grid->rowCount())
            grid->setCurrentCell(row + 1, col);
        return;
    }
    if (col < firstCol || col > lastCol)
        return;
    // A digit goes to the end of the text and Backspace takes the last character: "2" and the key
    // 8 give "28", Backspace then gives "2" again. Any other key changes nothing.
    const QString text = grid->textMatrix(row, col);
    if (key >= '0' && key <= '9')
        grid->setTextMatrix(row, col, text + QChar(key));
    else if (key == 8 && !text.isEmpty())
        grid->setTextMatrix(row, col, text.left(text.size() - 1));
}

} // namespace

frmOnline::frmOnline(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOnline"));
    setWindowTitle(QStringLiteral("Online-Kommunikation"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* menuBar = new QMenuBar(this);
    mnuStart = menuBar->addAction(QStringLiteral("&Commencement"));
    mnuStart->setObjectName(QStringLiteral("mnuStart"));
    mnuStop = menuBar->addAction(QStringLiteral("&Arrêt"));
    mnuStop->setObjectName(QStringLiteral("mnuStop"));
    // Start and Stop are enabled in turn; Stop has nothing to stop until mnuStart_Click has armed
    // the timer.
    mnuStop->setEnabled(false);
    mnuExit = menuBar->addAction(QStringLiteral("&Terminer"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    connect(mnuStart, &QAction::triggered, this, &frmOnline::mnuStart_Click);
    connect(mnuStop, &QAction::triggered, this, &frmOnline::mnuStop_Click);
    connect(mnuExit, &QAction::triggered, this, &frmOnline::mnuExit_Click);

    auto* body = new QWidget(this);
    // 540 by 549 pixels, on the same scale as tw, since the frames below are placed by fixed
    // coordinates and not by a layout.
    body->setFixedSize(8100 / 15, 8235 / 15);
    body->setFont(records::placedFont());
    fraSpalten = frame(body, "fraSpalten", QStringLiteral("Attribution de colonne données de tir"), tw(60, 30, 5805, 2505));
    fraFormat = frame(body, "fraFormat", QStringLiteral("Format de données"), tw(5910, 30, 2115, 915));
    fraUpdate = frame(body, "fraUpdate", QStringLiteral("Dernière mise à jour"), tw(5910, 990, 2115, 735));
    fraOption = frame(body, "fraOption", QStringLiteral("Liste de commencement"), tw(5910, 1770, 2115, 765));
    fraStich = frame(body, "fraStich", QStringLiteral("Attribution passage code système étranger"), tw(60, 2550, 7965, 1605));
    fraStartliste = frame(body, "fraStartliste", QStringLiteral("Liste de commencement"), tw(60, 4170, 7965, 675));
    fraSchuss = frame(body, "fraSchuss", QStringLiteral("Données de tir"), tw(60, 4860, 7965, 1095));
    fraLog = frame(body, "fraLog", QStringLiteral("Communucation"), tw(60, 5970, 7965, 2235));

    flexSpalten = new ui::CellGrid(fraSpalten);
    flexSpalten->setObjectName(QStringLiteral("flexSpalten"));
    flexSpalten->setGeometry(tw(100, 240, 5600, 2180));
    flexStich = new ui::CellGrid(fraStich);
    flexStich->setObjectName(QStringLiteral("flexStich"));
    flexStich->setGeometry(tw(100, 240, 7760, 1290));
    for (ui::CellGrid* g : {flexSpalten, flexStich}) {
        // The grid's own cell editor is off. Keys reach the cells only through eventFilter and
        // editCell, which restrict them to digits in certain columns.
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->verticalHeader()->setDefaultSectionSize(17);
        g->setWordWrap(false);
        g->installEventFilter(this);
    }

    cboFormat = new QComboBox(fraFormat);
    cboFormat->setObjectName(QStringLiteral("cboFormat"));
    cboFormat->setGeometry(tw(120, 360, 1880, 315));
    // The list position of the format is what a tick passes on as setup.format.
    cboFormat->addItem(online::kFormatSius);

    auto* label5 = new QLabel(QStringLiteral("Mise à jour"), fraUpdate);
    label5->setObjectName(QStringLiteral("Label5"));
    label5->setGeometry(tw(120, 330, 1000, 255));
    Label4 = new QLabel(QStringLiteral("00:00:00"), fraUpdate);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(tw(1140, 330, 900, 255));
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);

    chkStartliste = new QCheckBox(QStringLiteral("Mettre à jour"), fraOption);
    chkStartliste->setObjectName(QStringLiteral("chkStartliste"));
    chkStartliste->setGeometry(tw(120, 330, 1880, 300));
    chkStartliste->setChecked(true);

    auto whiteLabel = [](QWidget* parent, const char* name, const QRect& r) {
        auto* l = new QLabel(parent);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(r);
        // Without this a QLabel does not paint its Window colour, and the white set below would
        // not show.
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, Qt::white);
        l->setPalette(p);
        l->setFrameShape(QFrame::StyledPanel);
        return l;
    };
    // This label and lblSchuss are more than display: Start and each tick read the file paths back
    // from their text.
    lblStartliste = whiteLabel(fraStartliste, "lblStartliste", tw(120, 270, 7200, 300));
    Command2 = new QToolButton(fraStartliste);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(tw(7400, 240, 420, 360));
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Command2->setToolTip(QStringLiteral("Erstellt Startliste"));
    connect(Command2, &QToolButton::clicked, this, &frmOnline::Command2_Click);

    lblSchuss = whiteLabel(fraSchuss, "lblSchuss", tw(120, 270, 7200, 300));
    Command1 = new QToolButton(fraSchuss);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(tw(7400, 240, 420, 360));
    Command1->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    Command1->setToolTip(QStringLiteral("Schussdatenfile"));
    connect(Command1, &QToolButton::clicked, this, &frmOnline::Command1_Click);
    proImport = new QProgressBar(fraSchuss);
    proImport->setObjectName(QStringLiteral("proImport"));
    proImport->setGeometry(tw(120, 640, 7700, 210));
    proImport->setRange(0, 100);
    proImport->setValue(0);
    proImport->setTextVisible(false);
    const char* marks[] = {"0%", "50%", "100%"};
    const int markLeft[] = {120, 3800, 7400};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QString::fromLatin1(marks[i]), fraSchuss);
        l->setGeometry(tw(markLeft[i], 850, 500, 210));
    }

    txtLog = new QPlainTextEdit(fraLog);
    txtLog->setObjectName(QStringLiteral("txtLog"));
    txtLog->setGeometry(tw(120, 270, 7720, 1860));
    txtLog->setReadOnly(true);
    txtLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Panels 0 and 1 are the pause and play symbols that showBusy swaps, 2 the transfer state, 3
    // and 4 the date and time written by showClock. Only panel 2 has a stretch factor, so it takes
    // the free width.
    panel[0] = new QLabel(StatusBar1);
    panel[0]->setPixmap(style()->standardIcon(QStyle::SP_MediaPause).pixmap(16, 16));
    panel[1] = new QLabel(StatusBar1);
    panel[1]->setPixmap(style()->standardIcon(QStyle::SP_MediaPlay).pixmap(16, 16));
    panel[2] = new QLabel(QStringLiteral("Statut de transfert: inactif"), StatusBar1);
    panel[3] = new QLabel(StatusBar1);
    panel[4] = new QLabel(StatusBar1);
    panel[5] = new QLabel(QStringLiteral("NUM"), StatusBar1);
    panel[6] = new QLabel(QStringLiteral("FEST"), StatusBar1);
    for (int i = 0; i < 7; ++i)
        StatusBar1->addWidget(panel[i], i == 2 ? 1 : 0);
    panel[1]->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(body);
    layout->addWidget(StatusBar1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Only connected here; mnuStart_Click starts it.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &frmOnline::Timer1_Timer);

    // The status bar's date and time run as a clock does.
    showClock();
    // A timer of its own, so that date and time go on while no transfer is armed.
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &frmOnline::showClock);
    clock->start(1000);
}

void frmOnline::showClock()
{
    const QDateTime now = ui::Ui().now();
    panel[3]->setText(now.toString(QStringLiteral("dd.MM.yyyy")));
    panel[4]->setText(now.toString(QStringLiteral("HH:mm")));
}

frmOnline::~frmOnline()
{
    // Form_QueryUnload has normally done both already. This covers a window whose Form_Load failed
    // and which was therefore never shown or closed.
    Timer1->stop();
    gOnlineConnection.reset();
}

QString frmOnline::workingCopy() const
{
    // CompactOnlineDB builds the same path on its own, so a change of folder or name has to be
    // made in both places.
    return QDir(AblageFolder()).filePath(online::kParameterFile);
}

QString frmOnline::logPath() const
{
    // Valid only once m_logName is set, which Form_Load does first and settlePart repeats, because
    // the name depends on mDatenbank.
    return QDir(AblageFolder()).filePath(m_logName);
}

int frmOnline::faIndexStich(int row, int col) const
{
    return flexStich->faIndex(row, col);
}

int frmOnline::faIndexSpalten(int row, int col) const
{
    return flexSpalten->faIndex(row, col);
}

// Fills both grids with defaults, makes sure a working copy of the parameter database exists,
// opens it and lays the kept maps over the defaults. False means the window must not be shown; the
// user has then been told why, except when there is no gConnection.
bool frmOnline::Form_Load()
{
    mBusy = false;
    cboFormat->setCurrentIndex(0);

    const std::vector<online::ExerciseShots> exercises = gConnection ? online::exercisesWithShots(*gConnection)
                                                                     : std::vector<online::ExerciseShots>{};
    // One header row plus at least one data row: three exercises give 4 rows, none gives 2, the
    // second of them blank.
    flexStich->setShape(int(std::max<size_t>(1, exercises.size())) + 1, 9);
    const struct {
        const char* heading;
        int width;
        Qt::Alignment align;
    } stichCols[] = {{"Uebung ID", 0, Qt::AlignLeft},       {"Programme", 1500, Qt::AlignLeft},
                     {"Indice de passage", 900, Qt::AlignLeft}, {"du coup", 1000, Qt::AlignLeft},
                     {"au coup", 900, Qt::AlignHCenter},        {"Coup de bas du coup", 1000, Qt::AlignHCenter},
                     {"Coup de bas au coup", 900, Qt::AlignHCenter}, {"Coupe", 500, Qt::AlignHCenter},
                     {"Trans", 500, Qt::AlignHCenter}};
    // Column 0 has width 0: it carries the exercise ID that showKeptMaps later looks up, without
    // taking room on screen.
    for (int c = 0; c < 9; ++c) {
        flexStich->setTextMatrix(0, c, QString::fromUtf8(stichCols[c].heading));
        flexStich->setColWidth(c, stichCols[c].width);
    }
    int k = 0;
    for (const online::ExerciseShots& e : exercises) {
        ++k;
        // The defaults cover the whole exercise, with its row number as passage code. The second
        // exercise, with 10 shots, gets code 2, shots 1 to 10, lowest shots 1 to 10, 10 in the
        // seventh column and the state "Wait".
        const QString shots = QString::number(e.shots);
        const QString texts[] = {QString::number(e.uebungID), e.description, QString::number(k), QStringLiteral("1"),
                                 shots, QStringLiteral("1"), shots, shots, QStringLiteral("Wait")};
        for (int c = 0; c < 9; ++c)
            flexStich->setTextMatrix(k, c, texts[c]);
    }
    for (int c = 0; c < 9; ++c)
        alignColumn(flexStich, c, stichCols[c].align);

    flexSpalten->setShape(8, 2);
    flexSpalten->setTextMatrix(0, 0, QStringLiteral("Variable"));
    flexSpalten->setTextMatrix(0, 1, QStringLiteral("Spalte No."));
    flexSpalten->setColWidth(0, 4400);
    flexSpalten->setColWidth(1, 1000);
    // Default column numbers in the shot-data file. The order of the rows is fixed: kept values
    // are put back by position, not by name.
    const std::pair<const char*, const char*> spalten[] = {
        {"STARTNR", "1"},
        {"PRIMARYSCORE (Primärwertung)", "2"},
        {"MATCHSHOT (Probeschuss)", "3"},
        {"SECONDARYSCORE (Tiefschuss)", "5"},
        {"PRACTICE (Stichindex)", "28"},
        {"INS_DEL (DS ignorieren)", "17"},
        {"LOGTYPE (Illegaler Schuss)", "22"},
    };
    for (int r = 1; r <= 7; ++r) {
        flexSpalten->setTextMatrix(r, 0, QString::fromUtf8(spalten[r - 1].first));
        flexSpalten->setTextMatrix(r, 1, QString::fromLatin1(spalten[r - 1].second));
    }
    alignColumn(flexSpalten, 0, Qt::AlignLeft);
    alignColumn(flexSpalten, 1, Qt::AlignHCenter);

    CreateAblage(AblageBase());
    const QString working = workingCopy();
    // The master from the program folder is copied only when there is no working copy yet, so an
    // existing one with its readings is not overwritten.
    if (!QFile::exists(working)) {
        const QString master = QDir(shell::programFolder()).filePath(online::kParameterFile);
        if (!QFile::exists(master)) {
            ui::tellTitled(QStringLiteral("La base de données %1 n'existe ni dans le dossier de dépôt ni dans le dossier du programme!")
                     .arg(online::kParameterFile),
                 ui::Icon::Critical);
            return false;
        }
        if (!QFile::copy(master, working)) {
            ui::tellTitled(QStringLiteral("La base de données %1 ne peut pas être copiée dans %2!").arg(online::kParameterFile, working),
                 ui::Icon::Critical);
            return false;
        }
        // QFile::copy takes over the permissions too, so a write-protected master would leave a
        // copy that cannot be written to.
        QFile(working).setPermissions(QFile(working).permissions() | QFileDevice::WriteOwner);
    }
    if (!gConnection)
        return false;
    try {
        gOnlineConnection = db::Connection::open(working);
        // The count itself is not used. The query makes a file that lacks the table fail here,
        // before the upgrade touches it.
        gOnlineConnection->scalar(QStringLiteral("SELECT Count(*) FROM online"));
        // The order matters: the tables are upgraded before they are read, and the log name and
        // the kept maps both need the number found in mDatenbank.
        online::upgradeParameterDatabase(*gOnlineConnection, *gConnection);
        mDatenbank = online::databaseNumber(*gOnlineConnection, *gConnection);
        m_logName = online::logFileName(*gOnlineConnection, mDatenbank);
        showKeptMaps(online::keptMaps(*gOnlineConnection, mDatenbank));
    } catch (const db::DbError& e) {
        // No connection is left open on a file that could not be fully set up.
        gOnlineConnection.reset();
        ui::tellTitled(e.message(), ui::Icon::Critical);
        return false;
    }
    return true;
}

void frmOnline::showKeptMaps(const online::KeptMaps& kept)
{
    // Only a complete set of 7 is taken; entry 0 belongs to grid row 1. With any other count the
    // defaults stay.
    if (kept.spalten.size() == 7)
        for (int r = 1; r <= 7; ++r)
            flexSpalten->setTextMatrix(r, 1, kept.spalten[r - 1]);
    // A festival that keeps no passage codes takes the defaults.
    if (kept.stich.empty())
        return;
    // All kept codes are collected first and the added rows checked afterwards, since a clash may
    // come from a row further down. If a kept exercise has code 2 and a new one stands in row 2,
    // the new one's code is blanked. Added rows cannot clash with each other, as their codes are
    // their own row numbers.
    std::set<QString> codes;
    std::vector<int> added;
    m_carried.clear();
    for (int r = 1; r < flexStich->rowCount(); ++r) {
        // The blank row shown when there are no exercises has no number in column 0 and is skipped
        // through ok.
        bool ok = false;
        const auto it = kept.stich.find(flexStich->textMatrix(r, 0).toLongLong(&ok));
        if (!ok)
            continue;
        if (it == kept.stich.end()) {
            added.push_back(r);
            continue;
        }
        QStringList texts;
        // The whole row goes to followProgramme together with the kept entry. The columns it
        // returns as unfit are remembered in m_carried under the grid row.
        for (int c = 0; c < 9; ++c)
            texts << flexStich->textMatrix(r, c);
        if (std::set<int> unfit = online::followProgramme(texts, it->second); !unfit.empty())
            m_carried[r] = std::move(unfit);
        // Only the editable columns 2 to 6 are written back; ID, description, the shot count in
        // column 7 and the state stay as the current programme gives them.
        for (int c = 2; c <= 6; ++c)
            flexStich->setTextMatrix(r, c, texts[c]);
        codes.insert(texts[2]);
    }
    // An exercise added since: its row number as code, unless another exercise has that code (the
    // shots would go into both); then the person types it, as Start asks.
    for (int r : added)
        if (codes.count(flexStich->textMatrix(r, 2)))
            flexStich->setTextMatrix(r, 2, QString());
}

// Turns key presses in the two grids into the character codes the KeyPress handlers expect.
bool frmOnline::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == flexSpalten || watched == flexStich)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Stays 0 for keys without text, such as the arrows, which then reach the grid and move
        // the selection as usual.
        int ascii = 0;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            ascii = 13;
        else if (key->key() == Qt::Key_Backspace)
            ascii = 8;
        else if (key->text().size() == 1)
            ascii = key->text().at(0).unicode();
        if (ascii != 0) {
            if (watched == flexSpalten)
                flexSpalten_KeyPress(ascii);
            else
                flexStich_KeyPress(ascii);
            // The key ends here even if editCell ignored it. Otherwise letters would start the
            // table's search and Enter could set off the dialog's default action.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmOnline::flexSpalten_KeyPress(int key)
{
    // Only the column numbers can be edited, not the variable names.
    editCell(flexSpalten, key, 1, 1);
}

void frmOnline::flexStich_KeyPress(int key)
{
    // A column carried from an earlier programme that the person types in is theirs again.
    if ((key == 8 || (key >= '0' && key <= '9')) && m_carried.count(flexStich->currentRow()))
        m_carried[flexStich->currentRow()].erase(flexStich->currentColumn());
    // From the passage code to the last of the lowest-shot columns; ID, description, shot count
    // and state are closed to typing. The mark in m_carried has to go first, because mapTexts
    // hands the marks on with the texts.
    editCell(flexStich, key, 2, 6);
}

void frmOnline::Command1_Click()
{
    const QString file = ui::Ui().openFile(QStringLiteral("Fichier de données de tir"), LastPathOrAblage(),
                                           QStringLiteral("Données de tir CSV-Fichier (*.csv)"));
    if (file.isEmpty())
        return;
    // Shown with native separators; the readers of this label convert them back with
    // fromNativeSeparators.
    lblSchuss->setText(QDir::toNativeSeparators(file));
    SaveLastPath(file);
}

void frmOnline::Command2_Click()
{
    const QString current = lblStartliste->text();
    // Starts in the folder of the list already chosen, otherwise in the last one used.
    const QString folder = current.isEmpty() ? LastPathOrAblage() : QFileInfo(current).absolutePath();
    const QString file = ui::Ui().saveFile(QStringLiteral("Liste de commencement"), folder,
                                           QStringLiteral("Liste de commencement contacteurs CSV-Fichier (*.csv)"));
    if (file.isEmpty())
        return;
    // A name without this ending is refused before anything is written, and the list chosen
    // earlier stays in the label. Case does not matter.
    if (!file.contains(QStringLiteral("_stl.csv"), Qt::CaseInsensitive)) {
        ui::tellTitled(QStringLiteral("Pas de fichier de liste de commencement ! Le fichier doit s'appeler *_stl.csv."));
        return;
    }
    lblStartliste->setText(QDir::toNativeSeparators(file));
    try {
        // Being inside the try block, the wait cursor is gone before the handler shows its
        // message.
        mainwindow::WaitCursor wait(true);
        // Lets the new path appear before the writing holds up the window.
        ui::Ui().processEvents();
        online::writeStartList(*gConnection, file);
    } catch (const std::exception&) {
        ui::tellTitled(QStringLiteral("La liste de commencement ne peut pas être recouverte."), ui::Icon::Critical);
        return;
    }
    ui::Ui().processEvents();
    // Reached only after the list was written, so a failed attempt does not change the remembered
    // folder.
    SaveLastPath(file);
}

online::MapTexts frmOnline::mapTexts() const
{
    online::MapTexts maps;
    // The header row is included here, so the position in the list equals the grid row. The second
    // grid is read without its header.
    for (int r = 0; r < flexSpalten->rowCount(); ++r)
        maps.spalten << flexSpalten->textMatrix(r, 1);
    for (int r = 1; r < flexStich->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < 9; ++c)
            row << flexStich->textMatrix(r, c);
        maps.stich.push_back(row);
        // Keys move from grid rows to positions in maps.stich: the marks of grid row 3 go under 2.
        // Rows whose marks have all been typed over are left out.
        if (const auto carried = m_carried.find(r); carried != m_carried.end() && !carried->second.empty())
            maps.carried[size_t(r - 1)] = carried->second;
    }
    return maps;
}

// Locks or frees what a running transfer depends on, since each tick reads these widgets afresh.
// The option and log frames are not in the list, so the start-list check box can be switched
// during a transfer.
void frmOnline::setArmedFrames(bool enabled)
{
    for (QGroupBox* f : {fraSchuss, fraStartliste, fraUpdate, fraFormat, fraSpalten, fraStich})
        f->setEnabled(enabled);
}

namespace {

QString failureText(const std::exception& e)
{
    // A DbError carries its text as a QString; what() of other exceptions is read in the local
    // 8-bit encoding.
    const auto* dbe = dynamic_cast<const db::DbError*>(&e);
    return dbe ? dbe->message() : QString::fromLocal8Bit(e.what());
}

} // namespace

// Finds the festival's number anew and, if parts are unsettled, asks whose they are. False means
// an error that the user has already seen, and mnuStart_Click then stops.
bool frmOnline::settlePart()
{
    try {
        mDatenbank = online::databaseNumber(*gOnlineConnection, *gConnection);
        const std::vector<online::WaitingElsewhere> parts = online::unsettledParts(*gOnlineConnection, *gConnection, mDatenbank);
        if (!parts.empty()) {
            const bool take = ui::Ui().msgBox(online::unsettledQuestion(parts, *gConnection), ui::Icon::Question,
                                              ui::Buttons::YesNo, ui::Answer::No, ui::kAppTitle)
                == ui::Answer::Yes;
            // Settling can change the number, so the log name is worked out only afterwards.
            mDatenbank = online::settleParts(*gOnlineConnection, *gConnection, mDatenbank, parts, take);
        }
        m_logName = online::logFileName(*gOnlineConnection, mDatenbank);
    } catch (const std::exception& e) {
        ui::tellTitled(failureText(e));
        return false;
    }
    return true;
}

void frmOnline::mnuStart_Click()
{
    // An empty list means that no rule is broken. Nothing has been locked or changed so far, so a
    // plain return is enough.
    const QStringList lines = online::startRuleLines(mapTexts(), QDir::fromNativeSeparators(lblStartliste->text()),
                                                     QDir::fromNativeSeparators(lblSchuss->text()));
    if (!lines.isEmpty()) {
        ui::tellTitled(lines.join(kCrLf) + kCrLf);
        return;
    }
    // Locked before the questions, so that the maps stay as they were checked. Both failure exits
    // below unlock the frames again.
    setArmedFrames(false);
    // The station's parameter database may hold shots read for other festivals, or for this one
    // under another path: the festival's own part is settled first.
    if (!settlePart()) {
        setArmedFrames(true);
        return;
    }
    const ui::Answer a = ui::Ui().msgBox(QStringLiteral("Commencer complètement à nouveau le transfert?"),
                                         ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::Yes, ui::kAppTitle);
    QString elsewhere;
    try {
        // What an earlier version read for each festival becomes lines now that the shot-data file is
        // known, before a start anew lets go of them or the person is asked about them.
        const QString shotFile = QDir::fromNativeSeparators(lblSchuss->text());
        online::convertEarlierReading(*gOnlineConnection, shotFile, online::columnMapOf(mapTexts()));
        // Read once, so that the questions, the kept maps and the taking over below all work with
        // the same settings.
        const online::MapTexts maps = mapTexts();
        const std::vector<online::PassageRow> rows = online::passageRowsOf(maps);
        const online::ColumnMap columns = online::columnMapOf(maps);
        if (a == ui::Answer::Yes) {
            // What waits here that the file read again does not hold would be gone for good: named,
            // and kept unless the person lets it go (its shots then keep their place, lacking).
            const online::LetGo notHeld
                = online::lettingGo(*gOnlineConnection, *gConnection, mDatenbank, shotFile, columns, rows);
            // With nothing to lose, keep is false and no question appears. Otherwise any answer
            // but Yes keeps the shots, and No is preset.
            const bool keep = !notHeld.empty()
                              && ui::Ui().msgBox(online::letGoQuestion(notHeld, *gConnection), ui::Icon::Question,
                                                 ui::Buttons::YesNo, ui::Answer::No, ui::kAppTitle)
                                     != ui::Answer::Yes;
            online::startAnew(*gOnlineConnection, *gConnection, logPath(), mDatenbank, notHeld, keep);
            mAnzahl = 1;
        } else {
            mAnzahl = online::resumeLine(*gOnlineConnection, mDatenbank);
        }
        // The maps the transfer runs with are the festival's, shown again at the next opening.
        online::keepMaps(*gOnlineConnection, mDatenbank, maps);
        // What a festival whose file cannot be found keeps of the shot-data file: named by shooter, and
        // taken when the person says so.
        const std::vector<online::LostPart> lost
            = online::lostParts(*gOnlineConnection, *gConnection, mDatenbank, shotFile, columns, rows);
        // This question and the two after it appear only if there is something to name. No is
        // preset, so nothing is taken over by merely pressing Enter.
        if (!lost.empty()
            && ui::Ui().msgBox(online::lostQuestion(lost, *gConnection), ui::Icon::Question, ui::Buttons::YesNo,
                               ui::Answer::No, ui::kAppTitle)
                   == ui::Answer::Yes)
            online::takeLost(*gOnlineConnection, mDatenbank, shotFile, columns, lost);
        // Series another festival read and cannot place, whose shooters are this festival's: named, and
        // taken when the person says so.
        const std::vector<online::Claimable> found =
            online::claimable(*gOnlineConnection, *gConnection, mDatenbank, columns, rows);
        if (!found.empty()
            && ui::Ui().msgBox(online::claimQuestion(found, *gConnection), ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::No,
                               ui::kAppTitle)
                == ui::Answer::Yes)
            online::claim(*gOnlineConnection, mDatenbank, rows, found);
        // Series split between this festival and others (one it keeps apart from, or one that read them
        // from a file since replaced): named, and made whole here when the person says so.
        std::vector<online::SplitSeries> split
            = online::splitSeries(*gOnlineConnection, *gConnection, mDatenbank, shotFile, columns, rows);
        if (!split.empty()
            && ui::Ui().msgBox(online::splitQuestion(split, *gConnection), ui::Icon::Question, ui::Buttons::YesNo,
                               ui::Answer::No, ui::kAppTitle)
                   == ui::Answer::Yes) {
            // The window itself is passed along as the receiver of progress and log lines.
            online::takeSplit(*gOnlineConnection, *gConnection, mDatenbank, shotFile, columns, rows, split, logPath(), *this);
            // These series have now been taken here, so they must not be named again as waiting
            // elsewhere.
            split.clear();
        }
        // What waits for another festival stays for it, and the person is told.
        elsewhere = online::waitingElsewhereText(online::waitingElsewhere(*gOnlineConnection, mDatenbank, split, columns, rows));
    } catch (const std::exception& e) {
        // The timer has not been started at this point and the menu is unchanged, so the user can
        // correct the cause and press Start again.
        setArmedFrames(true);
        ui::tellTitled(failureText(e));
        return;
    }
    if (!elsewhere.isEmpty()) {
        txtLog->appendPlainText(elsewhere);
        ui::tellTitled(elsewhere, ui::Icon::Information);
    }
    mnuStop->setEnabled(true);
    mnuStart->setEnabled(false);
    // The first tick comes after a full interval, 60 seconds from now, not at once.
    Timer1->start(kTickInterval);
}

void frmOnline::mnuStop_Click()
{
    // Cannot cut a tick short: Timer1_Timer disables Stop while runTick is working.
    Timer1->stop();
    mnuStop->setEnabled(false);
    mnuStart->setEnabled(true);
    setArmedFrames(true);
}

void frmOnline::mnuExit_Click()
{
    close();
}

// Decides whether the window may close and does the clearing up; false keeps it open. closeEvent
// and reject both come through here.
bool frmOnline::Form_QueryUnload()
{
    // A close can arrive in the middle of a tick, because the transfer lets events through;
    // dropping the connection then would take it away from runTick.
    if (mBusy) {
        ui::tellTitled(QStringLiteral("pas terminer possible. Transfert de données dans un travail!"));
        return false;
    }
    Timer1->stop();
    if (gOnlineConnection) {
        // The maps as shown are the festival's, unless its part was read under another path and
        // still waits there: that file keeps them until Start settles whose they are.
        try {
            if (mDatenbank != 0 && gConnection) {
                const std::vector<online::WaitingElsewhere> parts =
                    online::unsettledParts(*gOnlineConnection, *gConnection, mDatenbank);
                // Compares each unsettled part's number with this festival's own; a single match
                // is enough to leave the kept maps untouched.
                if (std::none_of(parts.begin(), parts.end(), [&](const online::WaitingElsewhere& w) { return w.number == mDatenbank; }))
                    online::keepMaps(*gOnlineConnection, mDatenbank, mapTexts());
            }
        } catch (const std::exception& e) {
            // The failure is told, but closing goes on.
            ui::tellTitled(failureText(e));
        }
        // Released before the compaction, which works on the same file.
        gOnlineConnection.reset();
        CompactOnlineDB();
    }
    return true;
}

void frmOnline::closeEvent(QCloseEvent* event)
{
    // m_closed makes the clearing up run only once. QDialog::closeEvent itself calls reject on a
    // visible dialog, which would otherwise run Form_QueryUnload a second time, so the flag is set
    // before the base call.
    if (!m_closed && !Form_QueryUnload()) {
        event->ignore();
        return;
    }
    m_closed = true;
    QDialog::closeEvent(event);
}

void frmOnline::reject()
{
    // Escape comes here directly, without a close event, and needs the same check.
    if (m_closed || Form_QueryUnload()) {
        m_closed = true;
        QDialog::reject();
    }
}

void frmOnline::showBusy(bool busy)
{
    panel[2]->setText(busy ? QStringLiteral("Statut de transfert : Activement") : QStringLiteral("Statut de transfert : Inactif"));
    panel[0]->setVisible(!busy);
    panel[1]->setVisible(busy);
}

void frmOnline::Timer1_Timer()
{
    // runTick lets events through, so a further timeout may arrive before it has ended; that tick
    // is dropped. Without both connections there is nothing to transfer.
    if (mBusy || !gOnlineConnection || !gConnection)
        return;
    mnuStop->setEnabled(false);
    mnuStart->setEnabled(false);
    // Set before the first call that may process events and cleared as the last step, so it also
    // covers the start-list update.
    mBusy = true;
    showBusy(true);
    // Replaces the text, so the box shows one tick at a time; boxLine adds to it from here on.
    txtLog->setPlainText(QStringLiteral("Logfile:") + QDir::toNativeSeparators(logPath()) + kCrLf);

    online::TickSetup setup;
    setup.shotFile = QDir::fromNativeSeparators(lblSchuss->text());
    setup.format = cboFormat->currentIndex();
    const online::MapTexts maps = mapTexts();
    setup.columns = online::columnMapOf(maps);
    setup.rows = online::passageRowsOf(maps);
    setup.logPath = logPath();
    setup.database = mDatenbank;
    // The window is the receiver of the reports: the log lines, the bar and the "Pass" marks
    // arrive while this call runs.
    online::runTick(*gOnlineConnection, *gConnection, setup, *this);
    try {
        mAnzahl = online::resumeLine(*gOnlineConnection, mDatenbank);
    } catch (const db::DbError&) {
        // The tick has logged what failed.
    }

    Label4->setText(ui::Ui().now().toString(QStringLiteral("HH:mm:ss")));
    showClock();
    showBusy(false);
    ui::Ui().processEvents();
    mnuStop->setEnabled(true);
    mnuStart->setEnabled(false);
    proImport->setValue(0);
    // Takes back the "Pass" marks of this tick, so the next one starts with "Wait" in each row.
    for (int r = 1; r < flexStich->rowCount(); ++r)
        flexStich->setTextMatrix(r, 8, QStringLiteral("Wait"));
    if (chkStartliste->isChecked())
        UpdateStartliste();
    mBusy = false;
}

void frmOnline::UpdateStartliste()
{
    try {
        mainwindow::WaitCursor wait(true);
        ui::Ui().processEvents();
        online::writeStartList(*gConnection, QDir::fromNativeSeparators(lblStartliste->text()));
    } catch (const std::exception&) {
        // Any failure to write is reported this way, in the log box and in a message. It is not
        // passed on, so the tick ends normally and the next one tries again.
        const QString text = QStringLiteral("La liste de commencement est bloquée par un programme. La mise à jour refuse.");
        txtLog->moveCursor(QTextCursor::End);
        txtLog->insertPlainText(text + kCrLf);
        ui::Ui().msgBox(text, ui::Icon::Exclamation, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
    }
    ui::Ui().processEvents();
}

void frmOnline::boxLine(const QString& line)
{
    // insertPlainText writes at the cursor, which a click in the box may have moved; without this
    // step lines could land in the middle of the log.
    txtLog->moveCursor(QTextCursor::End);
    txtLog->insertPlainText(line + kCrLf);
}

void frmOnline::progress(int value)
{
    // Keeps to the bar's range: 130 shows as 100, -5 as 0.
    proImport->setValue(std::clamp(value, 0, 100));
}

void frmOnline::passed(int rowIndex)
{
    // rowIndex counts the exercises from 0, as mapTexts lists them; the header shifts it by one,
    // so index 0 is grid row 1.
    flexStich->setTextMatrix(rowIndex + 1, 8, QStringLiteral("Pass"));
}

void frmOnline::events()
{
    // Keeps the window drawn and responsive during a long tick. Timeouts and clicks can come in
    // through here, which is what mBusy guards against.
    ui::Ui().processEvents();
}

// To be called only after gOnlineConnection has been released, as Form_QueryUnload does.
void CompactOnlineDB()
{
    const QDir folder(AblageFolder());
    const QString file = folder.filePath(online::kParameterFile);
    try {
        // compactsh.mdb is named in the same folder as the database. A failure is only reported,
        // as the window is closing anyway.
        db::compactDatabase(file, {folder.filePath(QStringLiteral("compactsh.mdb")), {}, {}});
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(QStringLiteral("Compression pas avec succès!") + QLatin1Char('\r') + e.message(), ui::Icon::Critical,
                        ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
    }
}

void mnuOnline_Click()
{
    if (!gConnection)
        return;
    // Lives on the stack: if Form_Load fails, the window is never shown and its destructor clears
    // up on return.
    frmOnline f(gfrmmirel);
    if (f.Form_Load())
        ui::Ui().execModal(f);
}
