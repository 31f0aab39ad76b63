/*
 * Edits how one evaluation of a competition is settled: its profile, stake type, prize table,
 * percentages and the evaluation that receives the rest. One tick, chkAuszahlung, switches between
 * two accounting modes and drives both the values and the enabled state of two frames. Form_Load
 * fills the lists before the base class loads the record, ClearFields and ReadFields then bring
 * the frames in line with the tick. Validate first checks the single fields, then whether the
 * prize table suits the mode and the report type. WriteFields adds the competition from the tree,
 * and the tree node is updated after the write.
 */
#include "payments/clsWettAusw.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/Numbers.h"
#include "evaluation/competition/Payout.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "payments/PaymentTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::Failures;
using records::FieldKind;
using records::RecordDef;
using records::RecordDialog;
using records::addSelectedNode;
using records::clsRecordEditor;
using records::longValue;
using mainwindow::keys::SWet;
using mainwindow::keys::Wett;

namespace {

const QString kNotDefined = QStringLiteral("(Pas défini)");

// A section ranking (report type 3) prints no rank limit.
constexpr int kSectionRanking = 3;

// Tells "nothing chosen" apart from the id 0, which is a real entry in the list of receivers.
qint64 chosenOrMinusOne(const QComboBox* list)
{
    return list->currentIndex() < 0 ? -1 : list->currentData().toLongLong();
}

// Empty means that the profile is gone or has no report type. Validate turns this into -1, which
// equals no report type it tests for; cboAuswertung_Click leaves the rank limit enabled.
std::optional<int> wettReportOf(db::Connection& conn, qint64 auswID)
{
    const auto row = conn.queryOne(QStringLiteral("SELECT report FROM auswertung WHERE auswID = ?"), {auswID});
    if (!row || row->at(0).isNullOrEmpty())
        return std::nullopt;
    return int(row->at(0).toInt());
}

} // namespace

// The values 100, 75 and 0 given for the percentages belong to the ticked mode and equal those
// chkAuszahlung_Click writes when the box is ticked; a change to one set needs the same change in
// the other.
const RecordDef& clsWettAusw::recordDef()
{
    // The box of the accounting mode comes before the values it sets, so that reading a record
    // puts the stored values over the ones the box writes.
    static const RecordDef def{
        QStringLiteral("subwettkampf"), QStringLiteral("subwettID"), QStringLiteral("Evaluation de concours"), QString(), false,
        {
            {QStringLiteral("cboAuswertung"), QStringLiteral("auswID"), FieldKind::Choice},
            {QStringLiteral("cboVerteil"), QStringLiteral("bargabenid"), FieldKind::Choice},
            {QStringLiteral("chkAddition"), QStringLiteral("zaehlen"), FieldKind::Tick},
            {QStringLiteral("cboDoppel"), QStringLiteral("doppelID"), FieldKind::Choice},
            {QStringLiteral("chkMunition"), QStringLiteral("munition"), FieldKind::Tick},
            {QStringLiteral("txtSponsor"), QStringLiteral("sponsor"), FieldKind::Amount},
            {QStringLiteral("chkAuszahlung"), QStringLiteral("anwendf"), FieldKind::Tick, db::Value(true)},
            {QStringLiteral("txtFaktorAnw"), QStringLiteral("proanw"), FieldKind::Number, db::Value(qint64(100))},
            {QStringLiteral("txtMinRang"), QStringLiteral("prorang"), FieldKind::Number, db::Value(qint64(75))},
            {QStringLiteral("txtAuszMin"), QStringLiteral("prodoppel"), FieldKind::Number, db::Value(qint64(0))},
            {QStringLiteral("cboUeberweis"), QStringLiteral("wettlink"), FieldKind::Choice},
            {QStringLiteral("chkAbrdru"), QStringLiteral("abrplot"), FieldKind::Tick, db::Value(true)},
            {QStringLiteral("txtReihe"), QStringLiteral("reihe"), FieldKind::Number},
            {QStringLiteral("chkplotten"), QStringLiteral("plotten"), FieldKind::Tick, db::Value(true)},
            {QStringLiteral("txtRangliste"), QStringLiteral("rangliste"), FieldKind::Whole, db::Value(qint64(99999))},
        },
        QStringLiteral("treZahlung"), SWet};
    return def;
}

