/*
 * Builds the stand-sheet dialogs, keeps their controls in step with the chosen sheet type and
 * starts the print runs. The base class creates the controls from one table, and the derived
 * constructors then choose a type and show the stored options. A change of type goes through
 * cboStandblatt_Click, which resizes the window and refills the margins. Printing passes
 * options(), a shooter filter and host() to runStandblatt. Closing goes through closeEvent, which
 * stores options and margins once.
 */
#include "printing/StandblattDialog.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/FieldShooting.h"
#include "app/Numbers.h"
#include "forms/FormBuilder.h"
#include "mainwindow/MainState.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiServices.h"
#include "printing/PrintingState.h"
#include "printing/ShooterFilterControls.h"
#include "printing/frmDrucker.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace printing {

namespace {

// Not owned. Whoever installs a host must take it out again through setStandblattHost(nullptr)
// before destroying it.
StandblattHost* s_host = nullptr;

// Keeps the lines of a run that has no main window to write them to.
class NoHost : public StandblattHost {
public:
    void clearProtocol() override {}
    void addProtocolLine(const QString&) override {}
    void showEvaluationPage() override {}
};

// The position in this list is the sheet type itself: selectSheetType uses the type as the list
// index and options() reads it back from there. The order must therefore match the values from
// Blank297 to Rances, and a new sheet type needs its entry at the matching place.
const char* const kSheetTypes[] = {
    "Blanco feuille de stand en deux pièces (7.5cm x 29.7cm)",
    "Blanco feuille de stand en deux pièces (7.5cm x 20.2cm)",
    "Feuille de stand originale TEC / PO (2012) 25 m",
    "Feuille de stand originale TEC / PO (2012) 50 m",
    "Feuille de stand originale TEC / PO (2012) 300 m",
    "Feuille de stand Rances",
};

// Fills both halves of the preview until the first toggled print line replaces it through
// chkDruck_Click.
const QString kDesignSample = QStringLiteral(
    "Manifestation\r\nmodèle\r\n\r\nModèle Jean\r\nSection: section modèle\r\nLicense: 129233\r\n1958   A\r\n"
    "Grp: groupe modèle\r\n\r\nFusil d'assaut 90\r\n");

// A fixed dialog's title bar and borders: the outer heights the sheet types ask for less this
// are the client heights (7860 outer over 7485 client for the batch dialog).
constexpr int kFrameTwips = 375;

using records::Ctl;
using records::placed;

// The controls of both dialogs in twips. The batch dialog's group frame holds the shooter
// filters; the single-shooter dialog's holds only the exercise, so everything below it lies
// 750 twips higher (its buttons at 6300, the batch dialog's at 7050).
records::ControlTable dialogTable(bool batch)
{
    // Example: Frame1 lies at 1560 in the batch dialog and at 1560 - 750 = 810 in the other. The
    // frame above ends at 60 + 1425 = 1485 or 60 + 675 = 735, so the gap is 75 twips in both.
    const double dy = batch ? 0 : -750;
    auto S = [](const char* t) { return QString::fromUtf8(t); };
    records::ControlTable t;
    // The four numbers are left, top, width and height. A control that names a frame as its parent
    // is measured from that frame, not from the dialog, so moving a frame moves its contents too.
    t.push_back(placed("fraAuswahl", Ctl::Frame, batch ? S("Choix") : S("Groupe"), "",
                   {60, 60, 6075, batch ? 1425.0 : 675.0}));
    if (batch) {
        t.push_back(placed("Label1", Ctl::Label, S("Type de tireur"), "fraAuswahl", {150, 360, 1065, 195}));
        t.push_back(placed("cboTyp", Ctl::DropList, {}, "fraAuswahl", {1920, 300, 1905, 315}));
        t.push_back(placed("chkLizenz", Ctl::Check, S("Licencié"), "fraAuswahl", {3900, 330, 915, 255}));
        t.push_back(placed("chkJung", Ctl::Check, S("Adolescent"), "fraAuswahl", {4890, 330, 1125, 225}));
        t.push_back(placed("Label2", Ctl::Label, S("Section"), "fraAuswahl", {150, 720, 825, 195}));
        t.push_back(placed("cboSektion", Ctl::DropList, {}, "fraAuswahl", {1920, 660, 4065, 315}));
    }
    // The exercise is the third row below the type and section filters, or the only row when these
    // are left out.
    const double groupTop = batch ? 1020 : 300;
    t.push_back(placed("Label3", Ctl::Label, S("Nom du groupe de"), "fraAuswahl", {150, groupTop + 60, 1515, 225}));
    t.push_back(placed("cboUebung", Ctl::DropList, {}, "fraAuswahl", {1920, groupTop, 4065, 315}));

    t.push_back(placed("Frame1", Ctl::Frame, S("Information feuille de stand"), "", {60, 1560 + dy, 6075, 1065}));
    t.push_back(placed("Label4", Ctl::Label, S("Type de feuille de stand"), "Frame1", {150, 360, 1755, 285}));
    t.push_back(placed("cboStandblatt", Ctl::DropList, {}, "Frame1", {1920, 300, 4065, 315}));
    t.push_back(placed("Label8(0)", Ctl::Label, S("Marge latérale à g. (mm)"), "Frame1", {150, 720, 1695, 195}));
    t.push_back(placed("txtRand", Ctl::Text, {}, "Frame1", {1920, 660, 555, 315}));
    t.push_back(placed("Label8(1)", Ctl::Label, S("Marge latérale en haut (mm)"), "Frame1", {3600, 720, 1725, 195}));
    t.push_back(placed("txtRandO", Ctl::Text, {}, "Frame1", {5400, 660, 585, 315}));

    t.push_back(placed("fraOption", Ctl::Frame, S("Options d'impression"), "", {60, 2700 + dy, 1905, 4275}));
    // The number in the name is the index into StandblattOptions::druck, which the preview, the
    // print run and the stored options share. Captions may move on the dialog, but each must keep
    // its number: 5 is the title, 0 the name, 4 the weapon.
    t.push_back(placed("chkDruck(5)", Ctl::Check, S("Titre manifestation"), "fraOption", {150, 300, 1665, 195}));
    t.push_back(placed("txtTitel", Ctl::MultiText, {}, "fraOption", {150, 540, 1515, 1275}));
    t.push_back(placed("chkDruck(0)", Ctl::Check, S("Nom, prénom"), "fraOption", {150, 1980, 1485, 225}));
    t.push_back(placed("chkDruck(1)", Ctl::Check, S("Numéro de License"), "fraOption", {150, 2220, 1725, 285}));
    t.push_back(placed("chkDruck(2)", Ctl::Check, S("Date de naissance"), "fraOption", {150, 2520, 1725, 225}));
    t.push_back(placed("chkDruck(3)", Ctl::Check, S("Nom du groupe"), "fraOption", {150, 2820, 1425, 195}));
    t.push_back(placed("chkDruck(4)", Ctl::Check, S("Arme"), "fraOption", {150, 3120, 1365, 195}));
    t.push_back(placed("chkFusszeile", Ctl::Check, S("Note de page"), "fraOption", {150, 3420, 1695, 195}));
    t.push_back(placed("chkChecksumme", Ctl::Check, S("Code de bar avec le total de contrôle"), "fraOption",
                   {150, 3780, 1695, 375}));

    t.push_back(placed("Frame2", Ctl::Frame, S("Aperçu"), "", {2010, 2700 + dy, 4125, 4275}));
    t.push_back(placed("txtVorschau", Ctl::MultiText, {}, "Frame2", {120, 240, 1935, 2445}));
    t.push_back(placed("Line1", Ctl::DashedLine, {}, "Frame2", {2070, 240, 0, 2430}));
    t.push_back(placed("txtVorschauC", Ctl::MultiText, {}, "Frame2", {2100, 240, 1935, 2445}));
    t.push_back(placed("Label6", Ctl::Label, S("<"), "Frame2", {100, 2715, 195, 195}));
    t.push_back(placed("Label5", Ctl::Label, S("Largeur 7.5cm"), "Frame2", {1530, 2700, 1035, 195}));
    t.push_back(placed("Label7", Ctl::Label, S(">"), "Frame2", {3945, 2715, 105, 225}));
    t.push_back(placed("Line2", Ctl::Line, {}, "Frame2", {150, 2820, 3840, 0}));
    t.push_back(placed("Text2", Ctl::MultiText, {}, "Frame2", {120, 2940, 3915, 1245}));
    t.push_back(placed("chkKarte", Ctl::Check, S("Carte"), "Frame2", {180, 3390, 765, 225}));
    t.push_back(placed("chkKranz", Ctl::Check, S("Couronne"), "Frame2", {180, 3630, 1215, 225}));
    t.push_back(placed("chkKartec", Ctl::Check, S("Carte"), "Frame2", {2220, 3390, 765, 225}));
    t.push_back(placed("chkKranzc", Ctl::Check, S("Couronne"), "Frame2", {2220, 3630, 1335, 225}));
    t.push_back(placed("txtSchütze", Ctl::Text, {}, "Frame2", {1110, 3900, 2895, 225}));

    // Absent from the batch dialog, so code shared by both dialogs must look this button up before
    // using it.
    if (!batch)
        t.push_back(placed("cmdSteuerung", Ctl::Button, S("&Selection d'imprimante / Marge latérale TEC"), "",
                       {60, 7050 + dy, 3800, 375}));
    t.push_back(placed("cmdCancel", Ctl::CancelButton, S("&Cancel"), "", {3990, 7050 + dy, 1035, 375}));
    t.push_back(placed("cmdDrucken", Ctl::Button, S("&Imprimer"), "", {5070, 7050 + dy, 1065, 375}));
    return t;
}

} // namespace

