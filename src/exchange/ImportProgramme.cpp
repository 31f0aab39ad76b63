/*
 * Runs the window that imports a programme file, from choosing the file to showing the new
 * exercise in the main window. Form_Load reads the mapping files and the file and fills the grids;
 * the person then changes the mapping through the floating lists, whose choices are checked
 * against the database. cmdImport_Click gathers the widgets back into a ProgrammeImportState, has
 * it checked and run, and reports the outcome. It does nothing unless Form_Load has set m_loaded.
 * The global gImportDatei carries the file name between these steps, and gKomplettMode separates
 * the complete import from one started by hand.
 */
#include "exchange/ImportProgramme.h"

#include "app/Ablage.h"
#include "app/AppSettings.h"
#include "app/AppState.h"
#include "app/SettingsKeys.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/ExchangeState.h"
#include "exchange/ImportMapping.h"
#include "exchange/ImportPrefill.h"
#include "exchange/KomplettExchange.h"
#include "exchange/ProgrammeImport.h"
#include "forms/FormBuilder.h"
#include "forms/RecordEditor.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/StatusTexts.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/settings/Settings.h"
#include "platform/widgets/CellGrid.h"
#include "platform/ui/UiServices.h"
#include "records/ExerciseState.h"
#include "forms/RecordEditor.h"
#include "records/clsUebung.h"
#include "services/AgeRecount.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using records::Ctl;
using records::child;
using exchange::ImportDialog;
using exchange::ProgrammeImportPrefill;
using exchange::ProgrammeImportState;
using exchange::ProgrammeMappingFiles;
using exchange::addFloatingList;
using exchange::addGrid;
using exchange::assign;
using exchange::connectMapping;
using exchange::dataRows;
using exchange::fillList;
using exchange::info;
using exchange::keepMinimumTotal;
using exchange::passageList;
using exchange::prefillProgrammeImport;
using exchange::readProgrammeMappingFiles;
using exchange::runImportDialog;
using exchange::savedMinimumTotal;
using exchange::setRows;
using exchange::showListOn;

namespace {

// These labels are storage, not display: importState and showImportProgramme read their texts
// back.
QLabel* hiddenLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->hide();
    return l;
}

// A column not named in shown gets width 0. Its cells still hold values, such as the ids of the
// mapping, but the person does not see them. Row 0 takes the headings, so data starts at row 1.
void shape(ui::CellGrid* grid, int rows, int cols, const std::map<int, std::pair<int, QString>>& shown)
{
    grid->setShape(rows, cols);
    for (int c = 0; c < cols; ++c) {
        const auto it = shown.find(c);
        grid->setColWidth(c, it == shown.end() ? 0 : it->second.first);
        if (it != shown.end())
            grid->setTextMatrix(0, c, it->second.second);
    }
}

} // namespace