clsWettAusw::clsWettAusw()
    : clsRecordEditor(recordDef())
{
}

void clsWettAusw::ClearFields()
{
    clsRecordEditor::ClearFields();
    // The toggled signal comes only when the tick really changes. If the box already has the
    // wanted state, nothing else would adjust the frames, so they are brought in line here.
    // followAuszahlung changes no values and leaves the cleared fields as they are.
    static_cast<frmSubWettkampf&>(form()).followAuszahlung();
}

void clsWettAusw::ReadFields()
{
    clsRecordEditor::ReadFields();
    // As in ClearFields, the frames must follow even if the stored tick equals the one shown.
    // chkAuszahlung_Click would be wrong here: it would replace the percentages just read, such as
    // a stored 80, with its fixed 100.
    static_cast<frmSubWettkampf&>(form()).followAuszahlung();
}

void clsWettAusw::WriteFields()
{
    // This has to run first: it writes wettlink, which is then tested for null below. With no
    // competition in the tree, the contextId of 0 leaves wettkampfid untouched.
    clsRecordEditor::WriteFields();
    // The competition of the node the evaluation is edited under.
    if (const qint64 competition = payments::contextId(Wett))
        myRecordset()->setField(u"wettkampfid", db::Value(competition));
    // No receiver of the rest is 0, as the settlement reads it.
    if (myRecordset()->field(u"wettlink").isNull())
        myRecordset()->setField(u"wettlink", db::Value(qint64(0)));
}