void setStandblattHost(StandblattHost* host)
{
    s_host = host;
}

// Falls back to a silent host, so a run gets a valid reference even when no main window has
// installed itself.
StandblattHost& StandblattDialog::host()
{
    static NoHost none;
    return s_host ? *s_host : none;
}

StandblattDialog::StandblattDialog(bool batch, QWidget* parent)
    : QDialog(parent)
    , m_batch(batch)
    , m_fieldShooting(fieldshooting::isKind(gDBTemplate))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_controls = records::buildControls(*this, dialogTable(batch));
    // The single-shooter height is the batch height less the same 750 twips: 7485 - 750 = 6735.
    // The width stays as set here, while cboStandblatt_Click later changes the height with the
    // sheet type.
    setFixedSize(ui::twipsToPixels(batch ? 6195 : 6225, batch ? 7485 : 6735));

    cboUebung = control<QComboBox>("cboUebung");
    cboStandblatt = control<QComboBox>("cboStandblatt");
    for (const char* t : kSheetTypes)
        cboStandblatt->addItem(QString::fromUtf8(t));
    // Adding the first item makes a combo box select it. With -1 no type is chosen yet, and the
    // choice is left to the derived constructors.
    cboStandblatt->setCurrentIndex(-1);
    txtRand = control<QLineEdit>("txtRand");
    txtRandO = control<QLineEdit>("txtRandO");
    txtRand->setText(QStringLiteral("0"));
    txtRandO->setText(QStringLiteral("0"));
    fraOption = control<QGroupBox>("fraOption");
    for (int i = 0; i < 6; ++i) {
        chkDruck[size_t(i)] = control<QCheckBox>(QStringLiteral("chkDruck(%1)").arg(i));
        chkDruck[size_t(i)]->setChecked(true);
    }
    txtTitel = control<QPlainTextEdit>("txtTitel");
    txtTitel->setPlainText(StandblattOptions{}.title);
    chkFusszeile = control<QCheckBox>("chkFusszeile");
    chkChecksumme = control<QCheckBox>("chkChecksumme");
    Frame2 = control<QGroupBox>("Frame2");
    txtVorschau = control<QPlainTextEdit>("txtVorschau");
    txtVorschauC = control<QPlainTextEdit>("txtVorschauC");
    txtVorschau->setPlainText(kDesignSample);
    txtVorschauC->setPlainText(kDesignSample);
    control<QPlainTextEdit>("Text2")->setPlainText(
        QStringLiteral("Section       Paiement            Groupe\r\n86/86          344/344             53/53\r\n"));
    // The name holds an umlaut, so it has to go through the control() overload that reads UTF-8.
    auto* schuetze = control<QLineEdit>("txtSchütze");
    schuetze->setText(QStringLiteral("Le Tireur: _____________________"));
    schuetze->setFrame(false);
    // The mock-up only shows; nothing in it takes input.
    for (QWidget* w : Frame2->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QCheckBox*>(w))
            w->setEnabled(false);
    cmdCancel = control<QPushButton>("cmdCancel");
    cmdDrucken = control<QPushButton>("cmdDrucken");

    // Filters and signals are connected only after the controls have their first values, so
    // filling them above does not run the handlers on a half-built dialog.
    txtRand->installEventFilter(this);
    txtRandO->installEventFilter(this);
    txtTitel->installEventFilter(this);
    connect(cboStandblatt, &QComboBox::currentIndexChanged, this, [this] { cboStandblatt_Click(); });
    for (QCheckBox* c : chkDruck)
        connect(c, &QCheckBox::toggled, this, [this] { chkDruck_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // cmdDrucken_Click is pure virtual here. The lambda calls it at the click, when the derived
    // object is complete; a direct call in this constructor would fail.
    connect(cmdDrucken, &QPushButton::clicked, this, [this] { cmdDrucken_Click(); });
    FillGruppenUebungen();
}

// Offers the exercises that have at least one group: the inner joins through feld to gruppen drop
// the others, and GROUP BY gives one row for an exercise with many groups. The first entry carries
// the id 0 for no exercise, and it is the only one without a connection.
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

// Chooses a sheet type and makes sure that cboStandblatt_Click runs exactly once. The combo box
// signals only a real change of index, so the handler is called directly when the index is already
// right. A type outside the known range, such as a stored -1, selects nothing.
void StandblattDialog::selectSheetType(int type)
{
    const int index = type >= Blank297 && type <= Rances ? type : -1;
    if (cboStandblatt->currentIndex() == index)
        cboStandblatt_Click();
    else
        cboStandblatt->setCurrentIndex(index);
}

// Takes a snapshot of the controls without checking it. The margins stay raw text, and the sheet
// type is -1 while none is chosen, which selectSheetType accepts again.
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

// Puts stored options into the controls, except the margins: these are set by cboStandblatt_Click,
// which selectSheetType triggers. The title goes in first, because each box that changes
// afterwards redraws the preview from the title field.
void StandblattDialog::showOptions(const StandblattOptions& o)
{
    txtTitel->setPlainText(o.title);
    for (int i = 0; i < 6; ++i)
        chkDruck[size_t(i)]->setChecked(o.druck[size_t(i)]);
    chkFusszeile->setChecked(o.fusszeile);
    selectSheetType(o.sheetType);
    // An exercise that is no longer in the list gives -1 here and falls back to the first entry,
    // no exercise.
    const int found = cboUebung->findData(o.uebungId);
    cboUebung->setCurrentIndex(found >= 0 ? found : 0);
    chkChecksumme->setChecked(o.checksumme);
}

// Adapts the dialog to the chosen sheet type, also when none is chosen (-1). sheetTypeView decides
// on the height, the button position and whether the options and preview are shown; a compact type
// hides both frames, but their values still count in options().
void StandblattDialog::cboStandblatt_Click()
{
    const int type = cboStandblatt->currentIndex();
    const SheetTypeView v = sheetTypeView(type, m_fieldShooting, m_batch);
    fraOption->setVisible(!v.compact);
    Frame2->setVisible(!v.compact);
    m_windowHeight = v.windowHeight;
    setFixedHeight(ui::twipsToPixels(v.windowHeight - kFrameTwips));
    // cmdSteuerung exists in one dialog only, and at() would throw for a missing name, so count()
    // is asked first.
    for (const char* name : {"cmdCancel", "cmdDrucken", "cmdSteuerung"})
        if (QWidget* b = m_controls.count(QString::fromLatin1(name)) ? m_controls.at(QString::fromLatin1(name)) : nullptr)
            b->move(b->x(), ui::twipsToPixels(v.buttonTop));
    if (v.disableMargins) {
        txtRand->setEnabled(false);
        txtRandO->setEnabled(false);
    }
    // The answer replaces both texts, so it is also what options() hands to the next run and what
    // QueryUnload stores on closing.
    const auto [left, top] = marginTexts(type, {txtRand->text(), txtRandO->text()});
    txtRand->setText(left);
    txtRandO->setText(top);
}

// Redraws both halves of the preview from the six print lines and the title. Typing in the title
// field does not trigger it; the new title appears with the next toggled box.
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
    // One snapshot serves both the database and the settings, so the two hold the same state of
    // the dialog.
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
    // Text that is no number leaves the stored margin as it was; the two margins are checked
    // independently.
    if (IsNumeric(o.randLinks))
        settings::set(key::SeitenrandStandblatt, o.randLinks);
    if (IsNumeric(o.randOben))
        settings::set(key::SeitenrandStandblattOben, o.randOben);
}

