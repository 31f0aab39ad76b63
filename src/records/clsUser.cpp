#include "records/clsUser.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/FieldShooting.h"
#include "forms/FormBuilder.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/ImageLists.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/OpenDatabase.h"
#include "mainwindow/StatusTexts.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/settings/Settings.h"
#include "platform/ui/UiServices.h"
#include "records/ShooterState.h"
#include "records/clsGewehr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::Failures;
using records::Field;
using records::FieldKind;
using records::RecordDef;
using records::RecordDialog;
using records::ServiceEditor;
using records::chosenData;
using records::clsRecordEditor;
using records::selectItem;

namespace {

const QString kUserTitle = QStringLiteral("Tireur");
const QString kGeb = QStringLiteral("txtField(2)");
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

QString formatted(const db::Value& date)
{
    const QDateTime dt = date.toDateTime();
    return date.isNullOrEmpty() || !dt.isValid() ? QString() : dt.date().toString(kDateFormat);
}

// The birth-date text as a date shows it, when it is one.
QString birthText(const QString& text)
{
    const std::optional<QDate> d = shooters::readBirthDate(text);
    return d ? d->toString(kDateFormat) : text;
}

const QString kPO = QStringLiteral("Ayant droit aux prestations Programme obligatoire");
const QString kTEC = QStringLiteral("Ayant droit aux prestations Tir en campagne");

} // namespace

const RecordDef& clsUser::recordDef()
{
    auto text = [](const char* control, const char* column) {
        return Field{QString::fromLatin1(control), QString::fromLatin1(column), FieldKind::Text};
    };
    auto tick = [](const char* control, const char* column) {
        return Field{QString::fromLatin1(control), QString::fromLatin1(column), FieldKind::Tick};
    };
    auto option = [](const char* control, const char* column, bool set = false) {
        return Field{QString::fromLatin1(control), QString::fromLatin1(column), FieldKind::Option,
                     set ? db::Value(true) : db::Value()};
    };
    // The birth date is compared as a date and read formatted: the class handles it itself.
    static const RecordDef def{
        QStringLiteral("schuetzen"), QStringLiteral("UserID"), kUserTitle, QStringLiteral("namen"), true,
        {
            text("txtField(0)", "namen"),
            text("txtField(1)", "vorname"),
            text("txtField(3)", "adresse"),
            text("txtField(4)", "ort"),
            text("txtField(5)", "lizenzNo"),
            option("optMann", "mann", true),
            option("optFrau", "frau"),
            tick("chkLizenz", "lizenz"),
            tick("chkclub", "club"),
            option("optaktiv", "aktiv"),
            option("optpassiv", "passiv"),
            tick("chkjung", "jung"),
            {QStringLiteral("cboOption"), QStringLiteral("typ"), FieldKind::Text, db::Value(QStringLiteral("Typ A"))},
            {QStringLiteral("cboGewehr"), QStringLiteral("gewehrID"), FieldKind::Choice},
            {QStringLiteral("cboSektion"), QStringLiteral("sektionID"), FieldKind::Choice},
            text("txtField(6)", "AHVA"),
            text("txtField(7)", "AHVB"),
            text("txtField(8)", "AHVC"),
            text("txtField(9)", "AHVD"),
            text("txtField(10)", "einteilung"),
            text("txtField(11)", "grade"),
            tick("chkpflichtig300m", "pflichtig300m"),
            tick("chkpflichtig25m", "pflichtig25m"),
            tick("chkbeitragop300m", "beitragop300m"),
            tick("chkbeitragop25m", "beitragop25m"),
            tick("chkbeitragop50m", "beitragop50m"),
            tick("chkbeitragfs300m", "beitragfs300m"),
            tick("chkbeitragfs25m", "beitragfs25m"),
            tick("chkbeitragfs50m", "beitragfs50m"),
            tick("chkSubOf", "subof"),
            tick("chkOffen", "offen"),
        },
        {},
        {},
        {text("txtField(2)", "geb")}};
    return def;
}

clsUser::clsUser()
    : ServiceEditor(recordDef())
{
}

shooters::ShooterValues clsUser::dialogValues() const
{
    return dialog().values();
}

frmUser& clsUser::dialog() const
{
    return static_cast<frmUser&>(const_cast<clsUser*>(this)->form());
}

db::Value clsUser::stored(const QString& name) const
{
    return isNewRecord() ? db::Value() : column(name);
}

