/*
 * Edits the ranking rules of one evaluation profile as four blocks of criterion, exercise, passage
 * and group structure. The dialog fills its lists from the database in Form_Load; after that a
 * change of criterion clears or enables the boxes of its block, and a change of exercise refills
 * that block's passages. The record gathers the boxes into one RankingValues, which the auswertung
 * service checks and saves. setProfile has to come before the dialog loads, since loading,
 * checking and saving go by the profile id held in the record.
 */
#include "records/clsRang.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/RankingCriteria.h"
#include "mainwindow/ViewHandling.h"
#include "platform/ui/Twips.h"
#include "records/AuswertungTables.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

using records::ControlTable;
using records::Ctl;
using records::FieldKind;
using records::RecordDef;
using records::RecordDialog;
using records::ServiceEditor;
using records::addCoded;
using records::codeOf;
using records::exerciseText;
using records::storedCode;
using evaluation::kNoCriterion;

namespace {

const QString kCaption = QStringLiteral("Définition du classement - [");
const QString kRangDateLabel = QStringLiteral(" (Date de tir: ");
// Sizes and positions are in twips, 1/1440 inch: at 96 dpi the client area of 5415 by 7035 is 361
// by 469 pixels.
constexpr int kClientWidth = 5415;
constexpr int kRangClientHeight = 7035;

// Builds the name that ties a box to its field and its control: ("cboTeil", 2) gives "cboTeil(2)".
// The field table, the control table and the lookups in the constructor must agree on it.
QString boxName(const char* box, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(box)).arg(i);
}

// The index counts from 0 but the first block is the second priority, so 0 gives "2ème priorité"
// and 3 gives "5ème priorité".
QString priority(int i)
{
    return QString::number(i + 2) + S("ème priorité");
}

// Entries sorted by their text, as the lists show them.
void fillSorted(QComboBox* box, std::vector<std::pair<QString, qint64>> entries)
{
    // Stable, so entries whose texts differ only in case keep the order of the query. The vector
    // is taken by value, which leaves the caller's entries untouched for the next box.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    // Clearing the box and adding the first entry both move the current index. Unblocked, a refill
    // of cboProgramm would run cboProgramm_Click and query passages for an exercise nobody chose.
    const QSignalBlocker block(box);
    box->clear();
    for (const auto& [text, id] : entries)
        addCoded(box, text, id);
    // Qt selects the first entry added to an empty box; this takes that back while signals are
    // still blocked.
    box->setCurrentIndex(-1);
}

} // namespace

const RecordDef& clsRang::recordDef()
{
    static const RecordDef def = [] {
        RecordDef s{QStringLiteral("rangprofil"), QStringLiteral("auswID"), S("Définition du classement"), QString(),
                     true, {}};
        // The order of the four loops matters when the fields are read into the boxes: setting a
        // criterion may clear the exercise, and setting an exercise refills the passages. So
        // criteria come first, then exercises, then passages. Box index 0 belongs to the columns
        // typ1, parent1, subID1 and strukturgrp1.
        for (int i = 0; i < 4; ++i)
            s.fields.push_back({boxName("cboRangliste", i), QStringLiteral("typ%1").arg(i + 1), FieldKind::Text,
                                db::Value(kNoCriterion)});
        for (int i = 0; i < 4; ++i)
            s.fields.push_back({boxName("cboProgramm", i), QStringLiteral("parent%1").arg(i + 1), FieldKind::Choice});
        for (int i = 0; i < 4; ++i)
            s.fields.push_back({boxName("cboTeil", i), QStringLiteral("subID%1").arg(i + 1), FieldKind::Choice});
        for (int i = 0; i < 4; ++i)
            s.fields.push_back({boxName("cboGrp", i), QStringLiteral("strukturgrp%1").arg(i + 1), FieldKind::Choice});
        return s;
    }();
    return def;
}

clsRang::clsRang()
    : ServiceEditor(recordDef())
{
}

frmRangeditor& clsRang::dlg() const
{
    // form() is not const, hence the const_cast. The static_cast holds because createForm makes a
    // frmRangeditor and nothing else.
    return static_cast<frmRangeditor&>(const_cast<clsRang*>(this)->form());
}

auswertung::RankingValues clsRang::dialogValues() const
{
    const frmRangeditor& f = dlg();
    // A list entry with id 0 stands for none, as the field table reads it.
    auto chosen = [](const QComboBox* box) -> std::optional<qint64> {
        const auto id = codeOf(box);
        return id && *id != 0 ? id : std::nullopt;
    };
    auswertung::RankingValues v;
    // A box without a selection gives an empty criterion text, and no id for the other three.
    for (int i = 0; i < 4; ++i)
        v.priorities[i] = {f.cboRangliste[i]->currentText(), chosen(f.cboProgramm[i]), chosen(f.cboTeil[i]),
                           chosen(f.cboGrp[i])};
    return v;
}

