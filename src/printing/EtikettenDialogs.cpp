/*
 * Builds the two label dialogs from control tables and turns their state into print requests.
 * LabelDialog creates and looks up what both share and keeps the preview in step with the tick
 * boxes; each derived dialog adds its own controls and its own print handler. Control names tie
 * the tables to the lookups, so a name changed in one must be changed in the other. Nothing is
 * collected until the print button is pressed: request(), filter() and the free positions are read
 * at that moment.
 */
#include "printing/EtikettenDialogs.h"

#include "app/AppState.h"
#include "mainwindow/MainState.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiServices.h"
#include "printing/ShooterFilterControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace printing {

namespace {

using records::Ctl;
using records::placed;

// The position in this list is the LabelLine index, so the order must follow that enum. It is not
// the order in which the lines print.
const char* const kLineCaptions[8] = {"Nom du groupe", "Numéro de license", "Titre", "Nom, Prénom",
                                      "Adresse, localité", "Date de naissance", "Nom du section", "Special"};

// The controls both dialogs share: the sheet's description with double printing, the line
// options, the preview and the three buttons, at the places the dialog gives.
void addShared(records::ControlTable& t, QPointF format, QPointF options, QSizeF optionsSize, QRectF preview,
               QPointF buttons)
{
    const double fx = format.x(), fy = format.y();
    t.push_back(placed("Frame3", Ctl::Frame, "Format des étiquettes", "", {fx, fy, 2655, 1680}));
    t.push_back(placed("Label4", Ctl::Label, "Zweckform 3474 Inkjet + Laser", "Frame3", {120, 240, 2400, 195}));
    const char* const facts[4][2] = {
        {"Type:", "Inkjet + Laser"}, {"Hauteur:", "3.71 cm"}, {"Largeur:", "7 cm"}, {"Format oblong:", "A4 (210 x 297 mm)"}};
    for (int i = 0; i < 4; ++i) {
        // The four rows start at 480, 705, 930 and 1155. The last ends at 1350, just above the
        // tick box at 1380.
        const double top = 480 + i * 225;
        // The captions become Label5, 7, 9 and 11 and the values Label6, 8, 10 and 12. The dialogs
        // use other numbers for their own labels, which keeps the names distinct.
        t.push_back(placed(QStringLiteral("Label%1").arg(5 + 2 * i), Ctl::Label, QString::fromUtf8(facts[i][0]),
                       QStringLiteral("Frame3"), {120, top, 1080, 195}));
        t.push_back(placed(QStringLiteral("Label%1").arg(6 + 2 * i), Ctl::Label, QString::fromUtf8(facts[i][1]),
                       QStringLiteral("Frame3"), {1260, top, 1335, 195}));
    }
    t.push_back(placed("chkZwei", Ctl::Check, "Impression double à la suite", "Frame3", {120, 1380, 2415, 225}));

    t.push_back(placed("fraOption", Ctl::Frame, "Options d'impression", "",
                   {options.x(), options.y(), optionsSize.width(), optionsSize.height()}));
    // The LabelDialog constructor finds the boxes by this name pattern. The last one starts at
    // 1710 and ends at 1920, within the 1965 of the option frame.
    for (int i = 0; i < 8; ++i)
        t.push_back(placed(QStringLiteral("chkDruck(%1)").arg(i), Ctl::Check, QString::fromUtf8(kLineCaptions[i]),
                       QStringLiteral("fraOption"), {120, 240.0 + i * 210, optionsSize.width() - 240, 210}));

    t.push_back(placed("Frame2", Ctl::Frame, "Aperçu", "", preview));
    t.push_back(placed("txtVorschau", Ctl::MultiText, "", "Frame2", {120, 240, preview.width() - 240, preview.height() - 360}));

    // Three buttons of 855 with gaps of 90 take 2745 in width. From 4590 they end at 7335, which
    // leaves a margin of 60 in the single-label dialog's 7395.
    const double bx = buttons.x(), by = buttons.y();
    t.push_back(placed("cmdSchrift", Ctl::Button, "&Font", "", {bx, by, 855, 375}));
    t.push_back(placed("cmdCancel", Ctl::CancelButton, "&Cancel", "", {bx + 945, by, 855, 375}));
    t.push_back(placed("cmdDrucken", Ctl::Button, "&Imprimer", "", {bx + 1890, by, 855, 375}));
}

records::ControlTable einzelTable()
{
    records::ControlTable t;
    // The upper part of this frame stays free in the table, because the constructor of
    // frmEinzelEtikette puts the 24 position fields there. Their last row ends at 2235, above
    // Label1 at 2310.
    t.push_back(placed("Frame1", Ctl::Frame, "Etiquettes neutres", "", {60, 60, 1725, 3705}));
    t.push_back(placed("Label1", Ctl::Label, "Noir    = imprimé", "Frame1", {150, 2310, 1455, 195}));
    t.push_back(placed("Label2", Ctl::Label, "Blanc = neutre", "Frame1", {150, 2520, 1455, 195}));
    t.push_back(placed("Label13", Ctl::Label, "Marquage individual click dans la surface noire!", "Frame1",
                   {150, 2730, 1455, 435}));
    t.push_back(placed("cmdAlleFrei", Ctl::Button, "Toutes", "Frame1", {150, 3240, 705, 345}));
    t.push_back(placed("cmdNichtFrei", Ctl::Button, "Aucune", "Frame1", {900, 3240, 705, 345}));
    addShared(t, {1860, 60}, {1860, 1800}, {2655, 1965}, {4590, 60, 2745, 2340}, {4590, 3390});
    t.push_back(placed("Label3", Ctl::Label, "Nom du groupe de", "", {4590, 2460, 2745, 195}));
    t.push_back(placed("cboUebung", Ctl::DropList, "", "", {4590, 2700, 2745, 315}));
    return t;
}

records::ControlTable etikettenTable()
{
    records::ControlTable t;
    t.push_back(placed("fraAuswahl", Ctl::Frame, "Choix", "", {60, 60, 3615, 1800}));
    t.push_back(placed("Label1", Ctl::Label, "Type de tireur", "fraAuswahl", {120, 300, 1200, 195}));
    t.push_back(placed("cboTyp", Ctl::DropList, "", "fraAuswahl", {1380, 240, 2115, 315}));
    t.push_back(placed("chkLizenz", Ctl::Check, "Licencié", "fraAuswahl", {120, 630, 1500, 255}));
    t.push_back(placed("chkJung", Ctl::Check, "Jeune tireur", "fraAuswahl", {1680, 630, 1800, 255}));
    t.push_back(placed("Label2", Ctl::Label, "Section", "fraAuswahl", {120, 1020, 1200, 195}));
    t.push_back(placed("cboSektion", Ctl::DropList, "", "fraAuswahl", {1380, 960, 2115, 315}));
    t.push_back(placed("Label3", Ctl::Label, "Nom du groupe de", "fraAuswahl", {120, 1380, 1260, 195}));
    t.push_back(placed("cboUebung", Ctl::DropList, "", "fraAuswahl", {1380, 1320, 2115, 315}));
    // The sheet's description goes below the choice frame, which ends at 1860, and the options and
    // preview go to the right of it.
    addShared(t, {60, 1920}, {3750, 60}, {2160, 1965}, {5985, 60, 2490, 3540}, {5730, 3690});
    return t;
}

// Ground of a position that is not free.
const QColor kUsed(64, 64, 64);

} // namespace