QString clsUser::recordCaption() const
{
    return kUserTitle + QStringLiteral(" - [") + NullToText(column(QStringLiteral("namen"))) + QLatin1Char(' ')
        + NullToText(column(QStringLiteral("vorname"))) + QLatin1Char(']');
}

void clsUser::ClearFields()
{
    clsRecordEditor::ClearFields();
    frmUser& f = dialog();
    f.txtField[2]->clear();
    // A new shooter starts with the section and weapon of the last one saved.
    const QString weapon = settings::get(QString::fromLatin1(setting::LastGewehr));
    if (!weapon.isEmpty())
        chooseById(f.cboGewehr, weapon.toLongLong());
    const QString section = settings::get(QString::fromLatin1(setting::LastSektion));
    if (!section.isEmpty())
        chooseById(f.cboSektion, section.toLongLong());
}

void clsUser::ReadFields()
{
    frmUser& f = dialog();
    // A list without the stored entry keeps its choice.
    const qint64 weapon = f.cboGewehr->currentIndex();
    const qint64 section = f.cboSektion->currentIndex();
    clsRecordEditor::ReadFields();
    if (f.cboGewehr->currentIndex() < 0)
        f.cboGewehr->setCurrentIndex(int(weapon));
    if (f.cboSektion->currentIndex() < 0)
        f.cboSektion->setCurrentIndex(int(section));
    f.txtField[2]->setText(formatted(column(QStringLiteral("geb"))));
    if (column(QStringLiteral("ssv")).toBool()) {
        f.chkLizenz->setEnabled(false);
        f.txtField[5]->setEnabled(false);
    }
    if (column(QStringLiteral("b")).toBool()) {
        f.cmdA->setEnabled(true);
        ShowStammsektion();
    } else {
        f.cmdA->setEnabled(false);
        f.lblStammsektion->setText(f.cboSektion->currentText());
    }
}

void clsUser::ShowStammsektion()
{
    frmUser& f = dialog();
    const QString licence = f.txtField[5]->text();
    const int colon = shooters::colonPos(licence);
    if (colon == 0)
        return;
    const std::optional<db::Row> row = gConnection->queryOne(
        QStringLiteral("SELECT description FROM sektion WHERE verein = ? ORDER BY sektionID LIMIT 1"), {licence.mid(colon)});
    if (row)
        f.lblStammsektion->setText(NullToText((*row)[0]));
}

void clsUser::IsBlank()
{
    clsRecordEditor::IsBlank();
    if (!dialog().txtField[2]->text().isEmpty())
        m_isBlank = false;
}

void clsUser::CompareFields()
{
    m_sektionChanged = false;
    clsRecordEditor::CompareFields();
    const frmUser& f = dialog();
    if (birthText(f.txtField[2]->text()) != formatted(column(QStringLiteral("geb"))))
        m_isChanged = true;
    const db::Value section = column(QStringLiteral("sektionID"));
    if (chosenData(f.cboSektion) != (section.isNull() ? 0 : section.toInt()))
        m_sektionChanged = true;
}

shooters::SaveContext clsUser::context() const
{
    // Asked again for the save inside the editor's write transaction, so the year another station
    // may have moved just before is the one counted for.
    return {mainwindow::refreshShootingYear(), gDBTemplate, ui::Ui().now()};
}

void clsUser::Validate(Failures& failures)
{
    const shooters::ShooterSaveResult r = shooters::checkShooter(*gConnection, dialogValues(), context(), ownId());
    if (r.refusals.isEmpty())
        return;
    dialog().txtField[5]->setText(r.licence);
    if (!r.notice.isEmpty())
        ui::Ui().msgBox(r.notice, ui::Icon::Information);
    for (const QString& line : r.refusals)
        failures.add(line);
}

QStringList clsUser::serviceRules(const shooters::ShooterValues& values, qint64 ownId)
{
    return shooters::checkShooter(*gConnection, values, context(), ownId).refusals;
}

SaveResult clsUser::serviceSave(const shooters::ShooterValues& values, qint64 ownId)
{
    const shooters::ShooterSaveResult r = shooters::saveShooter(*gConnection, values, context(), ownId);
    m_licence = r.licence;
    return r;
}

std::unique_ptr<RecordDialog> clsUser::createForm()
{
    return std::make_unique<frmUser>(*this);
}