void StandblattDialog::closeEvent(QCloseEvent* event)
{
    // Every way of closing stores what the dialog shows; closing is never refused.
    if (!m_closing) {
        // Set before QueryUnload, so a second close event during its message box or during done()
        // does not store again. The flag is not cleared, so one dialog object stores once in its
        // life.
        m_closing = true;
        QueryUnload();
    }
    event->accept();
    // Ends the modal loop with the result code unchanged. The base closeEvent is not called,
    // because it goes through reject(), which here leads back to close().
    QDialog::done(result());
}

// Escape arrives here. The base version would end the dialog without a call to QueryUnload, so it
// is sent through close() and closeEvent instead.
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
        // Tab, Enter, Escape and the left and right arrows pass as well, so the keyboard can still
        // leave the field and operate the dialog.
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
    cmdSteuerung = control<QPushButton>("cmdSteuerung");
    connect(cmdSteuerung, &QPushButton::clicked, this, [this] { cmdSteuerung_Click(); });

    if (m_fieldShooting && !gStandblattAusMenue) {
        // From the multiple-entry window of a field-shooting database: the distance of its
        // exercise chooses the sheet; the stored options stay where they are.
        if (opener.listEmpty) {
            cboStandblatt->setCurrentIndex(-1);
            // The index is already -1, so the line above sends no signal; the direct call sets the
            // height, buttons and margins for no type.
            cboStandblatt_Click();
            return;
        }
        const std::optional<int> distance = fieldshooting::distanceOf(opener.selectedText);
        // Stays for any other distance and for a text without one: 50 gives Tec50, while 100 or an
        // empty optional keeps Blank297.
        int type = Blank297;
        if (distance == 300)
            type = Tec300;
        else if (distance == 50)
            type = Tec50;
        else if (distance == 25)
            type = Tec25;
        selectSheetType(Blank297);
        selectSheetType(type);
        return;
    }
    selectSheetType(Blank297);
    // Loading starts from the dialog's own values, so without a connection showOptions simply gets
    // these back.
    StandblattOptions stored = options();
    if (gConnection)
        loadPrintOptions(*gConnection, stored);
    showOptions(stored);
}