void clsWettAusw::Validate(Failures& failures)
{
    const frmSubWettkampf& f = static_cast<frmSubWettkampf&>(form());
    // The three ids are fetched once, with -1 for a missing choice, so that the checks further
    // down can test them without looking at the lists again.
    const qint64 auswID = chosenOrMinusOne(f.cboAuswertung);
    const qint64 doppelID = chosenOrMinusOne(f.cboDoppel);
    const qint64 bargabenID = chosenOrMinusOne(f.cboVerteil);
    if (auswID < 0)
        failures.add(S("Profil d'évaluation pas saisi!"));
    if (doppelID < 0)
        failures.add(S("Double enjeu pas saisi!"));
    if (!IsNumeric(f.txtSponsor->text()))
        failures.add(S("Contribution de sponsors doit être numérique!"));
    else if (isNegativeAmount(f.txtSponsor->text()))
        failures.add(S("Contribution de sponsors ne doit pas être négative!"));
    // The percentages are checked in both modes, even while their frame is locked. The values set
    // by chkAuszahlung_Click, such as 0, 0 and 65 without the factor, lie within 0 to 100 and
    // pass.
    if (!IsNumeric(f.txtFaktorAnw->text()))
        failures.add(S("Pourcentage du facteur d'utilisation doit être numérique!"));
    else if (payments::isOutsidePercent(f.txtFaktorAnw->text()))
        failures.add(S("Pourcentage du facteur d'utilisation doit être entre 0 et 100!"));
    if (!IsNumeric(f.txtMinRang->text()))
        failures.add(S("Pourcentage des classés doit être nimérique!"));
    else if (payments::isOutsidePercent(f.txtMinRang->text()))
        failures.add(S("Pourcentage des classés doit être entre 0 et 100!"));
    if (!IsNumeric(f.txtAuszMin->text()))
        failures.add(S("Pourcentage des doubles paiements doit être numérique!"));
    else if (payments::isOutsidePercent(f.txtAuszMin->text()))
        failures.add(S("Pourcentage des doubles paiements doit être entre 0 et 100!"));
    // The entry "(Pas défini)" counts as a choice, so an evaluation without a receiver passes. The
    // message appears when the list stands on no entry at all.
    if (f.cboUeberweis->currentIndex() < 0)
        failures.add(S("Verser le montant restant pas saisi!"));
    if (bargabenID < 0)
        failures.add(S("Tableau de répartition pas rattaché!"));
    if (!IsNumeric(f.txtReihe->text()))
        failures.add(S("Ordre de classement pas saisi!"));
    // The rank limit goes into a whole-number column.
    if (!longValue(f.txtRangliste->text()))
        failures.add(S("L'impression du classement doit être numérique!"));
    // The report type; -1 without one.
    const int report = auswID < 0 ? -1 : wettReportOf(*gConnection, auswID).value_or(-1);
    // Stake amounts per age category count shooters: only the rankings of single shooters.
    if (auswID >= 0 && doppelID >= 0
        && gConnection->queryOne(QStringLiteral("SELECT doppelid FROM doppelgeld WHERE doppelid = ?"), {doppelID})
        && report != 1 && report != 2)
        failures.add(S("Cette évaluation ne peut utiliser que le tableau d'argent double d'argent double double!"));
    // The prize table is looked up only after the single fields are in order, so bargabenID is a
    // chosen id from here on and the user is not told about a mismatch based on incomplete input.
    if (failures.any())
        return;
    const auto table = gConnection->queryOne(
        QStringLiteral("SELECT katweise, punktweise, akatid, akarte FROM bargaben WHERE bargabenID = ?"), {bargabenID});
    if (!table) {
        // Another station deleted it since the list was filled.
        failures.add(S("Tableau de répartition pas rattaché!"));
        return;
    }
    using namespace evaluation::competition;
    // The flags are passed by position and must keep the order of the columns in the query:
    // katweise, punktweise, akatid, akarte.
    const PrizeTableFlags flags{table->at(0).toBool(), table->at(1).toBool(), table->at(2).toBool(), table->at(3).toBool()};
    // The rule itself lies in tableFit, which gets the flags, the accounting mode and the report
    // type. Here its result is only turned into a message: one refuses a table by points while the
    // factor is ticked, the other asks for a table by points while it is not.
    switch (tableFit(flags, f.chkAuszahlung->isChecked(), report)) {
    case TableFit::PointsWithFactor:
        failures.add(S("Tableau de répartition par point pas permis dans ce mode de décompte!"));
        break;
    case TableFit::RanksWithoutFactor:
        failures.add(S("Le tableau de répartition doit être établi par points dans ce mode de décompte!"));
        break;
    case TableFit::Fits:
    case TableFit::ReportType: // told by the competition run, which names the profile
        break;
    }
}

std::unique_ptr<RecordDialog> clsWettAusw::createForm()
{
    // The caller takes ownership of the dialog. The casts of form() to frmSubWettkampf in this
    // class depend on this type, and so do the calls to followAuszahlung.
    return std::make_unique<frmSubWettkampf>(*this);
}

QString clsWettAusw::recordCaption() const
{
    // The profile's name is taken from the list as it stands in the dialog, so the caption shows
    // the current choice even before it is saved.
    const auto& f = static_cast<frmSubWettkampf&>(const_cast<clsWettAusw*>(this)->form());
    return def().title + QStringLiteral(" - [") + f.cboAuswertung->currentText() + QLatin1Char(']');
}

void clsWettAusw::refreshAfterWrite(bool isNew, qint64 id)
{
    if (QTreeWidget* tree = payments::paymentTree()) {
        const QString text = static_cast<frmSubWettkampf&>(form()).cboAuswertung->currentText();
        if (isNew) {
            // A new evaluation goes below the competition that is current in the tree, the same
            // one WriteFields stored. If there is no such node, the record stays saved and no node
            // is added.
            if (QTreeWidgetItem* competition = payments::contextNode(Wett))
                addSelectedNode(tree, competition, SWet, id, text, 5);
        } else if (QTreeWidgetItem* node = mainwindow::findNode(tree, mainwindow::nodeKey(SWet, id))) {
            node->setText(0, text);
        }
    }
    // Runs without a payments tree as well, since the commands depend on more than the new node's
    // text.
    MenuStateZahlung();
}