void clsUser::refreshAfterWrite(bool isNew, qint64 id)
{
    frmUser& f = dialog();
    f.txtField[5]->setText(m_licence);
    m_savedId = id;
    settings::set(QString::fromLatin1(setting::LastSektion), QString::number(chosenData(f.cboSektion)));
    settings::set(QString::fromLatin1(setting::LastGewehr), QString::number(chosenData(f.cboGewehr)));
    const std::optional<db::Row> row = gConnection->queryOne(
        QStringLiteral("SELECT schuetzen.*, sektion.description AS sektion FROM schuetzen LEFT JOIN sektion "
                       "ON sektion.sektionID = schuetzen.sektionID WHERE schuetzen.UserID = ?"),
        {id});
    if (!row)
        return;
    m_savedRow = *row;
    if (!gfrmmirel)
        return;
    // The item reads as the list's loader writes it ("Oui"/"Non" for the licence, as a reload shows).
    records::showSavedListItem(gfrmmirel->lstSchuetzen, isNew, mainwindow::rows::shooter(*gConnection, id), 6);
    MenuStateSchuetzen();
}

// ---- frmUser -----------------------------------------------------------------------------------

const ControlTable& frmUser::controlTable()
{
    const QString none;
    static const ControlTable table = {
        {QStringLiteral("txtField(0)"), Ctl::Text, QStringLiteral("Nom"), {}, 30},
        {QStringLiteral("txtField(1)"), Ctl::Text, QStringLiteral("Prénom"), {}, 30},
        {QStringLiteral("txtField(2)"), Ctl::Text, QStringLiteral("Date de naissance")},
        {QStringLiteral("txtField(3)"), Ctl::Text, QStringLiteral("Adresse"), {}, 30},
        {QStringLiteral("txtField(4)"), Ctl::Text, QStringLiteral("Localité"), {}, 30},
        {QStringLiteral("txtField(6)"), Ctl::Text, QStringLiteral("Numéro AVS"), {}, 3},
        {QStringLiteral("txtField(7)"), Ctl::Text, {}, {}, 4, {}, {}, true},
        {QStringLiteral("txtField(8)"), Ctl::Text, {}, {}, 4, {}, {}, true},
        {QStringLiteral("txtField(9)"), Ctl::Text, {}, {}, 3, {}, {}, true},
        {QStringLiteral("txtField(11)"), Ctl::Text, QStringLiteral("Grade"), {}, 10},
        {QStringLiteral("txtField(10)"), Ctl::Text, QStringLiteral("Incorporation"), {}, 40},
        {QStringLiteral("Frame1"), Ctl::Frame, QStringLiteral("Sexe ")},
        {QStringLiteral("optMann"), Ctl::Option, QStringLiteral("Masculin"), QStringLiteral("Frame1")},
        {QStringLiteral("optFrau"), Ctl::Option, QStringLiteral("Féminin"), QStringLiteral("Frame1"), 0, {}, {}, true},
        {QStringLiteral("fraLizenz"), Ctl::Frame, QStringLiteral("Octroi de license")},
        {QStringLiteral("chkLizenz"), Ctl::Check, QStringLiteral("Licencié"), QStringLiteral("fraLizenz")},
        {QStringLiteral("chkclub"), Ctl::Check, QStringLiteral("Membre de société"), QStringLiteral("fraLizenz")},
        {QStringLiteral("optaktiv"), Ctl::Option, QStringLiteral("Actif"), QStringLiteral("fraLizenz"), 0, {}, {}, true},
        {QStringLiteral("optpassiv"), Ctl::Option, QStringLiteral("Passif"), QStringLiteral("fraLizenz"), 0, {}, {}, true},
        {QStringLiteral("chkjung"), Ctl::Check, QStringLiteral("Jeune tireur"), QStringLiteral("fraLizenz")},
        {QStringLiteral("chkOffen"), Ctl::Check, QStringLiteral("assigné dans la catégorie ouverte"), QStringLiteral("fraLizenz")},
        {QStringLiteral("txtField(5)"), Ctl::Text, QStringLiteral("Numéro license"), QStringLiteral("fraLizenz")},
        {QStringLiteral("Frame2"), Ctl::Frame, QStringLiteral("Option")},
        {QStringLiteral("cboOption"), Ctl::DropList, {}, QStringLiteral("Frame2"), 0, {},
         {QStringLiteral("Typ A"), QStringLiteral("Typ B"), QStringLiteral("Typ C"), QStringLiteral("Typ D"),
          QStringLiteral("Typ E"), QStringLiteral("Typ F"), QStringLiteral("Typ G"), QStringLiteral("Cours 0"),
          QStringLiteral("Cours 1"), QStringLiteral("Cours 2"), QStringLiteral("Cours 3"), QStringLiteral("Cours 4")}},
        {QStringLiteral("Frame3"), Ctl::Frame, QStringLiteral("Astreint au tir 300m")},
        {QStringLiteral("chkpflichtig300m"), Ctl::Check, QStringLiteral("Astreint au tir"), QStringLiteral("Frame3")},
        {QStringLiteral("chkbeitragop300m"), Ctl::Check, QStringLiteral("PO"), QStringLiteral("Frame3"), 0, kPO, {}, true},
        {QStringLiteral("chkbeitragfs300m"), Ctl::Check, QStringLiteral("TEC"), QStringLiteral("Frame3"), 0, kTEC, {}, true},
        {QStringLiteral("Frame4"), Ctl::Frame, QStringLiteral("Astreint au tir 25m")},
        {QStringLiteral("chkpflichtig25m"), Ctl::Check, QStringLiteral("Astreint au tir"), QStringLiteral("Frame4")},
        {QStringLiteral("chkSubOf"), Ctl::Check, QStringLiteral("Of sub"), QStringLiteral("Frame4"), 0, {}, {}, true},
        {QStringLiteral("chkbeitragop25m"), Ctl::Check, QStringLiteral("PO"), QStringLiteral("Frame4"), 0, kPO, {}, true},
        {QStringLiteral("chkbeitragfs25m"), Ctl::Check, QStringLiteral("TEC"), QStringLiteral("Frame4"), 0, kTEC, {}, true},
        {QStringLiteral("Frame5"), Ctl::Frame, QStringLiteral("Astreint au tir 50m")},
        {QStringLiteral("chkbeitragop50m"), Ctl::Check, QStringLiteral("PO"), QStringLiteral("Frame5"), 0, kPO},
        {QStringLiteral("chkbeitragfs50m"), Ctl::Check, QStringLiteral("TEC"), QStringLiteral("Frame5"), 0, kTEC, {}, true},
        {QStringLiteral("cboSektion"), Ctl::DropList, QStringLiteral("Section")},
        {QStringLiteral("cmdSektion"), Ctl::Button, QStringLiteral("..."), {}, 0, QStringLiteral("Insérer section"), {}, true},
        {QStringLiteral("Label9"), Ctl::Label, QStringLiteral("Section mère")},
        {QStringLiteral("lblStammsektion"), Ctl::Label, {}, {}, 0, {}, {}, true},
        {QStringLiteral("cboGewehr"), Ctl::DropList, QStringLiteral("Arme Standard")},
        {QStringLiteral("cmdWaffe"), Ctl::Button, QStringLiteral("..."), {}, 0, QStringLiteral("Insérer arme"), {}, true},
        {QStringLiteral("cmdA"), Ctl::Button, QStringLiteral("Pour section &mère")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
    };
    Q_UNUSED(none);
    return table;
}

frmUser::frmUser(clsUser& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmUser"));
    setWindowTitle(kUserTitle);
    for (int i = 0; i < 12; ++i)
        txtField[i] = get<QLineEdit>(QStringLiteral("txtField(%1)").arg(i));
    optMann = get<QRadioButton>(QStringLiteral("optMann"));
    optFrau = get<QRadioButton>(QStringLiteral("optFrau"));
    chkLizenz = get<QCheckBox>(QStringLiteral("chkLizenz"));
    chkclub = get<QCheckBox>(QStringLiteral("chkclub"));
    optaktiv = get<QRadioButton>(QStringLiteral("optaktiv"));
    optpassiv = get<QRadioButton>(QStringLiteral("optpassiv"));
    chkjung = get<QCheckBox>(QStringLiteral("chkjung"));
    chkOffen = get<QCheckBox>(QStringLiteral("chkOffen"));
    cboOption = get<QComboBox>(QStringLiteral("cboOption"));
    chkpflichtig300m = get<QCheckBox>(QStringLiteral("chkpflichtig300m"));
    chkbeitragop300m = get<QCheckBox>(QStringLiteral("chkbeitragop300m"));
    chkbeitragfs300m = get<QCheckBox>(QStringLiteral("chkbeitragfs300m"));
    chkpflichtig25m = get<QCheckBox>(QStringLiteral("chkpflichtig25m"));
    chkSubOf = get<QCheckBox>(QStringLiteral("chkSubOf"));
    chkbeitragop25m = get<QCheckBox>(QStringLiteral("chkbeitragop25m"));
    chkbeitragfs25m = get<QCheckBox>(QStringLiteral("chkbeitragfs25m"));
    chkbeitragop50m = get<QCheckBox>(QStringLiteral("chkbeitragop50m"));
    chkbeitragfs50m = get<QCheckBox>(QStringLiteral("chkbeitragfs50m"));
    cboSektion = get<QComboBox>(QStringLiteral("cboSektion"));
    cmdSektion = get<QPushButton>(QStringLiteral("cmdSektion"));
    lblStammsektion = get<QLabel>(QStringLiteral("lblStammsektion"));
    cboGewehr = get<QComboBox>(QStringLiteral("cboGewehr"));
    cmdWaffe = get<QPushButton>(QStringLiteral("cmdWaffe"));
    cmdA = get<QPushButton>(QStringLiteral("cmdA"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));

    // The licence is shown, never typed.
    txtField[5]->setReadOnly(true);
    txtField[5]->setEnabled(false);
    txtField[5]->setFrame(false);
    optaktiv->setEnabled(false);
    optpassiv->setEnabled(false);
    cmdA->setEnabled(false);
    txtField[2]->installEventFilter(this);

    // "&Exit" remembers the home section before it closes: its own handler in place of the base's.
    cmdUebernehmen->disconnect();
    connect(cmdUebernehmen, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdUebernehmen_Click(); }));
    connect(chkclub, &QCheckBox::toggled, this, mainwindow::guarded([this] { chkclub_Click(); }));
    connect(cmdA, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdA_Click(); }));
    connect(cmdWaffe, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdWaffe_Click(); }));
    connect(cmdSektion, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdSektion_Click(); }));
}

