#include "printing/StandblattDialog.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/Numbers.h"
#include "mainwindow/MainState.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiServices.h"
#include "printing/frmDrucker.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace printing {

namespace {

StandblattHost* s_host = nullptr;

// Keeps the lines of a run that has no main window to write them to.
class NoHost : public StandblattHost {
public:
    void clearProtocol() override {}
    void addProtocolLine(const QString&) override {}
    void showEvaluationPage() override {}
};

const char* const kSheetTypes[] = {
    "Blanco feuille de stand en deux pièces (7.5cm x 29.7cm)",
    "Blanco feuille de stand en deux pièces (7.5cm x 20.2cm)",
    "Feuille de stand originale TEC / PO (2012) 25 m",
    "Feuille de stand originale TEC / PO (2012) 50 m",
    "Feuille de stand originale TEC / PO (2012) 300 m",
    "Feuille de stand Rances",
};

// Captions of chkDruck(0) .. chkDruck(5).
const char* const kLines[6] = {"Nom, prénom", "Numéro de License", "Date de naissance", "Nom du groupe", "Arme",
                               "Titre manifestation"};

const QString kDesignSample = QStringLiteral(
    "Manifestation\r\nmodèle\r\n\r\nModèle Jean\r\nSection: section modèle\r\nLicense: 129233\r\n1958   A\r\n"
    "Grp: groupe modèle\r\n\r\nFusil d'assaut 90\r\n");

QPlainTextEdit* preview(QWidget* parent)
{
    auto* t = new QPlainTextEdit(parent);
    t->setPlainText(kDesignSample);
    t->setEnabled(false);
    return t;
}

} // namespace

void setStandblattHost(StandblattHost* host)
{
    s_host = host;
}

StandblattHost& StandblattDialog::host()
{
    static NoHost none;
    return s_host ? *s_host : none;
}

