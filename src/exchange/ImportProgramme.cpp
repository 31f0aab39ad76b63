#include "exchange/ImportProgramme.h"

#include "app/Ablage.h"
#include "app/AppSettings.h"
#include "app/AppState.h"
#include "app/SettingsKeys.h"
#include "exchange/ExchangeState.h"
#include "exchange/ImportMapping.h"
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
using namespace exchange;

namespace {

// The minimum total of the programme import, kept between two imports.
const QString kResultat = QStringLiteral("Resultat");

QLabel* hiddenLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->hide();
    return l;
}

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
    flexSchiess->setShape(1, 18);
    cboMun = addFloatingList(fraMunition, flexMun, "cboMun");
    cboWaffe = addFloatingList(fraWaffe, flexWaffen, "cboWaffe");
    cboWertung = addFloatingList(fraWertung, flexWertung, "cboWertung");
    cboSub = addFloatingList(fraVorlage, flexVorlage, "cboSub");
    connectMapping(flexMun, cboMun);
    connectMapping(flexWaffen, cboWaffe);
    showListOn(flexWertung, 5);
    showListOn(flexVorlage, 14);
    flexWertung->listChosen = [this](int row, int index) { chooseWertung(row, index); };
    flexVorlage->listChosen = [this](int row, int index) { chooseSub(row, index); };
    cmdImport->setDefault(true);
    cmdImport->setEnabled(false);
    connect(cboVorlage, qOverload<int>(&QComboBox::activated), this, &frmImportProgramme::cboVorlage_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmImportProgramme::cmdCancel_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmImportProgramme::cmdImport_Click);
}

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
        const auto vorlagePairs = readMappingFile(kMapVorlage);
        const auto munPairs = readMappingFile(kMapMunition);
        const auto waffenPairs = readMappingFile(kMapWaffen);
        const auto wertungPairs = readMappingFile(kMapWertung);
        const auto subPairs = readMappingFile(kMapVorlageSub);
        fillList(cboMun, QStringLiteral("SELECT munID, description FROM munition ORDER BY description"));
        fillList(cboWaffe, QStringLiteral("SELECT gewehrID, description FROM gewehr ORDER BY description"));
        fillList(cboWertung, QStringLiteral("SELECT wertungID, description FROM wertung ORDER BY description"));

        if (gKomplettMode) {
            comImportFileName = gImportDatei;
        } else {
            comImportFileName = ui::Ui().openFile(QStringLiteral("Import"), LastPathOrAblage(),
                                                  QStringLiteral("Fichier Import programmes de tir (*.qxp)"));
        }
        gImportDatei = comImportFileName;

        int passages = 0;
        if (!comImportFileName.isEmpty()) {
            ProgrammeFileMasters m;
            {
                const mainwindow::WaitCursor wait;
                m = readProgrammeMasters(comImportFileName);
            }
            // One row per line of the file; a kind the file lacks leaves its grid without rows.
            flexMun->setShape(int(m.ammunition.size()) + 1, 6);
            for (size_t i = 0; i < m.ammunition.size(); ++i) {
                const AmmunitionRecord& a = m.ammunition[i];
                const int r = int(i) + 1;
                flexMun->setTextArray(faIndexMunition(r, 0), QString::number(a.munID));
                flexMun->setTextArray(faIndexMunition(r, 1), a.description);
                flexMun->setTextArray(faIndexMunition(r, 2), a.kaliber);
                flexMun->setTextArray(faIndexMunition(r, 3), a.preis);
            }
            flexWaffen->setShape(int(m.weapons.size()) + 1, 7);
            for (size_t i = 0; i < m.weapons.size(); ++i) {
                const WeaponRecord& w = m.weapons[i];
                const int r = int(i) + 1;
                flexWaffen->setTextArray(faIndexWaffen(r, 0), QString::number(w.gewehrID));
                flexWaffen->setTextArray(faIndexWaffen(r, 1), QString::number(w.kategorieID));
                flexWaffen->setTextArray(faIndexWaffen(r, 2), QString::number(w.faktor));
                flexWaffen->setTextArray(faIndexWaffen(r, 3), w.description);
                flexWaffen->setTextArray(faIndexWaffen(r, 6), QString::number(w.munID));
            }
            flexWertung->setShape(int(m.wertungen.size()) + 1, 7);
            for (size_t i = 0; i < m.wertungen.size(); ++i) {
                const QStringList& w = m.wertungen[i];
                const int r = int(i) + 1;
                const int cols[] = {0, 1, 2, 3, 6};
                for (int k = 0; k < 5; ++k)
                    flexWertung->setTextArray(faIndexWertung(r, cols[k]), w[k]);
            }
            flexVorlage->setShape(int(m.passages.size()) + 1, 16);
            for (size_t i = 0; i < m.passages.size(); ++i)
                for (int col = 0; col < 16; ++col)
                    flexVorlage->setTextArray(faIndexVorlage(int(i) + 1, col), m.passages[i][col]);
            for (int col = 0; col < m.exercise.size(); ++col)
                flexSchiess->setTextMatrix(0, col, m.exercise[col]);
            if (!m.exercise.isEmpty())
                lblSchiess->setText(m.exercise.value(8));
            if (m.hasProgramme) {
                lblProgId->setText(m.progId);
                lblVorlage->setText(m.vorlage);
                lblNoPflicht->setText(m.noPflicht);
                lblProbe->setText(m.probe);
            }
            fraWaffe->setEnabled(!m.weapons.empty());
            fraWertung->setEnabled(!m.wertungen.empty());
            fraMunition->setEnabled(!m.ammunition.empty());
            cmdImport->setEnabled(true);
            for (ui::CellGrid* g : {flexWaffen, flexVorlage, flexWertung, flexMun})
                g->show();
            passages = int(m.passages.size());
            m_loaded = true;
        }
        // Only programmes with exactly as many limited passages as the file carries.
        fillList(cboVorlage,
                 QStringLiteral("SELECT programme.progID, programme.description FROM programme INNER JOIN subprogramme "
                                "ON programme.progID = subprogramme.progID WHERE subprogramme.unbegrenzt = 0 "
                                "GROUP BY programme.progID, programme.description HAVING COUNT(programme.progID) = ? "
                                "ORDER BY programme.progID"),
                 {passages});
        const QString resultat = settings::get(kResultat);
        txtResultat->setText(resultat.isEmpty() ? QStringLiteral("0") : resultat);

        if (const int doc = prefillEntry(lblVorlage->text(), entriesOf(cboVorlage), vorlagePairs); doc >= 0) {
            cboVorlage->setCurrentIndex(doc);
            cboVorlage_Click();
        } else {
            cboVorlage->setCurrentIndex(-1);
        }
        prefill(flexMun, cboMun, 1, 4, munPairs);
        prefill(flexWaffen, cboWaffe, 3, 4, waffenPairs);
        prefill(flexWertung, cboWertung, 1, 4, wertungPairs);
        prefill(flexVorlage, cboSub, 12, 13, subPairs);
    } catch (const exchange::ImportFailure& e) {
        m_loaded = false;
        cmdImport->setEnabled(false);
        for (ui::CellGrid* g : {flexWaffen, flexVorlage, flexWertung, flexMun})
            g->hide();
        info(e.message());
    } catch (const db::DbError& e) {
        m_loaded = false;
        cmdImport->setEnabled(false);
        info(exchange::kImportFailed + QStringLiteral("\r\n") + e.message());
    }
}