shooters::ShooterValues frmUser::values() const
{
    shooters::ShooterValues v;
    v.namen = txtField[0]->text();
    v.vorname = txtField[1]->text();
    v.geb = txtField[2]->text();
    v.adresse = txtField[3]->text();
    v.ort = txtField[4]->text();
    v.lizenzNo = txtField[5]->text();
    v.mann = optMann->isChecked();
    v.frau = optFrau->isChecked();
    v.lizenz = chkLizenz->isChecked();
    v.club = chkclub->isChecked();
    v.aktiv = optaktiv->isChecked();
    v.passiv = optpassiv->isChecked();
    v.jung = chkjung->isChecked();
    v.offen = chkOffen->isChecked();
    v.typ = cboOption->currentText();
    v.sektionID = chosenData(cboSektion);
    v.gewehrID = chosenData(cboGewehr);
    v.ahvA = txtField[6]->text();
    v.ahvB = txtField[7]->text();
    v.ahvC = txtField[8]->text();
    v.ahvD = txtField[9]->text();
    v.einteilung = txtField[10]->text();
    v.grade = txtField[11]->text();
    v.pflichtig300m = chkpflichtig300m->isChecked();
    v.pflichtig25m = chkpflichtig25m->isChecked();
    v.beitragop300m = chkbeitragop300m->isChecked();
    v.beitragop25m = chkbeitragop25m->isChecked();
    v.beitragop50m = chkbeitragop50m->isChecked();
    v.beitragfs300m = chkbeitragfs300m->isChecked();
    v.beitragfs25m = chkbeitragfs25m->isChecked();
    v.beitragfs50m = chkbeitragfs50m->isChecked();
    v.subof = chkSubOf->isChecked();
    v.homeTakenOver = gStammsektionUebernommen;
    return v;
}