void clsWettAusw::refreshWithoutWrite()
{
    MenuStateZahlung();
}

// ---- frmSubWettkampf ---------------------------------------------------------------------------

const ControlTable& frmSubWettkampf::controlTable()
{
    const QString evaluation = QStringLiteral("fraAuswertung");
    const QString stake = QStringLiteral("fraDoppel");
    const QString factor = QStringLiteral("fraFaktor");
    const QString limit = QStringLiteral("fraLimite");
    const QString print = QStringLiteral("fraDrucken");
    // The frame a control names as its parent matters for behaviour, not just for layout:
    // followAuszahlung enables the direct children of fraFaktor one by one and fraLimite as a
    // whole. A control moved into either frame will follow the accounting mode.
    static const ControlTable table = {
        {evaluation, Ctl::Frame, S("Évaluation")},
        {QStringLiteral("cboAuswertung"), Ctl::DropList, S("Profil d'évaluation"), evaluation},
        {QStringLiteral("cboVerteil"), Ctl::DropList, QStringLiteral("Tableau de distribution"), evaluation},
        {QStringLiteral("chkAddition"), Ctl::Check, S("Évaluation pour la détermination du nombre distinctions utiliser"),
         evaluation},
        {stake, Ctl::Frame, QStringLiteral("Double paiement")},
        {QStringLiteral("cboDoppel"), Ctl::DropList, QStringLiteral("Double paiement"), stake},
        {QStringLiteral("chkMunition"), Ctl::Check, S("Munition à déduire"), stake},
        {QStringLiteral("txtSponsor"), Ctl::Text, QStringLiteral("Contribution de sponsors"), stake},
        {factor, Ctl::Frame, QStringLiteral("Facteur d'utilisation")},
        {QStringLiteral("chkAuszahlung"), Ctl::Check, QStringLiteral("Facteur d'utilisation"), factor},
        {QStringLiteral("txtFaktorAnw"), Ctl::Text, {}, factor},
        {QStringLiteral("lblProzent"), Ctl::Label, QStringLiteral("%"), factor, 0, {}, {}, true},
        {QStringLiteral("txtMinRang"), Ctl::Text, QStringLiteral("min."), factor},
        {QStringLiteral("lblKlassen"), Ctl::Label, QStringLiteral("% des classes"), factor, 0, {}, {}, true},
        {limit, Ctl::Frame, QStringLiteral("Limite double paiement")},
        {QStringLiteral("txtAuszMin"), Ctl::Text, QStringLiteral("Paiement de min. "), limit},
        {QStringLiteral("lblDoppel"), Ctl::Label, QStringLiteral("% double paiement"), limit, 0, {}, {}, true},
        {QStringLiteral("cboUeberweis"), Ctl::DropList, QStringLiteral("Montant restant à verser sur concours"), limit},
        {print, Ctl::Frame, QStringLiteral("Imprimer")},
        {QStringLiteral("chkAbrdru"), Ctl::Check, S("Imprimer récapitulation du décompte"), print},
        {QStringLiteral("txtReihe"), Ctl::Text, QStringLiteral("Chiffre pour l'ordre d'évaluation"), print},
        {QStringLiteral("chkplotten"), Ctl::Check, QStringLiteral("jusqu'au"), print},
        {QStringLiteral("txtRangliste"), Ctl::Text, {}, print, 0, {}, {}, true},
        {QStringLiteral("lblRang"), Ctl::Label, S("ème rang"), print, 0, {}, {}, true},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
    };
    return table;
}