namespace {

std::vector<QStringList> dataRows(const ui::CellGrid* g)
{
    std::vector<QStringList> rows;
    for (int r = 1; r < g->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < g->columnCount(); ++c)
            row << g->textMatrix(r, c);
        rows.push_back(row);
    }
    return rows;
}

void writeIds(ui::CellGrid* g, const std::vector<QStringList>& rows, int col)
{
    for (size_t r = 0; r < rows.size(); ++r)
        g->setTextMatrix(int(r) + 1, col, rows[r].value(col));
}

} // namespace

exchange::ProgrammeImportState frmImportProgramme::importState() const
{
    exchange::ProgrammeImportState s;
    s.path = gImportDatei.isEmpty() ? comImportFileName : gImportDatei;
    s.resultat = txtResultat->text();
    s.vorlageIndex = cboVorlage->currentIndex();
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
    if (!m_loaded || !cmdImport->isEnabled())
        return;
    exchange::ProgrammeImportState s = importState();
    if (const QString message = exchange::importCheckMessage(s); !message.isEmpty()) {
        info(message);
        return;
    }
    exchange::ProgrammeImportOutcome out;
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
    m_imported = true;
    writeIds(flexMun, s.mun, 4);
    writeIds(flexWaffen, s.waffen, 4);
    writeIds(flexWertung, s.wertung, 4);
    writeIds(flexVorlage, s.vorlage, 13);
    lblProgIdNew->setText(s.progIdNew);
    lblUebungIDNew->setText(s.uebungIdNew);
    gAnzDatensaetze = out.kept;

    // The run saved its masters and the exercise without the main window: its lists are read again
    // once, and the new exercise is selected with its groups tree, as its editor's save selects it.
    // The shooting year follows without its message and without a recount.
    gImportMode = true;
    ReloadListen();
    if (gfrmmirel) {
        QTreeWidget* list = gfrmmirel->lstUebung;
        if (QTreeWidgetItem* item = mainwindow::findItemByTag(list, out.uebungID)) {
            records::selectItem(list, item);
            LoadGruppen(out.uebungID);
            MenuStateGruppen();
        }
        gAktUebungID = long(out.uebungID);
        MenuStateUebung();
    }
    ShootingYearAfterSave();
    ShowStatusUebung();
    SaveLastPath(gImportDatei);
    if (out.errors.isEmpty()) {
        gImportDatei.clear();
        close(QDialog::Accepted);
        return;
    }
    cmdImport->setEnabled(false);
    txtError->setPlainText(out.errors);
    ui::Ui().processEvents();
}