void frmUser::fillGewehr()
{
    cboGewehr->clear();
    for (const db::Row& r : gConnection->query(
             QStringLiteral("SELECT gewehrID, description FROM gewehr ORDER BY description COLLATE VANTREL_SORT, gewehrID")))
        cboGewehr->addItem(NullToText(r[1]), QVariant(qlonglong(r[0].toInt())));
    cboGewehr->setCurrentIndex(-1);
}

void frmUser::fillSektion()
{
    cboSektion->clear();
    for (const db::Row& r : gConnection->query(
             QStringLiteral("SELECT sektionID, description FROM sektion ORDER BY description COLLATE VANTREL_SORT, sektionID")))
        cboSektion->addItem(NullToText(r[1]), QVariant(qlonglong(r[0].toInt())));
    cboSektion->setCurrentIndex(-1);
}

void frmUser::Form_Load()
{
    gStammsektionUebernommen = false;
    RecordDialog::Form_Load();
    fillGewehr();
    fillSektion();
    cmdWaffe->setEnabled(gDBKennwort.isEmpty());
    cmdSektion->setEnabled(gNewSectionDialog != nullptr);
    chkOffen->setEnabled(!fieldshooting::isKind(gDBTemplate));
    if (!m_record.isNewRecord()) {
        // A member of a group in a field bound to an age category keeps his birth date, and with it
        // his category.
        const bool ageBound = gConnection
                                  ->queryOne(QStringLiteral(
                                                 "SELECT feld.alterid FROM (feld INNER JOIN gruppen ON feld.feldID = gruppen.feldid) "
                                                 "INNER JOIN gruppendefinition ON gruppen.gruppenid = gruppendefinition.gruppenid "
                                                 "WHERE feld.alterid <> 0 AND gruppendefinition.userid = ? LIMIT 1"),
                                             {m_record.myRecordset()->key()})
                                  .has_value();
        if (ageBound)
            txtField[2]->setEnabled(false);
    }
}