QStringList clsRang::serviceRules(const auswertung::RankingValues& values, qint64)
{
    // The rules are looked up by profile, so the row's own id is not needed here.
    return auswertung::rankingRuleFailures(*gConnection, m_profile, values);
}

SaveResult clsRang::serviceSave(const auswertung::RankingValues& values, qint64 ownId)
{
    // ownId serves only as a flag: -1 passes false, another id true. Which rules are written
    // follows from m_profile.
    return auswertung::saveRanking(*gConnection, m_profile, values, ownId != -1, ui::Ui().now());
}

std::unique_ptr<RecordDialog> clsRang::createForm()
{
    return std::make_unique<frmRangeditor>(*this);
}

QString clsRang::defaultCaption() const
{
    // Closes the bracket that kCaption opens: a profile "Finale" gives "Définition du classement -
    // [Finale]".
    return kCaption + m_profileName + QLatin1Char(']');
}

QString clsRang::recordCaption() const
{
    return defaultCaption();
}

void clsRang::refreshAfterWrite(bool, qint64) {}

// ---- frmRangeditor ------------------------------------------------------------------------------

const ControlTable& frmRangeditor::controlTable()
{
    static const ControlTable table = [] {
        ControlTable t;
        // Each frame ends 15 twips above the next: 60 + 1635 = 1695, and the second starts at
        // 1710. The last ends at 4980 + 1605 = 6585, above the buttons at 6630. A changed height
        // therefore moves all that follows.
        const double frameTops[] = {60, 1710, 3330, 4980};
        const double frameHeights[] = {1635, 1605, 1635, 1605};
        const struct {
            const char* box;
            const char* label;
        } rows[] = {{"cboRangliste", "Type"}, {"cboProgramm", "Exercice"}, {"cboTeil", "Exercice partiel"},
                    {"cboGrp", "Structure du groupe"}};
        for (int i = 0; i < 4; ++i) {
            const QString frame = boxName("Frame", i);
            t.push_back({frame, Ctl::Frame, priority(i), {}, 0, {}, {}, false,
                         QRectF(60, frameTops[i], 5295, frameHeights[i])});
            // Positions inside a block are relative to its frame, which is why the same offsets
            // serve all four.
            const double firstTop = i == 0 ? 240 : 210;
            for (int r = 0; r < 4; ++r) {
                // Rows are 330 apart and boxes 315 high. In the first frame the last box ends at
                // 240 + 990 + 315 = 1545, within its height of 1635.
                const double top = firstTop + 330 * r;
                // Labels are numbered through all blocks: block 2, row 1 is "Label(9)".
                t.push_back({boxName("Label", i * 4 + r), Ctl::Label, S(rows[r].label), frame, 0, {}, {}, false,
                             QRectF(120, top + 30, 1500, 255)});
                t.push_back({boxName(rows[r].box, i), Ctl::DropList, {}, frame, 0, {}, {}, false,
                             QRectF(1650, top, 3555, 315)});
            }
        }
        t.push_back({QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel"), {}, 0, {}, {}, false,
                     QRectF(3600, 6630, 855, 375)});
        t.push_back({QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit"), {}, 0, {}, {}, false,
                     QRectF(4500, 6630, 855, 375)});
        return t;
    }();
    return table;
}

frmRangeditor::frmRangeditor(clsRang& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmRangeditor"));
    setWindowTitle(S("Définition classement"));
    setFixedSize(ui::twipsToPixels(kClientWidth, kRangClientHeight));
    for (int i = 0; i < 4; ++i) {
        cboRangliste[i] = get<QComboBox>(boxName("cboRangliste", i));
        cboProgramm[i] = get<QComboBox>(boxName("cboProgramm", i));
        cboTeil[i] = get<QComboBox>(boxName("cboTeil", i));
        cboGrp[i] = get<QComboBox>(boxName("cboGrp", i));
        // Stays disabled unless Form_Load finds report type 4.
        cboGrp[i]->setEnabled(false);
        // currentIndexChanged also fires when code sets the index, so these handlers run while a
        // stored record is shown and not only on user input.
        connect(cboRangliste[i], &QComboBox::currentIndexChanged, this, mainwindow::guarded([this, i] { cboRangliste_Click(i); }));
        connect(cboProgramm[i], &QComboBox::currentIndexChanged, this, mainwindow::guarded([this, i] { cboProgramm_Click(i); }));
    }
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
}