void frmStandblattEinzel::cmdSteuerung_Click()
{
    frmDrucker dialog(this);
    ui::Ui().execModal(dialog);
    // Works out the margin fields again after the printer dialog, which also deals with the TEC
    // margins.
    cboStandblatt_Click();
}

// Prints the sheet of gUserID, read at the click and not when the dialog opens. A refused run
// leaves the dialog open so that the input can be changed; any other outcome closes it, which also
// stores the options.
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
    cboTyp = control<QComboBox>("cboTyp");
    cboTyp->addItem(QStringLiteral("(Pas défini)"), 0);
    // These texts are the filter values themselves: choosing "Typ A" puts "Typ A" into
    // ShooterFilter::typ. The data value 0 is the same for each entry and is not used for the
    // filter.
    for (const char* t : {"Typ A", "Typ B", "Typ C", "Typ D", "Typ E", "Typ F", "Typ G", "Cours 0", "Cours 1",
                          "Cours 2", "Cours 3", "Cours 4"})
        cboTyp->addItem(QString::fromLatin1(t), 0);
    cboSektion = control<QComboBox>("cboSektion");
    chkLizenz = control<QCheckBox>("chkLizenz");
    chkJung = control<QCheckBox>("chkJung");

    fillSectionChoice(gConnection.get(), *cboSektion);
    cboTyp->setCurrentIndex(0);

    // Only a starting value: showOptions below selects the sheet type again from what
    // loadPrintOptions leaves in stored.
    selectSheetType(m_fieldShooting ? Tec25 : Blank297);
    StandblattOptions stored = options();
    if (gConnection)
        loadPrintOptions(*gConnection, stored);
    showOptions(stored);
}

ShooterFilter frmPrintStandblaetter::filter() const
{
    return shooterFilterOf(*cboSektion, *cboTyp, *chkJung, *chkLizenz);
}

void frmPrintStandblaetter::cmdDrucken_Click()
{
    if (!gConnection)
        return;
    // The dialog stays open whatever the outcome, so another selection can be printed next; the
    // options are stored when it closes.
    m_outcome = runStandblatt(*gConnection, options(), filter(), host());
}

} // namespace printing