// ---------------------------------------------------------------- shared

LabelDialog::LabelDialog(QWidget* parent, const records::ControlTable& table, QSizeF clientTwips, bool lizenzPreview)
    : QDialog(parent)
    , m_lizenzPreview(lizenzPreview)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Has to come before the lookups below, which find the controls by their names in the table.
    m_controls = records::buildControls(*this, table);
    setFixedSize(ui::twipsToPixels(clientTwips.width()), ui::twipsToPixels(clientTwips.height()));

    for (int i = 0; i < 8; ++i)
        chkDruck[size_t(i)] = control<QCheckBox>(QStringLiteral("chkDruck(%1)").arg(i));
    for (int i = 0; i < 8; ++i)
        chkDruck[size_t(i)]->setChecked(kLabelLinesAtStart[size_t(i)]);
    // The name is always printed.
    chkDruck[LabelName]->setEnabled(false);
    chkZwei = control<QCheckBox>(QStringLiteral("chkZwei"));
    txtVorschau = control<QPlainTextEdit>(QStringLiteral("txtVorschau"));
    txtVorschau->setPlainText(kLabelPreviewAtStart);
    txtVorschau->setEnabled(false);
    // The preview is disabled so that nobody types in it. The base colour is set for all states,
    // which keeps its ground white instead of the disabled grey.
    QPalette white = txtVorschau->palette();
    white.setColor(QPalette::Base, Qt::white);
    txtVorschau->setPalette(white);
    cboUebung = control<QComboBox>(QStringLiteral("cboUebung"));
    cmdSchrift = control<QPushButton>(QStringLiteral("cmdSchrift"));
    cmdCancel = control<QPushButton>(QStringLiteral("cmdCancel"));
    cmdDrucken = control<QPushButton>(QStringLiteral("cmdDrucken"));
    // Enter prints.
    cmdDrucken->setDefault(true);

    // The first entry stands for no exercise and carries the id 0. Without a connection it is the
    // only one.
    cboUebung->addItem(QStringLiteral("(Pas défini)"), 0);
    if (gConnection)
        for (const auto& [id, description] : groupExercises(*gConnection))
            cboUebung->addItem(description, id);
    cboUebung->setCurrentIndex(0);

    // Connected after the start values, so the preview keeps its sample until the first click.
    for (QCheckBox* c : chkDruck)
        connect(c, &QCheckBox::clicked, this, [this] { chkDruck_Click(); });
    connect(cmdSchrift, &QPushButton::clicked, this, [this] { cmdSchrift_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // The handler is looked up at the click, when the derived dialog is complete, so each dialog
    // runs its own printing.
    connect(cmdDrucken, &QPushButton::clicked, this, [this] { cmdDrucken_Click(); });
}

LabelRequest LabelDialog::request() const
{
    LabelRequest r;
    for (int i = 0; i < 8; ++i)
        r.lines[size_t(i)] = chkDruck[size_t(i)]->isChecked();
    r.twice = chkZwei->isChecked();
    // Index 0 is the entry for no exercise and -1 means no selection; both give 0, so no group
    // names are asked for.
    r.uebungId = cboUebung->currentIndex() > 0 ? cboUebung->currentData().toInt() : 0;
    r.font = m_font;
    return r;
}

void LabelDialog::chkDruck_Click()
{
    LabelLines lines{};
    for (int i = 0; i < 8; ++i)
        lines[size_t(i)] = chkDruck[size_t(i)]->isChecked();
    // The flag set by the derived dialog chooses only the word before the licence number.
    txtVorschau->setPlainText(m_lizenzPreview ? etikettenPreview(lines) : einzelEtikettePreview(lines));
}

void LabelDialog::cmdSchrift_Click()
{
    // The choice lasts as long as this dialog object and reaches the labels through request(). The
    // preview does not show it.
    chooseLabelFont(m_font);
}

void LabelDialog::cmdCancel_Click()
{
    reject();
}

// ---------------------------------------------------------------- single shooter

frmEinzelEtikette::frmEinzelEtikette(QWidget* parent)
    : LabelDialog(parent, einzelTable(), {7395, 3825}, false)
{
    setObjectName(QStringLiteral("frmEinzelEtikette"));
    setWindowTitle(QStringLiteral("Imprimer des etiquettes individuelles"));
    auto* frame = control<QGroupBox>(QStringLiteral("Frame1"));
    constexpr double lefts[3] = {150, 630, 1110};
    for (int i = 0; i < 24; ++i) {
        auto* l = new QLabel(QString::number(i + 1), frame);
        l->setObjectName(QStringLiteral("lblEtikette(%1)").arg(i));
        // Three across, then down: index 13 is column 1 and row 4, so it lies at 630 and 1260 and
        // shows the number 14. The fields are 15 larger than their spacing, so neighbours share a
        // border.
        l->setGeometry(ui::twipsToPixels(QRectF(lefts[i % 3], 300.0 + (i / 3) * 240, 495, 255)));
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
        // Without this a label does not paint its Window colour, and showPosition could not show
        // the state.
        l->setAutoFillBackground(true);
        // QLabel has no clicked signal, so the presses are caught in eventFilter.
        l->installEventFilter(this);
        lblEtikette[size_t(i)] = l;
    }
    cmdAlleFrei = control<QPushButton>(QStringLiteral("cmdAlleFrei"));
    cmdNichtFrei = control<QPushButton>(QStringLiteral("cmdNichtFrei"));
    connect(cmdAlleFrei, &QPushButton::clicked, this, [this] { cmdAlleFrei_Click(); });
    connect(cmdNichtFrei, &QPushButton::clicked, this, [this] { cmdNichtFrei_Click(); });
    // Starts with no position free, so the user must mark at least one before placeLabel finds
    // room. It comes after the loop because showPosition needs the labels to exist.
    cmdNichtFrei_Click();
}

void frmEinzelEtikette::showPosition(int index)
{
    QLabel* l = lblEtikette[size_t(index)];
    QPalette p = l->palette();
    // m_free holds the state and the colours only show it, so each change of m_free has to be
    // followed by this method.
    const bool free = m_free[size_t(index)];
    p.setColor(QPalette::Window, free ? palette().color(QPalette::Base) : kUsed);
    // The number stays readable on the dark ground.
    p.setColor(QPalette::WindowText, free ? palette().color(QPalette::Text) : QColor(Qt::white));
    l->setPalette(p);
}

void frmEinzelEtikette::lblEtikette_Click(int index)
{
    if (index < 0 || index >= 24)
        return;
    m_free[size_t(index)] = !m_free[size_t(index)];
    showPosition(index);
}

void frmEinzelEtikette::cmdAlleFrei_Click()
{
    m_free.fill(true);
    for (int i = 0; i < 24; ++i)
        showPosition(i);
}

void frmEinzelEtikette::cmdNichtFrei_Click()
{
    m_free.fill(false);
    for (int i = 0; i < 24; ++i)
        showPosition(i);
}

bool frmEinzelEtikette::eventFilter(QObject* watched, QEvent* event)
{
    // A press of any mouse button toggles the position and is consumed. The second press of a
    // double click arrives as another event type, so a double click toggles once.
    if (event->type() == QEvent::MouseButtonPress)
        for (int i = 0; i < 24; ++i)
            if (watched == lblEtikette[size_t(i)]) {
                lblEtikette_Click(i);
                return true;
            }
    return LabelDialog::eventFilter(watched, event);
}

void frmEinzelEtikette::cmdDrucken_Click()
{
    if (!gConnection)
        return;
    // The dialog stays open after printing, and m_printed holds the outcome of the latest attempt.
    // The shooter is whoever gUserID names at this moment.
    m_printed = printEinzelEtikette(*gConnection, request(), gUserID, m_free, this);
}

// ---------------------------------------------------------------- address labels

frmEtiketten::frmEtiketten(QWidget* parent)
    : LabelDialog(parent, etikettenTable(), {8535, 4125}, true)
{
    setObjectName(QStringLiteral("frmEtiketten"));
    setWindowTitle(QStringLiteral("Impression d'étiquettes"));
    cboTyp = control<QComboBox>(QStringLiteral("cboTyp"));
    for (const char* t : {"(Nicht definiert)", "Typ A", "Typ B", "Typ C", "Typ D", "Typ E", "Typ F", "Typ G",
                          "Cours 0", "Cours 1", "Cours 2", "Cours 3", "Cours 4"})
        cboTyp->addItem(QString::fromLatin1(t));
    cboTyp->setCurrentIndex(0);
    chkLizenz = control<QCheckBox>(QStringLiteral("chkLizenz"));
    chkJung = control<QCheckBox>(QStringLiteral("chkJung"));
    cboSektion = control<QComboBox>(QStringLiteral("cboSektion"));
    // Filled after the lookup, and with the raw pointer, which is null when there is no
    // connection.
    fillSectionChoice(gConnection.get(), *cboSektion);
}

ShooterFilter frmEtiketten::filter() const
{
    // Read anew for each print, so choices changed between two prints take effect.
    return shooterFilterOf(*cboSektion, *cboTyp, *chkJung, *chkLizenz);
}

void frmEtiketten::cmdDrucken_Click()
{
    if (!gConnection)
        return;
    // Unlike the single label, this print takes no free positions, and gUserID plays no part in
    // it: the filter alone selects the shooters.
    m_printed = printEtiketten(*gConnection, request(), filter(), this);
}

} // namespace printing