frmImportProgramme::frmImportProgramme(QWidget* parent)
    : ImportDialog(parent)
{
    setObjectName(QStringLiteral("frmImportProgramme"));
    setWindowTitle(QStringLiteral("Import programme de tir"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const QString zu = QStringLiteral("fraZuweisung");
    const records::ControlTable table = {
        {zu, Ctl::Frame, QStringLiteral("Attribution")},
        {QStringLiteral("fraImport"), Ctl::Frame, QStringLiteral("Fichier Import"), zu},
        {QStringLiteral("Label1"), Ctl::Label, QStringLiteral("Document:"), QStringLiteral("fraImport")},
        {QStringLiteral("lblVorlage"), Ctl::Label, QString(), QStringLiteral("fraImport"), 0, {}, {}, true},
        {QStringLiteral("Label2"), Ctl::Label, QStringLiteral("Programme de tir:"), QStringLiteral("fraImport")},
        {QStringLiteral("lblSchiess"), Ctl::Label, QString(), QStringLiteral("fraImport"), 0, {}, {}, true},
        {QStringLiteral("fraDatenbank"), Ctl::Frame, QStringLiteral("Banque de données"), zu},
        {QStringLiteral("cboVorlage"), Ctl::DropList, QStringLiteral("Document"), QStringLiteral("fraDatenbank")},
        {QStringLiteral("txtResultat"), Ctl::Text, QStringLiteral("entrer le résultat"), QStringLiteral("fraDatenbank")},
        {QStringLiteral("fraMunition"), Ctl::Frame, QStringLiteral("Munition"), zu},
        {QStringLiteral("fraWaffe"), Ctl::Frame, QStringLiteral("Armes"), zu},
        {QStringLiteral("fraWertung"), Ctl::Frame, QStringLiteral("Profil d'évaluation"), zu},
        {QStringLiteral("fraVorlage"), Ctl::Frame, QStringLiteral("Profil document Sub"), zu},
        {QStringLiteral("txtError"), Ctl::MultiText, QString(), zu, 0, QStringLiteral("Zeigt Importfehler an")},
        {QStringLiteral("cmdImport"), Ctl::Button, QStringLiteral("&Importer")},
        {QStringLiteral("cmdCancel"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    const auto c = records::buildControls(*this, table);
    fraZuweisung = child<QGroupBox>(c, "fraZuweisung");
    fraImport = child<QGroupBox>(c, "fraImport");
    fraMunition = child<QGroupBox>(c, "fraMunition");
    fraWaffe = child<QGroupBox>(c, "fraWaffe");
    fraWertung = child<QGroupBox>(c, "fraWertung");
    fraVorlage = child<QGroupBox>(c, "fraVorlage");
    lblVorlage = child<QLabel>(c, "lblVorlage");
    lblSchiess = child<QLabel>(c, "lblSchiess");
    cboVorlage = child<QComboBox>(c, "cboVorlage");
    txtResultat = child<QLineEdit>(c, "txtResultat");
    txtError = child<QPlainTextEdit>(c, "txtError");
    txtError->setMaximumHeight(60);
    cmdImport = child<QPushButton>(c, "cmdImport");
    cmdCancel = child<QPushButton>(c, "cmdCancel");
    lblProgId = hiddenLabel(this, "lblProgId");
    lblNoPflicht = hiddenLabel(this, "lblNoPflicht");
    lblProbe = hiddenLabel(this, "lblProbe");
    lblProgIdNew = hiddenLabel(this, "lblProgIdNew");
    lblUebungIDNew = hiddenLabel(this, "lblUebungIDNew");
    // Four grids, one above the other, on one screen.
    flexMun = addGrid(fraMunition, "flexMun", 380, 90, 90);
    flexWaffen = addGrid(fraWaffe, "flexWaffen", 380, 90, 90);
    flexWertung = addGrid(fraWertung, "flexWertung", 380, 90, 90);
    flexVorlage = addGrid(fraVorlage, "flexVorlage", 380, 90, 90);
    flexSchiess = new ui::CellGrid(this);
    flexSchiess->setObjectName(QStringLiteral("flexSchiess"));
    flexSchiess->hide();
    // This grid has no heading row: the exercise line sits in row 0, in the 18 cells that
    // prefillProgrammeImport prepares.
    flexSchiess->setShape(1, 18);
    cboMun = addFloatingList(fraMunition, flexMun, "cboMun");
    cboWaffe = addFloatingList(fraWaffe, flexWaffen, "cboWaffe");
    cboWertung = addFloatingList(fraWertung, flexWertung, "cboWertung");
    cboSub = addFloatingList(fraVorlage, flexVorlage, "cboSub");
    connectMapping(flexMun, cboMun);
    connectMapping(flexWaffen, cboWaffe);
    // Profiles and passages do not use connectMapping, because their choice has to agree with the
    // file's values before it is written. Passages also keep their mapping in columns 13 and 14
    // instead of 4 and 5.
    showListOn(flexWertung, 5);
    showListOn(flexVorlage, 14);
    flexWertung->listChosen = [this](int row, int index) { chooseWertung(row, index); };
    flexVorlage->listChosen = [this](int row, int index) { chooseSub(row, index); };
    cmdImport->setDefault(true);
    // Form_Load enables the button once a file has been read.
    cmdImport->setEnabled(false);
    // activated is raised by the person's choice and not by setCurrentIndex, so Form_Load can
    // select the programme without clearing the passages already mapped. It is also raised when
    // the same entry is chosen again.
    connect(cboVorlage, qOverload<int>(&QComboBox::activated), this, &frmImportProgramme::cboVorlage_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmImportProgramme::cmdCancel_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmImportProgramme::cmdImport_Click);
}

// Turns a row and a column into the single index that textArray and setTextArray take; the three
// methods below do the same for their grids.
long frmImportProgramme::faIndexMunition(int row, int col) const
{
    return flexMun->faIndex(row, col);
}

long frmImportProgramme::faIndexWaffen(int row, int col) const
{
    return flexWaffen->faIndex(row, col);
}

long frmImportProgramme::faIndexWertung(int row, int col) const
{
    return flexWertung->faIndex(row, col);
}

long frmImportProgramme::faIndexVorlage(int row, int col) const
{
    return flexVorlage->faIndex(row, col);
}

void frmImportProgramme::Form_Load()
{
    shape(flexMun, 1, 6, {{1, {1200, QStringLiteral("Fichier Import")}}, {5, {1200, QStringLiteral("Banque de données")}}});
    shape(flexWaffen, 1, 7, {{3, {1500, QStringLiteral("Fichier Import")}}, {5, {1500, QStringLiteral("Banque de données")}}});
    shape(flexWertung, 1, 7, {{1, {2950, QString()}}, {5, {2950, QString()}}});
    shape(flexVorlage, 1, 16,
          {{12, {2950, QStringLiteral("Document Sub fichier Import")}}, {14, {2950, QStringLiteral("Document Sub banque de données")}}});
    // Centred on the main window by the dialog itself when it is shown, at its final size.
    try {
        // The mapping files are read before a file is asked for, so a missing one ends the loading
        // without a file dialog.
        const ProgrammeMappingFiles files = readProgrammeMappingFiles();
        if (gKomplettMode) {
            comImportFileName = gImportDatei;
        } else {
            comImportFileName = ui::Ui().openFile(QStringLiteral("Import"), LastPathOrAblage(),
                                                  QStringLiteral("Fichier Import programmes de tir (*.qxp)"));
        }
        // Written back for the file chosen by hand, because importState and SaveLastPath take the
        // name from the global.
        gImportDatei = comImportFileName;

        ProgrammeImportPrefill p;
        {
            // The wait cursor lives for the reading alone; p is declared outside the block to
            // outlive it.
            const mainwindow::WaitCursor wait;
            p = prefillProgrammeImport(*gConnection, files, comImportFileName, savedMinimumTotal());
        }
        const ProgrammeImportState& s = p.state;
        fillList(cboMun, p.mun);
        fillList(cboWaffe, p.waffen);
        fillList(cboWertung, p.wertung);
        fillList(cboVorlage, p.vorlage);
        fillList(cboSub, p.sub);
        if (p.loaded) {
            // One row per line of the file; a kind the file lacks leaves its grid without rows.
            setRows(flexMun, s.mun, 6);
            setRows(flexWaffen, s.waffen, 7);
            setRows(flexWertung, s.wertung, 7);
            setRows(flexVorlage, s.vorlage, 16);
            // flexSchiess has 18 columns, as many as s.schiess has cells; the two numbers must
            // change together.
            for (int col = 0; col < s.schiess.size(); ++col)
                flexSchiess->setTextMatrix(0, col, s.schiess[col]);
            if (!p.exerciseName.isEmpty())
                lblSchiess->setText(p.exerciseName);
            if (!p.progId.isEmpty()) {
                lblProgId->setText(p.progId);
                lblVorlage->setText(s.vorlageText);
                lblNoPflicht->setText(s.noPflicht);
                lblProbe->setText(s.probe);
            }
            fraWaffe->setEnabled(s.waffeEnabled);
            fraWertung->setEnabled(s.wertungEnabled);
            fraMunition->setEnabled(s.munEnabled);
            cmdImport->setEnabled(true);
            for (ui::CellGrid* g : {flexWaffen, flexVorlage, flexWertung, flexMun})
                g->show();
            m_loaded = true;
        }
        txtResultat->setText(s.resultat);
        // The index fits only because cboVorlage was filled from p.vorlage above. It is -1 when no
        // programme matched, which leaves the box without a choice.
        cboVorlage->setCurrentIndex(s.vorlageIndex);
        fraVorlage->setEnabled(s.vorlageEnabled);
    } catch (const exchange::ImportFailure& e) {
        // With m_loaded false, cmdImport_Click returns at once even if it is called without the
        // button.
        m_loaded = false;
        cmdImport->setEnabled(false);
        for (ui::CellGrid* g : {flexWaffen, flexVorlage, flexWertung, flexMun})
            g->hide();
        info(e.message());
    } catch (const db::DbError& e) {
        m_loaded = false;
        cmdImport->setEnabled(false);
        // ImportFailure::message already begins with kImportFailed; a database error gets that
        // line here, so both failures read alike.
        info(exchange::kImportFailed + QStringLiteral("\r\n") + e.message());
    }
}

namespace {

// Row r of the vector goes to grid row r + 1, past the heading: rows[0] lands in row 1. A row too
// short for col writes "".
void writeIds(ui::CellGrid* g, const std::vector<QStringList>& rows, int col)
{
    for (size_t r = 0; r < rows.size(); ++r)
        g->setTextMatrix(int(r) + 1, col, rows[r].value(col));
}

} // namespace

// Builds the state from the widgets and not from the prefill, so what the person has mapped,
// chosen or typed since loading is what gets checked and run. The frames' enabled flags are part
// of that state; isEnabled is also false while an enclosing widget is disabled.
exchange::ProgrammeImportState frmImportProgramme::importState() const
{
    exchange::ProgrammeImportState s;
    // The global is cleared after an import without notes; the window's own copy then still names
    // the file.
    s.path = gImportDatei.isEmpty() ? comImportFileName : gImportDatei;
    s.resultat = txtResultat->text();
    s.vorlageIndex = cboVorlage->currentIndex();
    // Without a choice the index is -1 and there is no item to take an id from, so vorlageProgId
    // keeps its initial value.
    if (s.vorlageIndex >= 0)
        s.vorlageProgId = cboVorlage->itemData(s.vorlageIndex).toLongLong();
    s.vorlageText = lblVorlage->text();
    s.noPflicht = lblNoPflicht->text();
    s.probe = lblProbe->text();
    s.munEnabled = fraMunition->isEnabled();
    s.waffeEnabled = fraWaffe->isEnabled();
    s.wertungEnabled = fraWertung->isEnabled();
    s.vorlageEnabled = fraVorlage->isEnabled();
    s.mun = dataRows(flexMun);
    s.waffen = dataRows(flexWaffen);
    s.wertung = dataRows(flexWertung);
    s.vorlage = dataRows(flexVorlage);
    for (int c = 0; c < flexSchiess->columnCount(); ++c)
        s.schiess << flexSchiess->textMatrix(0, c);
    return s;
}

void frmImportProgramme::cmdImport_Click()
{
    // This also stops a second import of the same file: after a run that left notes or wrote
    // nothing, the button is disabled while the window stays open.
    if (!m_loaded || !cmdImport->isEnabled())
        return;
    exchange::ProgrammeImportState s = importState();
    // An empty message means the state may be run. Otherwise the window stays open with its
    // mapping, so that the person can complete it and try again.
    if (const QString message = exchange::importCheckMessage(s); !message.isEmpty()) {
        info(message);
        return;
    }
    if (const auto holding = exchange::declinedAsImported(*gConnection, s)) {
        // The complete import goes on with its next file; by hand the person may cancel.
        m_alreadyIn = exchange::holdingExerciseText(*holding);
        if (gKomplettMode)
            close(QDialog::Rejected);
        return;
    }
    exchange::ProgrammeImportOutcome out;
    // Set to 0 before the run, so that a failure below leaves 0 for showImportProgramme to return.
    gAnzDatensaetze = 0;
    try {
        const mainwindow::WaitCursor wait(true);
        out = exchange::runProgrammeImport(*gConnection, s, ui::Ui().now());
    } catch (const exchange::ImportRunFailure& e) {
        // Nothing stays, and the main window was not touched.
        if (!e.refusals().isEmpty()) {
            ui::Ui().beep();
            info(e.refusals());
        }
        info(e.message());
        return;
    }
    // An earlier attempt in this window may have been declined as already imported; that text must
    // not outlast a run that went through.
    m_alreadyIn.clear();
    // SkipEmptyParts drops the piece after a closing line end: "a\r\nb\r\n" gives two notes, not
    // three.
    m_notes = out.errors.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    m_resultsNotFound = out.resultsNotFound;
    m_resultsWithoutLicence = out.resultsWithoutLicence;
    if (out.uebungID == 0) {
        // Nothing was written; the list says whom the results name, the message why they found none.
        cmdImport->setEnabled(false);
        txtError->setPlainText(out.errors);
        // Three cases by count. With 5 results not found and 0 of them without licence, the
        // shooters have to be imported first; with 5 of 5 the licence numbers are missing from the
        // file; with 2 of 5 both reasons apply and the text gives both counts.
        if (out.resultsWithoutLicence == 0)
            info(QStringLiteral("Rien n'a été importé: aucun des tireurs des résultats de ce fichier ne se trouve dans cette "
                                "banque de données. Importez d'abord leur fichier de tireurs."));
        else if (out.resultsWithoutLicence == out.resultsNotFound)
            info(QStringLiteral("Rien n'a été importé: aucun des résultats de ce fichier ne porte de numéro de licence, et "
                                "lui seul nomme leur tireur."));
        else
            info(QStringLiteral("Rien n'a été importé: aucun des résultats de ce fichier n'a trouvé son tireur.\r\n") +
                 exchange::resultsNotImportedText(out.resultsNotFound, out.resultsWithoutLicence));
        return;
    }
    // Set only once records were written; showImportProgramme reports records, or else the already
    // imported text, according to it.
    m_imported = true;
    m_records = out.kept;
    // s is read after the run, not before: importState leaves progIdNew and uebungIdNew unset, so
    // the ids copied back here are those of the run.
    writeIds(flexMun, s.mun, 4);
    writeIds(flexWaffen, s.waffen, 4);
    writeIds(flexWertung, s.wertung, 4);
    writeIds(flexVorlage, s.vorlage, 13);
    lblProgIdNew->setText(s.progIdNew);
    lblUebungIDNew->setText(s.uebungIdNew);
    gAnzDatensaetze = out.kept;

    showImportedExercise(out.uebungID, out.year);
    // Must come before gImportDatei is cleared, since it takes the folder from that name.
    SaveLastPath(gImportDatei);
    if (out.errors.isEmpty()) {
        gImportDatei.clear();
        close(QDialog::Accepted);
        return;
    }
    // The records are in, but there are notes to read, so the window stays open and the button is
    // disabled to keep the file from being imported twice.
    cmdImport->setEnabled(false);
    txtError->setPlainText(out.errors);
    ui::Ui().processEvents();
}

void frmImportProgramme::Form_Unload()
{
    // Kept whether or not anything was imported; the next Form_Load offers it through
    // savedMinimumTotal.
    keepMinimumTotal(txtResultat->text());
}

// Maps a profile row to the chosen entry only if the entry's scoring value equals the one in the
// file's row, column 2. The list is hidden first, so it is gone before a message appears.
void frmImportProgramme::chooseWertung(int row, int index)
{
    flexWertung->hideList();
    if (index < 0 || row < 1)
        return;
    // Index 0 is kCreateNew, which has no database value to compare.
    if (index > 0) {
        const auto r = gConnection->queryOne(QStringLiteral("SELECT wertung FROM wertung WHERE wertungID = ?"),
                                             {cboWertung->itemData(index).toLongLong()});
        const QString dbValue = r ? exchange::decimalText(r->at(0)) : QString();
        // The values are compared as text, so "10" and "10.0" would count as different;
        // decimalText gives the database value its written form. A profile that no longer exists
        // gives "", which differs from a filled cell.
        if (flexWertung->textArray(faIndexWertung(row, 2)) != dbValue) {
            // The row's former mapping goes too, so after a mismatch it counts as not mapped
            // rather than keeping an older choice.
            flexWertung->setTextArray(faIndexWertung(row, 4), QString());
            flexWertung->setTextArray(faIndexWertung(row, 5), QString());
            info(exchange::kWertungDiffers);
            return;
        }
    }
    assign(flexWertung, cboWertung, row, index, 4);
}

// Maps a passage row to the chosen passage when passageRuleFailures finds nothing against it. The
// file's side is collected from two grids: result flag, total and shots from the passage row, the
// scoring value from the profile grid through the profile id in column 2. Index 0 is a real
// passage here, because passageList has no entry for creating one.
void frmImportProgramme::chooseSub(int row, int index)
{
    flexVorlage->hideList();
    if (index < 0 || row < 1)
        return;
    const auto r = gConnection->queryOne(
        QStringLiteral("SELECT subprogramme.res, subprogramme.total, subprogramme.schuesse, wertung.wertung FROM subprogramme "
                       "LEFT JOIN wertung ON subprogramme.wertungID = wertung.wertungID WHERE subprogramme.subID = ?"),
        {cboSub->itemData(index).toLongLong()});
    exchange::DbPassage dbp;
    if (r) {
        // NULL and an empty value count as false, and a number other than 0 as true.
        dbp.res = !r->at(0).isNullOrEmpty() && r->at(0).toInt() != 0;
        dbp.total = r->at(1);
        dbp.schuesse = r->at(2);
        dbp.wertung = r->at(3);
    }
    exchange::FilePassage fp;
    fp.res = flexVorlage->textArray(faIndexVorlage(row, 3));
    fp.total = flexVorlage->textArray(faIndexVorlage(row, 4));
    fp.schuesse = flexVorlage->textArray(faIndexVorlage(row, 6));
    // The scoring value of the passage's profile in the file: the last profile row of its id.
    qint64 value = 0;
    const QString profile = flexVorlage->textArray(faIndexVorlage(row, 2));
    // Starts below the heading row and has no break, so a later match replaces an earlier one: two
    // rows of profile 3 with values 10 and 100 give 100. Without a match the value stays 0 and is
    // compared as "0".
    for (int w = 1; w < flexWertung->rowCount(); ++w)
        if (flexWertung->textArray(faIndexWertung(w, 0)) == profile)
            value = flexWertung->textArray(faIndexWertung(w, 2)).toLongLong();
    fp.wertung = QString::number(value);
    const QStringList failures = exchange::passageRuleFailures(fp, dbp);
    if (failures.isEmpty()) {
        assign(flexVorlage, cboSub, row, index, 13);
        return;
    }
    // A refused choice also removes the mapping the row had before.
    flexVorlage->setTextArray(faIndexVorlage(row, 13), QString());
    flexVorlage->setTextArray(faIndexVorlage(row, 14), QString());
    QString text;
    // The person sees every rule that failed in one message, one line each.
    for (const QString& f : failures)
        text += f + QStringLiteral("\r\n");
    info(text);
}

void frmImportProgramme::cboVorlage_Click()
{
    const int index = cboVorlage->currentIndex();
    if (index < 0)
        return;
    const qint64 progID = cboVorlage->itemData(index).toLongLong();
    if (progID == 0) {
        // The programme is created anew, with every passage of the file.
        for (int r = 1; r < flexVorlage->rowCount(); ++r) {
            flexVorlage->setTextArray(faIndexVorlage(r, 13), QStringLiteral("0"));
            flexVorlage->setTextArray(faIndexVorlage(r, 14), exchange::kCreateNew);
        }
        // importState reads this frame as vorlageEnabled, so disabling it tells the run as well as
        // the person that passages are not mapped singly.
        fraVorlage->setEnabled(false);
        return;
    }
    fraVorlage->setEnabled(true);
    // The old ids belong to passages of the programme chosen before, so they are removed before
    // the list is refilled. No prefill from the mapping file follows here: the person maps each
    // passage by hand.
    for (int r = 1; r < flexVorlage->rowCount(); ++r) {
        flexVorlage->setTextArray(faIndexVorlage(r, 13), QString());
        flexVorlage->setTextArray(faIndexVorlage(r, 14), QString());
    }
    fillList(cboSub, passageList(*gConnection, progID));
}

void showImportedExercise(qint64 uebungID, const YearMove& year)
{
    // The run saved its masters and the exercise without the main window: its lists are read again
    // once, and the new exercise is selected with its groups tree, as its editor's save selects it.
    // The shooting year follows without its message.
    gImportMode = true;
    ReloadListen();
    // Without a main window there is nothing to select, but the year and the status text below are
    // still brought up to date.
    if (gfrmmirel) {
        QTreeWidget* list = gfrmmirel->lstUebung;
        // The groups are loaded only if the reloaded list contains the exercise; gAktUebungID is
        // set in either case.
        if (QTreeWidgetItem* item = mainwindow::findItemByTag(list, uebungID)) {
            records::selectItem(list, item);
            LoadGruppen(uebungID);
            MenuStateGruppen();
        }
        gAktUebungID = long(uebungID);
        MenuStateUebung();
    }
    if (!gKomplettMode)
        takeShootingYear(year);
    else if (year.after != 0)
        gSchiessjahr = long(year.after);
    ShowStatusUebung();
}

// Shows the window and, when outcome is given, copies the results out while the dialog object
// still exists. records is 0 unless something was imported, and alreadyIn is filled only when
// nothing was, so an earlier refusal cannot accompany a successful import.
int showImportProgramme(exchange::HandImport* outcome)
{
    frmImportProgramme f(gfrmmirel);
    runImportDialog(f);
    if (outcome) {
        outcome->imported = f.imported();
        outcome->records = f.imported() ? f.records() : 0;
        // An empty label converts to 0, which the caller takes as no new programme.
        outcome->newProgramme = f.lblProgIdNew->text().toLongLong();
        outcome->alreadyIn = f.imported() ? QString() : f.alreadyIn();
        outcome->notes = f.notes();
        outcome->resultsNotImported = f.resultsNotFound();
        outcome->resultsWithoutLicence = f.resultsWithoutLicence();
    }
    return gAnzDatensaetze;
}

void mnuDatImpSchiess_Click()
{
    // Form_Load and the list handlers dereference gConnection without a check, so the window must
    // not open without a connection.
    if (!gConnection)
        return;
    exchange::HandImport outcome;
    showImportProgramme(&outcome);
    // Only a programme this import created is passed on; with 0 there is none to tell about.
    if (outcome.newProgramme != 0)
        exchange::tellLimitsStillZero(*gConnection, {outcome.newProgramme});
}