frmSubWettkampf::frmSubWettkampf(clsWettAusw& record)
    : RecordDialog(record, controlTable())
    , m_evaluation(record)
{
    setObjectName(QStringLiteral("frmSubWettkampf"));
    setWindowTitle(QStringLiteral("Evaluation de concours"));
    cboAuswertung = get<QComboBox>(QStringLiteral("cboAuswertung"));
    cboVerteil = get<QComboBox>(QStringLiteral("cboVerteil"));
    chkAddition = get<QCheckBox>(QStringLiteral("chkAddition"));
    cboDoppel = get<QComboBox>(QStringLiteral("cboDoppel"));
    chkMunition = get<QCheckBox>(QStringLiteral("chkMunition"));
    txtSponsor = get<QLineEdit>(QStringLiteral("txtSponsor"));
    fraFaktor = get<QGroupBox>(QStringLiteral("fraFaktor"));
    chkAuszahlung = get<QCheckBox>(QStringLiteral("chkAuszahlung"));
    txtFaktorAnw = get<QLineEdit>(QStringLiteral("txtFaktorAnw"));
    txtMinRang = get<QLineEdit>(QStringLiteral("txtMinRang"));
    fraLimite = get<QGroupBox>(QStringLiteral("fraLimite"));
    txtAuszMin = get<QLineEdit>(QStringLiteral("txtAuszMin"));
    cboUeberweis = get<QComboBox>(QStringLiteral("cboUeberweis"));
    chkAbrdru = get<QCheckBox>(QStringLiteral("chkAbrdru"));
    txtReihe = get<QLineEdit>(QStringLiteral("txtReihe"));
    chkplotten = get<QCheckBox>(QStringLiteral("chkplotten"));
    txtRangliste = get<QLineEdit>(QStringLiteral("txtRangliste"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
    // Until a record is shown, the factor frame is off.
    for (QWidget* w : fraFaktor->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != chkAuszahlung)
            w->setEnabled(false);
    // Both signals also come when code changes the control, not just the user. Filling the profile
    // list in Form_Load or loading a record therefore runs these handlers too, and they must cope
    // with an empty choice.
    connect(cboAuswertung, &QComboBox::currentIndexChanged, this, [this] { cboAuswertung_Click(); });
    connect(chkAuszahlung, &QCheckBox::toggled, this, [this] { chkAuszahlung_Click(); });
}

void frmSubWettkampf::Form_Load()
{
    // The lists are rebuilt at every load, so that profiles, stake types and prize tables added
    // since the last one are offered.
    const bool isNew = m_evaluation.isNewRecord();
    const qint64 competition = payments::contextId(Wett);
    cboAuswertung->clear();
    for (const db::Row& r : gConnection->query(
             QStringLiteral("SELECT auswID, description FROM auswertung ORDER BY description COLLATE VANTREL_SORT, auswID")))
        cboAuswertung->addItem(r.at(1).toString(), QVariant(qlonglong(r.at(0).toInt())));
    cboAuswertung->setCurrentIndex(-1);
    cboDoppel->clear();
    // The price is part of the entry because several stake types may share a name; the order by
    // name, price and id keeps such entries in a fixed sequence.
    for (const db::Row& r : gConnection->query(
             QStringLiteral("SELECT doppelID, typ, preis FROM doppel ORDER BY typ COLLATE VANTREL_SORT, preis, doppelID")))
        cboDoppel->addItem(r.at(1).toString() + QLatin1Char(' ') + payments::amountText(r.at(2)),
                           QVariant(qlonglong(r.at(0).toInt())));
    cboDoppel->setCurrentIndex(-1);
    // The other evaluations of the competition: an evaluation never receives its own rest.
    cboUeberweis->clear();
    // This entry has the id 0, the same value WriteFields stores when wettlink is null. It must
    // stay first, as chkAuszahlung_Click and the line after the loop select it by its position 0.
    cboUeberweis->addItem(kNotDefined, QVariant(qlonglong(0)));
    // A new evaluation has no key yet; with -1 the query leaves out none of the competition's
    // stored evaluations.
    const qint64 own = isNew ? -1 : m_evaluation.myRecordset()->key();
    // The inner join leaves out evaluations whose profile no longer exists, as they would have no
    // name to show. A competition of 0 from the tree is bound like any other id.
    for (const db::Row& r : gConnection->query(
             QStringLiteral("SELECT subwettkampf.subwettID, auswertung.description FROM subwettkampf INNER JOIN auswertung "
                            "ON subwettkampf.auswID = auswertung.auswID WHERE subwettkampf.wettkampfid = ? AND "
                            "subwettkampf.subwettID <> ? ORDER BY subwettkampf.subwettID"),
             {competition, own}))
        cboUeberweis->addItem(r.at(1).toString(), QVariant(qlonglong(r.at(0).toInt())));
    cboUeberweis->setCurrentIndex(0);
    cboVerteil->clear();
    for (const db::Row& r : gConnection->query(QStringLiteral(
             "SELECT bargabenID, description FROM bargaben ORDER BY description COLLATE VANTREL_SORT, bargabenID")))
        cboVerteil->addItem(r.at(1).toString(), QVariant(qlonglong(r.at(0).toInt())));
    // Like the profile and the stake type, the prize table starts without a choice, so that
    // Validate can tell when the user has not picked one.
    cboVerteil->setCurrentIndex(-1);
    // Comes last because a stored id can be selected only in a list that already contains it.
    RecordDialog::Form_Load();
}

void frmSubWettkampf::cboAuswertung_Click()
{
    const qint64 auswID = chosenOrMinusOne(cboAuswertung);
    const std::optional<int> report = auswID < 0 ? std::nullopt : wettReportOf(*gConnection, auswID);
    // An empty report type differs from kSectionRanking and leaves the field enabled. Locking it
    // keeps its text, so Validate still checks the number in a section ranking.
    txtRangliste->setEnabled(report != kSectionRanking);
}

// Puts the values of the chosen mode into the fields: 100, 75 and 0 with the factor, 0, 0 and 65
// without it. What was typed before is lost, and the receiver of the rest goes back to "(Pas
// défini)". Ticking the box off and on again thus gives the preset values, not the earlier ones.
void frmSubWettkampf::chkAuszahlung_Click()
{
    const bool factor = chkAuszahlung->isChecked();
    txtFaktorAnw->setText(factor ? QStringLiteral("100") : QStringLiteral("0"));
    txtMinRang->setText(factor ? QStringLiteral("75") : QStringLiteral("0"));
    txtAuszMin->setText(factor ? QStringLiteral("0") : QStringLiteral("65"));
    cboUeberweis->setCurrentIndex(0);
    followAuszahlung();
}

// Sets the enabled state and nothing else, so it can be called after a record is read without
// harming its values. With the factor ticked the limit frame is locked; without it the factor
// fields are. The tick is left out of the loop so that the user can change the mode back.
void frmSubWettkampf::followAuszahlung()
{
    const bool factor = chkAuszahlung->isChecked();
    for (QWidget* w : fraFaktor->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != chkAuszahlung)
            w->setEnabled(factor);
    fraLimite->setEnabled(!factor);
}

// A frame counts as enabled when it and its direct children are. The test of the children is
// needed because followAuszahlung locks the fields of fraFaktor while the frame itself stays
// enabled. The widget given as except is skipped, as the tick would be there; a null pointer skips
// none. A frame without children gives the state of the frame alone.
bool frmSubWettkampf::frameEnabled(const QGroupBox* frame, const QWidget* except)
{
    if (!frame->isEnabled())
        return false;
    for (const QWidget* w : frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != except && !w->isEnabled())
            return false;
    return true;
}