void frmImportProgramme::Form_Unload()
{
    settings::set(kResultat, txtResultat->text());
}

void frmImportProgramme::chooseWertung(int row, int index)
{
    flexWertung->hideList();
    if (index < 0 || row < 1)
        return;
    if (index > 0) {
        const auto r = gConnection->queryOne(QStringLiteral("SELECT wertung FROM wertung WHERE wertungID = ?"),
                                             {cboWertung->itemData(index).toLongLong()});
        const QString dbValue = r ? exchange::dbNumberText(r->at(0)) : QString();
        if (flexWertung->textArray(faIndexWertung(row, 2)) != dbValue) {
            flexWertung->setTextArray(faIndexWertung(row, 4), QString());
            flexWertung->setTextArray(faIndexWertung(row, 5), QString());
            info(exchange::kWertungDiffers);
            return;
        }
    }
    assign(flexWertung, cboWertung, row, index, 4);
}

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
    for (int w = 1; w < flexWertung->rowCount(); ++w)
        if (flexWertung->textArray(faIndexWertung(w, 0)) == profile)
            value = flexWertung->textArray(faIndexWertung(w, 2)).toLongLong();
    fp.wertung = QString::number(value);
    const QStringList failures = exchange::passageRuleFailures(fp, dbp);
    if (failures.isEmpty()) {
        assign(flexVorlage, cboSub, row, index, 13);
        return;
    }
    flexVorlage->setTextArray(faIndexVorlage(row, 13), QString());
    flexVorlage->setTextArray(faIndexVorlage(row, 14), QString());
    QString text;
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
        fraVorlage->setEnabled(false);
        return;
    }
    fraVorlage->setEnabled(true);
    for (int r = 1; r < flexVorlage->rowCount(); ++r) {
        flexVorlage->setTextArray(faIndexVorlage(r, 13), QString());
        flexVorlage->setTextArray(faIndexVorlage(r, 14), QString());
    }
    fillList(cboSub, QStringLiteral("SELECT subID, description FROM subprogramme WHERE progID = ? ORDER BY description"),
             {progID}, false);
}

int showImportProgramme()
{
    frmImportProgramme f(gfrmmirel);
    runImportDialog(f);
    return gAnzDatensaetze;
}

void mnuDatImpSchiess_Click()
{
    if (!gConnection)
        return;
    showImportProgramme();
}