StandblattDialog::StandblattDialog(bool batch, QWidget* parent)
    : QDialog(parent)
    , m_batch(batch)
    , m_fieldShooting(gDBTemplate == QLatin1String("FS"))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);

    auto* fraAuswahl = new QGroupBox(batch ? QStringLiteral("Choix") : QStringLiteral("Groupe"), this);
    fraAuswahl->setObjectName(QStringLiteral("fraAuswahl"));
    auto* choice = new QFormLayout(fraAuswahl);
    cboUebung = new QComboBox(fraAuswahl);
    cboUebung->setObjectName(QStringLiteral("cboUebung"));
    choice->addRow(QStringLiteral("Nom du groupe de"), cboUebung);
    layout->addWidget(fraAuswahl);

    auto* frame1 = new QGroupBox(QStringLiteral("Information feuille de stand"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* sheet = new QFormLayout(frame1);
    cboStandblatt = new QComboBox(frame1);
    cboStandblatt->setObjectName(QStringLiteral("cboStandblatt"));
    for (const char* t : kSheetTypes)
        cboStandblatt->addItem(QString::fromUtf8(t));
    sheet->addRow(QStringLiteral("Type de feuille de stand"), cboStandblatt);
    txtRand = new QLineEdit(QStringLiteral("0"), frame1);
    txtRand->setObjectName(QStringLiteral("txtRand"));
    txtRandO = new QLineEdit(QStringLiteral("0"), frame1);
    txtRandO->setObjectName(QStringLiteral("txtRandO"));
    sheet->addRow(QStringLiteral("Marge latérale à g. (mm)"), txtRand);
    sheet->addRow(QStringLiteral("Marge latérale en haut (mm)"), txtRandO);
    layout->addWidget(frame1);

    auto* body = new QHBoxLayout;
    fraOption = new QGroupBox(QStringLiteral("Options d'impression"), this);
    fraOption->setObjectName(QStringLiteral("fraOption"));
    auto* opts = new QVBoxLayout(fraOption);
    for (int i = 0; i < 6; ++i) {
        chkDruck[size_t(i)] = new QCheckBox(QString::fromUtf8(kLines[i]), fraOption);
        chkDruck[size_t(i)]->setObjectName(QStringLiteral("chkDruck(%1)").arg(i));
        chkDruck[size_t(i)]->setChecked(true);
    }
    txtTitel = new QPlainTextEdit(fraOption);
    txtTitel->setObjectName(QStringLiteral("txtTitel"));
    txtTitel->setPlainText(StandblattOptions{}.title);
    opts->addWidget(chkDruck[LineTitle]);
    opts->addWidget(txtTitel);
    for (int i = 0; i < 5; ++i)
        opts->addWidget(chkDruck[size_t(i)]);
    chkFusszeile = new QCheckBox(QStringLiteral("Note de page"), fraOption);
    chkFusszeile->setObjectName(QStringLiteral("chkFusszeile"));
    chkChecksumme = new QCheckBox(QStringLiteral("Code de bar avec le total de contrôle"), fraOption);
    chkChecksumme->setObjectName(QStringLiteral("chkChecksumme"));
    opts->addWidget(chkFusszeile);
    opts->addWidget(chkChecksumme);
    body->addWidget(fraOption);

    Frame2 = new QGroupBox(QStringLiteral("Aperçu"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* halves = new QHBoxLayout(Frame2);
    txtVorschau = preview(Frame2);
    txtVorschau->setObjectName(QStringLiteral("txtVorschau"));
    txtVorschauC = preview(Frame2);
    txtVorschauC->setObjectName(QStringLiteral("txtVorschauC"));
    halves->addWidget(txtVorschau);
    halves->addWidget(txtVorschauC);
    body->addWidget(Frame2);
    layout->addLayout(body);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdDrucken = new QPushButton(QStringLiteral("&Imprimer"), this);
    cmdDrucken->setObjectName(QStringLiteral("cmdDrucken"));
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdDrucken);
    layout->addLayout(buttons);

    txtRand->installEventFilter(this);
    txtRandO->installEventFilter(this);
    txtTitel->installEventFilter(this);
    connect(cboStandblatt, &QComboBox::currentIndexChanged, this, [this] { cboStandblatt_Click(); });
    for (QCheckBox* c : chkDruck)
        connect(c, &QCheckBox::toggled, this, [this] { chkDruck_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdDrucken, &QPushButton::clicked, this, [this] { cmdDrucken_Click(); });
    FillGruppenUebungen();
}

void StandblattDialog::FillGruppenUebungen()
{
    cboUebung->clear();
    cboUebung->addItem(QStringLiteral("(Pas défini)"), 0);
    if (gConnection)
        for (const db::Row& r : gConnection->query(QStringLiteral(
                 "SELECT uebungen.uebungID, uebungen.description FROM uebungen"
                 " JOIN feld ON uebungen.uebungID = feld.uebungid JOIN gruppen ON feld.feldID = gruppen.feldid"
                 " GROUP BY uebungen.uebungID, uebungen.description ORDER BY uebungen.description COLLATE VANTREL_SORT")))
            cboUebung->addItem(r.value(u"description").toString(), r.value(u"uebungID").toInt());
    cboUebung->setCurrentIndex(0);
}

void StandblattDialog::selectSheetType(int type)
{
    const int index = type >= Blank297 && type <= Rances ? type : -1;
    if (cboStandblatt->currentIndex() == index)
        cboStandblatt_Click();
    else
        cboStandblatt->setCurrentIndex(index);
}

StandblattOptions StandblattDialog::options() const
{
    StandblattOptions o;
    // The title box keeps its lines with LF; the stored title has CR LF as typed on the original.
    o.title = txtTitel->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    for (int i = 0; i < 6; ++i)
        o.druck[size_t(i)] = chkDruck[size_t(i)]->isChecked();
    o.fusszeile = chkFusszeile->isChecked();
    o.checksumme = chkChecksumme->isChecked();
    o.sheetType = cboStandblatt->currentIndex();
    o.uebungId = cboUebung->currentData().toInt();
    o.randLinks = txtRand->text();
    o.randOben = txtRandO->text();
    return o;
}

void StandblattDialog::showOptions(const StandblattOptions& o)
{
    txtTitel->setPlainText(o.title);
    for (int i = 0; i < 6; ++i)
        chkDruck[size_t(i)]->setChecked(o.druck[size_t(i)]);
    chkFusszeile->setChecked(o.fusszeile);
    selectSheetType(o.sheetType);
    const int found = cboUebung->findData(o.uebungId);
    cboUebung->setCurrentIndex(found >= 0 ? found : 0);
    chkChecksumme->setChecked(o.checksumme);
}

void StandblattDialog::cboStandblatt_Click()
{
    const int type = cboStandblatt->currentIndex();
    const SheetTypeView v = sheetTypeView(type, m_fieldShooting, m_batch);
    fraOption->setVisible(!v.compact);
    Frame2->setVisible(!v.compact);
    m_windowHeight = v.windowHeight;
    setFixedHeight(ui::twipsToPixels(v.windowHeight));
    if (v.disableMargins) {
        txtRand->setEnabled(false);
        txtRandO->setEnabled(false);
    }
    const auto [left, top] = marginTexts(type, {txtRand->text(), txtRandO->text()});
    txtRand->setText(left);
    txtRandO->setText(top);
}

void StandblattDialog::chkDruck_Click()
{
    std::array<bool, 6> druck{};
    for (int i = 0; i < 6; ++i)
        druck[size_t(i)] = chkDruck[size_t(i)]->isChecked();
    const QString text = previewText(druck, txtTitel->toPlainText());
    txtVorschau->setPlainText(text);
    txtVorschauC->setPlainText(text);
}

void StandblattDialog::cmdCancel_Click()
{
    close();
}

void StandblattDialog::QueryUnload()
{
    const StandblattOptions o = options();
    if (gConnection) {
        try {
            savePrintOptions(*gConnection, o);
        } catch (const std::exception& e) {
            ui::Ui().msgBox(QStringLiteral("Les options d'impression n'ont pas pu être enregistrées.\n")
                                + QString::fromUtf8(e.what()),
                            ui::Icon::Critical);
        }
    }
    if (IsNumeric(o.randLinks))
        settings::set(key::SeitenrandStandblatt, o.randLinks);
    if (IsNumeric(o.randOben))
        settings::set(key::SeitenrandStandblattOben, o.randOben);
}

void StandblattDialog::closeEvent(QCloseEvent* event)
{
    // Every way of closing stores what the dialog shows; closing is never refused.
    if (!m_closing) {
        m_closing = true;
        QueryUnload();
    }
    event->accept();
    QDialog::done(result());
}

void StandblattDialog::reject()
{
    close();
}

bool StandblattDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto* line = qobject_cast<QLineEdit*>(watched))
            QMetaObject::invokeMethod(line, &QLineEdit::selectAll, Qt::QueuedConnection);
        else if (watched == txtTitel)
            txtTitel->selectAll();
    }
    // Margins take digits and Backspace only.
    if (event->type() == QEvent::KeyPress && (watched == txtRand || watched == txtRandO)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool digit = text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
        const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab
            || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
            || key->key() == Qt::Key_Escape || key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
        if (!digit && !editing)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- single shooter

frmStandblattEinzel::frmStandblattEinzel(const StandblattOpener& opener, QWidget* parent)
    : StandblattDialog(false, parent)
{
    setObjectName(QStringLiteral("frmStandblattEinzel"));
    setWindowTitle(QStringLiteral("Imprimer feuilles de stand individuel"));
    cmdSteuerung = new QPushButton(QStringLiteral("&Selection d'imprimante / Marge latérale TEC"), this);
    cmdSteuerung->setObjectName(QStringLiteral("cmdSteuerung"));
    static_cast<QBoxLayout*>(layout()->itemAt(layout()->count() - 1)->layout())->insertWidget(0, cmdSteuerung);
    connect(cmdSteuerung, &QPushButton::clicked, this, [this] { cmdSteuerung_Click(); });

    if (m_fieldShooting && !gStandblattAusMenue) {
        // From the multiple-entry window of a field-shooting database: the distance of its
        // exercise chooses the sheet; the stored options stay where they are.
        if (opener.listEmpty) {
            cboStandblatt->setCurrentIndex(-1);
            cboStandblatt_Click();
            return;
        }
        const QString digits = DigitsOnly(opener.selectedText);
        int type = Blank297;
        if (digits == QLatin1String("300"))
            type = Tec300;
        else if (digits == QLatin1String("50"))
            type = Tec50;
        else if (digits == QLatin1String("25"))
            type = Tec25;
        selectSheetType(Blank297);
        selectSheetType(type);
        return;
    }
    selectSheetType(Blank297);
    StandblattOptions stored = options();
    if (gConnection)
        loadPrintOptions(*gConnection, stored);
    showOptions(stored);
}

void frmStandblattEinzel::cmdSteuerung_Click()
{
    frmDrucker dialog(this);
    ui::Ui().execModal(dialog);
    cboStandblatt_Click();
}

void frmStandblattEinzel::cmdDrucken_Click()
{
    if (!gConnection)
        return;
    ShooterFilter filter;
    filter.userId = gUserID;
    m_outcome = runStandblatt(*gConnection, options(), filter, host());
    if (m_outcome != RunOutcome::Refused)
        close();
}

// ---------------------------------------------------------------- batch

frmPrintStandblaetter::frmPrintStandblaetter(QWidget* parent)
    : StandblattDialog(true, parent)
{
    setObjectName(QStringLiteral("frmPrintStandblätter"));
    setWindowTitle(QStringLiteral("Imprimer feuilles de stand"));
    auto* choice = static_cast<QFormLayout*>(findChild<QGroupBox*>(QStringLiteral("fraAuswahl"))->layout());
    QWidget* frame = choice->parentWidget();
    cboTyp = new QComboBox(frame);
    cboTyp->setObjectName(QStringLiteral("cboTyp"));
    cboTyp->addItem(QStringLiteral("(Pas défini)"), 0);
    for (const char* t : {"Typ A", "Typ B", "Typ C", "Typ D", "Typ E", "Typ F", "Typ G", "Cours 0", "Cours 1",
                          "Cours 2", "Cours 3", "Cours 4"})
        cboTyp->addItem(QString::fromLatin1(t), 0);
    cboSektion = new QComboBox(frame);
    cboSektion->setObjectName(QStringLiteral("cboSektion"));
    chkLizenz = new QCheckBox(QStringLiteral("Licencié"), frame);
    chkLizenz->setObjectName(QStringLiteral("chkLizenz"));
    chkJung = new QCheckBox(QStringLiteral("Adolescent"), frame);
    chkJung->setObjectName(QStringLiteral("chkJung"));
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(cboTyp);
    typeRow->addWidget(chkLizenz);
    typeRow->addWidget(chkJung);
    choice->insertRow(0, QStringLiteral("Type de tireur"), typeRow);
    choice->insertRow(1, QStringLiteral("Section"), cboSektion);

    // FillSektionen
    cboSektion->addItem(QStringLiteral("(Toutes les sections)"), 0);
    if (gConnection)
        for (const db::Row& r : gConnection->query(QStringLiteral(
                 "SELECT sektionID, description FROM sektion ORDER BY description COLLATE VANTREL_SORT")))
            cboSektion->addItem(r.value(u"description").toString(), r.value(u"sektionID").toInt());
    cboSektion->setCurrentIndex(0);
    cboTyp->setCurrentIndex(0);

    selectSheetType(m_fieldShooting ? Tec25 : Blank297);
    StandblattOptions stored = options();
    if (gConnection)
        loadPrintOptions(*gConnection, stored);
    showOptions(stored);
}

ShooterFilter frmPrintStandblaetter::filter() const
{
    ShooterFilter f;
    f.single = false;
    f.sektionId = cboSektion->currentIndex() > 0 ? cboSektion->currentData().toInt() : 0;
    f.typ = cboTyp->currentIndex() > 0 ? cboTyp->currentText() : QString();
    f.jung = chkJung->isChecked();
    f.lizenz = chkLizenz->isChecked();
    return f;
}

void frmPrintStandblaetter::cmdDrucken_Click()
{
    if (!gConnection)
        return;
    m_outcome = runStandblatt(*gConnection, options(), filter(), host());
}

} // namespace printing