bool frmUser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtField[2] && event->type() == QEvent::FocusOut)
        mainwindow::runChoice([this] { txtField2_LostFocus(); });
    return RecordDialog::eventFilter(watched, event);
}

void frmUser::chkclub_Click()
{
    const bool ticked = chkclub->isChecked();
    optaktiv->setEnabled(ticked);
    optpassiv->setEnabled(ticked);
    if (!ticked) {
        for (QRadioButton* o : {optaktiv, optpassiv}) {
            o->setAutoExclusive(false);
            o->setChecked(false);
            o->setAutoExclusive(true);
        }
    }
}

void frmUser::txtField2_LostFocus()
{
    txtField[2]->setText(shooters::completeBirthDate(txtField[2]->text()));
}

void frmUser::cmdUebernehmen_Click()
{
    auto& record = static_cast<clsUser&>(m_record);
    if (!record.isNewRecord() && !gStammsektionUebernommen) {
        const db::Value storedSection = record.stored(QStringLiteral("sektionID"));
        const qint64 storedId = storedSection.isNull() ? 0 : storedSection.toInt();
        std::optional<QString> oldClub;
        try {
            if (const auto row = gConnection->queryOne(QStringLiteral("SELECT verein FROM sektion WHERE sektionID = ?"),
                                                       {storedId}))
                oldClub = NullToText((*row)[0]);
        } catch (const db::DbError& e) {
            ui::Ui().msgBox(e.message(), ui::Icon::Information);
            return;
        }
        txtField[5]->setText(shooters::rememberHomeSection(
            txtField[5]->text(), NullToText(record.stored(QStringLiteral("lizenzNo"))),
            record.stored(QStringLiteral("ssv")).toBool(), storedId, chosenData(cboSektion), gStammsektionUebernommen, oldClub));
    }
    cmdExit_Click();
}

void frmUser::cmdA_Click()
{
    const QString licence = txtField[5]->text();
    const int colon = shooters::colonPos(licence);
    std::optional<db::Row> row;
    if (colon > 0) {
        row = gConnection->queryOne(QStringLiteral("SELECT sektionID FROM sektion WHERE verein = ? ORDER BY sektionID LIMIT 1"),
                                    {licence.mid(colon)});
    }
    if (!row) {
        ui::Ui().msgBox(QStringLiteral("Section pas trouvée. Récupération impossible!"), ui::Icon::Information);
        return;
    }
    const int index = cboSektion->findData(QVariant(qlonglong((*row)[0].toInt())));
    if (index >= 0)
        cboSektion->setCurrentIndex(index);
    gStammsektionUebernommen = true;
    txtField[5]->setText(licence.left(colon - 1));
    cmdExit_Click();
}

void frmUser::cmdWaffe_Click()
{
    const qint64 before = cboGewehr->currentIndex() < 0 ? -1 : chosenData(cboGewehr);
    const qint64 saved = addWeaponInteractively();
    try {
        fillGewehr();
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Information);
    }
    cboGewehr->setFocus();
    chooseById(cboGewehr, saved > 0 ? saved : before);
}

void frmUser::cmdSektion_Click()
{
    if (!gNewSectionDialog)
        return;
    const qint64 before = cboSektion->currentIndex() < 0 ? -1 : chosenData(cboSektion);
    const qint64 saved = gNewSectionDialog->newSection();
    try {
        fillSektion();
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Information);
    }
    cboSektion->setFocus();
    chooseById(cboSektion, saved > 0 ? saved : before);
}

bool frmUser::saveOnClose()
{
    auto& record = static_cast<clsUser&>(m_record);
    record.Update();
    if (!record.myRecordSaved())
        return false;
    ShowStatusSchuetze();
    return true;
}