void frmRangeditor::Form_Load()
{
    RecordDialog::Form_Load();
    const qint64 profile = static_cast<clsRang&>(m_record).profile();
    currentAuswID = int(profile);
    const auto row = gConnection->queryOne(QStringLiteral("SELECT report FROM auswertung WHERE auswID = ?"), {profile});
    // A missing row or an empty report gives -1, which leaves the group structure boxes disabled.
    m_report = row ? int(storedCode(row->at(0)).value_or(-1)) : -1;
    const QStringList criteria = evaluation::criterionList(m_report);
    for (int i = 0; i < 4; ++i) {
        // addItems selects the first criterion of an empty box; without the blocker
        // cboRangliste_Click would act on it.
        const QSignalBlocker block(cboRangliste[i]);
        cboRangliste[i]->addItems(criteria);
        cboRangliste[i]->setCurrentIndex(-1);
        if (m_report == 4)
            cboGrp[i]->setEnabled(true);
    }
    // Exercises whose programme has a limited passage; for the group structure only the profile's own.
    const QString sql = QStringLiteral(
        "SELECT uebungen.uebungID, uebungen.description, uebungen.Datum FROM uebungen WHERE EXISTS "
        "(SELECT 1 FROM subprogramme WHERE subprogramme.progID = uebungen.progID AND subprogramme.unbegrenzt = 0)");
    // The condition can simply be appended because sql ends inside its WHERE clause. An ORDER BY
    // added to sql would break this.
    if (m_report == 4)
        LadeUebungenGrp(sql + QStringLiteral(" AND uebungen.uebungID IN (SELECT uebungID FROM subauswertung WHERE auswID = ?)"),
                        {profile});
    LadeUebungen(sql);
}

void frmRangeditor::fillExercises(std::array<QComboBox*, 4>& boxes, const QString& sql, const db::Params& params)
{
    std::vector<std::pair<QString, qint64>> entries;
    // Columns are read by position: id, description, date. A query passed in must keep that order.
    for (const db::Row& r : gConnection->query(sql, params))
        entries.emplace_back(exerciseText(r.at(1), r.at(2), kRangDateLabel), r.at(0).toInt());
    if (entries.empty())
        return;
    for (QComboBox* box : boxes)
        fillSorted(box, entries);
}

void frmRangeditor::LadeUebungen(const QString& sql, const db::Params& params)
{
    fillExercises(cboProgramm, sql, params);
}

void frmRangeditor::LadeUebungenGrp(const QString& sql, const db::Params& params)
{
    fillExercises(cboGrp, sql, params);
}

void frmRangeditor::LadeSubUebungen(int index)
{
    const auto exercise = codeOf(cboProgramm[index]);
    // Without an exercise the passage list keeps its entries.
    if (!exercise)
        return;
    std::vector<std::pair<QString, qint64>> entries;
    // Passages hang on the programme, so two exercises of the same programme offer the same subID
    // values.
    for (const db::Row& r : gConnection->query(
             QStringLiteral("SELECT subprogramme.subID, uebungen.description, subprogramme.description FROM uebungen "
                            "INNER JOIN subprogramme ON subprogramme.progID = uebungen.progID WHERE uebungen.uebungID = ?"),
             {*exercise}))
        entries.emplace_back(NullToText(r.at(1)) + QLatin1Char('/') + NullToText(r.at(2)), r.at(0).toInt());
    // Runs even for an empty result, which empties the list. The refill also drops the chosen
    // passage, so an exercise has to be set before its passage.
    fillSorted(cboTeil[index], entries);
}

void frmRangeditor::cboRangliste_Click(int i)
{
    if (cboRangliste[i]->currentIndex() < 0)
        return;
    const QString text = cboRangliste[i]->currentText();
    if (!evaluation::takesExercise(text)) {
        // Boxes are cleared before they are disabled, so that dialogValues finds no leftover id in
        // them. cboTeil needs its own reset, as cboProgramm_Click refills it only when there is an
        // exercise.
        cboProgramm[i]->setCurrentIndex(-1);
        cboProgramm[i]->setEnabled(false);
        cboTeil[i]->setCurrentIndex(-1);
        cboTeil[i]->setEnabled(false);
    } else if (!evaluation::takesPassage(text)) {
        // The exercise chosen under the previous criterion is dropped here too, although the box
        // stays usable.
        cboProgramm[i]->setCurrentIndex(-1);
        cboProgramm[i]->setEnabled(true);
        cboTeil[i]->setCurrentIndex(-1);
        cboTeil[i]->setEnabled(false);
    } else {
        // Earlier choices of exercise and passage survive a change to a criterion that takes both.
        cboProgramm[i]->setEnabled(true);
        cboTeil[i]->setEnabled(true);
    }
    // Decided apart from exercise and passage. A criterion that takes a group structure still
    // enables the box only for report type 4.
    if (!evaluation::takesGroupStructure(text)) {
        cboGrp[i]->setCurrentIndex(-1);
        cboGrp[i]->setEnabled(false);
    } else if (m_report == 4) {
        cboGrp[i]->setEnabled(true);
    }
}

void frmRangeditor::cboProgramm_Click(int i)
{
    LadeSubUebungen(i);
}
