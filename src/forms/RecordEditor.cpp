#include "forms/RecordEditor.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/Numbers.h"
#include "mainwindow/ImageLists.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

namespace records {

namespace {

QString textOf(const QWidget* w)
{
    if (auto* t = qobject_cast<const QLineEdit*>(w))
        return t->text();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    return QString();
}

void setTextOf(QWidget* w, const QString& text)
{
    if (auto* t = qobject_cast<QLineEdit*>(w)) {
        t->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text));
    }
}

// The id of the chosen entry; 0 when none is chosen.
qint64 chosenId(const QComboBox* c)
{
    return c->currentIndex() < 0 ? 0 : c->currentData().toLongLong();
}

void setTicked(QWidget* w, bool ticked)
{
    auto* b = qobject_cast<QAbstractButton*>(w);
    if (!b || b->isChecked() == ticked)
        return;
    // An option of a group can be cleared only with the group's exclusiveness lifted.
    auto* option = qobject_cast<QRadioButton*>(w);
    const bool exclusive = option && option->autoExclusive();
    if (exclusive && !ticked)
        option->setAutoExclusive(false);
    b->setChecked(ticked);
    if (exclusive && !ticked)
        option->setAutoExclusive(true);
}

bool ticked(const QWidget* w)
{
    auto* b = qobject_cast<const QAbstractButton*>(w);
    return b && b->isChecked();
}

} // namespace

// ---- Failures ----------------------------------------------------------------------------------

void Failures::showNow(const QString& text)
{
    m_any = true;
    ui::Ui().beep();
    ui::Ui().msgBox(text, ui::Icon::Information);
}

QString Failures::text() const
{
    QString s;
    for (const QString& line : m_lines)
        s += line + kCrLf;
    return s;
}

// ---- clsRecordEditor ---------------------------------------------------------------------------

clsRecordEditor::clsRecordEditor(RecordDef def)
    : m_def(std::move(def))
{
}

clsRecordEditor::~clsRecordEditor()
{
    delete m_form.data();
}

void clsRecordEditor::release()
{
    if (m_release)
        m_release();
}

void clsRecordEditor::reportFailure(const QString& text)
{
    ui::Ui().msgBox(text, ui::Icon::Information);
}

bool clsRecordEditor::myLoad()
{
    if (m_source.isEmpty())
        return false;
    try {
        if (!gConnection)
            throw db::DbError(QStringLiteral("Pas de base de données ouvert!"));
        m_rs = std::make_unique<db::Recordset>(*gConnection);
        // Only the first row: a record class edits one record and finds it by its key.
        m_rs->openTable(m_source, QStringLiteral("rowid = (SELECT MIN(rowid) FROM \"%1\")").arg(m_source));
        return true;
    } catch (const db::DbError& e) {
        m_rs.reset();
        reportFailure(e.message());
        return false;
    }
}

void clsRecordEditor::positionOn(qint64 id)
{
    m_rs->openTable(m_source, m_def.keyColumn + QStringLiteral(" = ?"), {db::Value(id)});
}

void clsRecordEditor::Finden(qint64 id)
{
    if (!m_rs)
        return;
    try {
        positionOn(id);
    } catch (const db::DbError& e) {
        m_rs.reset();
        reportFailure(e.message());
        return;
    }
    Display();
}

void clsRecordEditor::FindenExisting(qint64 id)
{
    if (!m_rs)
        return;
    try {
        positionOn(id);
    } catch (const db::DbError& e) {
        m_rs.reset();
        reportFailure(e.message());
        return;
    }
    if (m_rs->eof()) {
        recordVanished(id);
        return;
    }
    Display();
}

void clsRecordEditor::Display()
{
    if (!m_rs)
        return;
    try {
        // What the dialog shows is decided here, once: a new record or this row as read now.
        m_displayed = true;
        m_shownKey.reset();
        m_shown.reset();
        if (!m_rs->eof()) {
            m_shown = m_rs->row();
            m_shownKey = m_rs->key();
        }
        RecordDialog& dlg = form();
        if (isNewRecord()) {
            ClearFields();
            dlg.setWindowTitle(defaultCaption());
        } else {
            ReadFields();
            dlg.setWindowTitle(recordCaption());
        }
    } catch (const db::DbError& e) {
        // The row went away meanwhile (another station deleted it), or could not be read.
        m_rs.reset();
        reportFailure(e.message());
    }
}

void clsRecordEditor::recordVanished(qint64 id)
{
    m_gone = true;
    ui::Ui().beep();
    reportFailure(goneMessage());
    try {
        dropFromWindow(id);
    } catch (const db::DbError& e) {
        reportFailure(e.message());
    }
}

QString clsRecordEditor::goneMessage() const
{
    return db::DbError::sentenceFor(db::kRecordGone);
}

void clsRecordEditor::dropFromWindow(qint64 id)
{
    if (!gfrmmirel)
        return;
    auto* view = m_def.view.isEmpty() ? nullptr : gfrmmirel->findChild<QTreeWidget*>(m_def.view);
    if (!view) {
        ReloadListen();
        return;
    }
    QTreeWidgetItem* item = m_def.nodePrefix.isEmpty()
                                ? mainwindow::findItemByTag(view, id)
                                : mainwindow::findNode(view, mainwindow::nodeKey(m_def.nodePrefix, id));
    delete item;
}

QString clsRecordEditor::defaultCaption() const
{
    return m_def.title + QStringLiteral(" - [Défaut]");
}

QString clsRecordEditor::recordCaption() const
{
    return m_def.title + QStringLiteral(" - [") + NullToText(column(m_def.nameColumn)) + QStringLiteral("]");
}

RecordDialog& clsRecordEditor::form()
{
    if (!m_form) {
        m_form = createForm().release();
        m_form->Form_Load();
    }
    return *m_form;
}

void clsRecordEditor::CheckChanges()
{
    m_isChanged = false;
    m_isBlank = true;
    if (isNewRecord()) {
        IsBlank();
        if (m_isBlank) {
            m_fieldsChanged = false;
            m_recordSaved = true;
        } else {
            FlagValidity();
        }
    } else {
        CompareFields();
        if (!m_isChanged) {
            m_fieldsChanged = false;
            m_recordSaved = true;
        } else {
            FlagValidity();
        }
    }
}

void clsRecordEditor::FlagValidity()
{
    m_isValid = true;
    Failures failures;
    Validate(failures);
    if (failures.any())
        m_isValid = false;
    const QString text = failures.text();
    if (!text.isEmpty()) {
        if (beepsOnFailedRules())
            ui::Ui().beep();
        ui::Ui().msgBox(text, ui::Icon::Information);
    }
    m_fieldsChanged = true;
    m_recordSaved = m_isValid;
}

namespace {

// Another station changed the record since the dialog showed it: the rows as stored then and as
// this save wrote them, before the write was taken back.
struct ChangedElsewhere {
    db::Row stored;
    db::Row written;
};

// Whether two reads of one row hold the same values.
bool sameRow(const db::Row& a, const db::Row& b)
{
    for (const QString& name : a.columnNames())
        if (!b.has(name) || !db::sameStoredValue(a.value(name), b.value(name)))
            return false;
    return true;
}

const QString kChangingMeanwhile = QStringLiteral(
    "Cet enregistrement est modifié sans cesse sur un autre poste pendant que vous l'enregistrez. Réessayez dans un instant.");

} // namespace

void clsRecordEditor::Update()
{
    const bool isNew = isNewRecord();
    // The record set must still stand on the record shown; it never moves to its end on its own,
    // so an edit cannot become an insert.
    if (!m_rs || !m_rs->isOpen() || (!isNew && (m_rs->eof() || m_rs->key() != *m_shownKey))) {
        m_recordSaved = false;
        ui::Ui().beep();
        reportFailure(QStringLiteral("L'enregistrement affiché n'est plus accessible; fermez le dialogue avec \"&Cancel\"."));
        return;
    }
    // Taken without reading the database: a failed write puts the record set back exactly so.
    const db::Recordset::Position before = m_rs->savePosition();
    // Inside a write transaction: another station's change to the record since it was shown, with
    // what this save writes over it (a write the caller takes back).
    auto changedElsewhere = [this]() -> std::optional<ChangedElsewhere> {
        const db::Row stored = storedNow();
        if (!m_shown || sameRow(stored, *m_shown))
            return std::nullopt;
        writeRecord(false);
        return ChangedElsewhere{stored, storedNow()};
    };
    // Another station changed the record since it was shown: its changes come into the dialog
    // before the checks, so that they and what the save decides from the screen see the record as
    // it will be written. Where it cannot be learned now, the save below finds it again.
    bool merged = false;
    // Nothing of the dialog is left to write after it took another station's changes: the window
    // shows the record as stored.
    auto showStored = [this] {
        try {
            refreshAfterWrite(false, *m_shownKey);
        } catch (const db::DbError& e) {
            reportFailure(e.message());
        }
    };
    if (!isNew && m_shown) {
        std::optional<ChangedElsewhere> changed;
        try {
            // A first look without the write lock: mostly nobody changed it.
            if (!sameRow(storedNow(), *m_shown)) {
                db::Transaction learning(*gConnection);
                changed = changedElsewhere();
            }
        } catch (const std::exception&) {
        }
        if (changed) {
            m_rs->restorePosition(before);
            m_rs->forgetRow();
            if (!takeOtherStationsChanges(changed->stored, changed->written)) {
                m_recordSaved = false;
                return;
            }
            merged = true;
        }
    }
    CheckChanges();
    if (!m_fieldsChanged || !m_recordSaved) {
        if (merged && m_recordSaved)
            showStored();
        else
            refreshWithoutWrite();
        return;
    }
    qint64 id = 0;
    // Each round another station changed the record again while the person chose.
    for (int round = 0;; ++round) {
        try {
            db::Transaction tx(*gConnection);
            // What the dialog shows is written only over the record it was shown with; a change of
            // another station is taken into the dialog first.
            if (!isNew)
                if (std::optional<ChangedElsewhere> changed = changedElsewhere())
                    throw *changed;
            id = writeRecord(isNew);
            tx.commit();
            break;
        } catch (const ChangedElsewhere& changed) {
            // The write is taken back; the record set stands where it stood.
            m_rs->restorePosition(before);
            m_rs->forgetRow();
            if (round >= 3) {
                m_recordSaved = false;
                ui::Ui().beep();
                reportFailure(kChangingMeanwhile);
                return;
            }
            if (!takeOtherStationsChanges(changed.stored, changed.written)) {
                m_recordSaved = false;
                return;
            }
            // The record as it now stands in the dialog is checked as a typed one.
            CheckChanges();
            if (!m_recordSaved)
                return;
            if (!m_fieldsChanged) {
                showStored();
                return;
            }
        } catch (const std::exception& e) {
            // Nothing of this save stays: the transaction rolled back; the record set stands where it
            // stood, on the same record, and the dialog stays open with the user's input, to be tried
            // again.
            m_rs->restorePosition(before);
            m_recordSaved = false;
            auto* d = dynamic_cast<const db::DbError*>(&e);
            if (d && d->recordGone()) {
                recordVanished(*m_shownKey);
                // Nothing is left to save: the dialog may go.
                m_recordSaved = true;
                m_fieldsChanged = false;
                return;
            }
            QString text;
            if (d)
                text = d->message();
            else if (auto* c = dynamic_cast<const ConversionError*>(&e))
                text = c->message();
            else
                text = QString::fromUtf8(e.what());
            ui::Ui().beep();
            reportFailure(text);
            return;
        }
    }
    afterCommit();
    // The dialog now shows this row as stored.
    m_shownKey = id;
    try {
        m_shown = m_rs->row();
    } catch (const db::DbError&) {
        m_shown.reset();
    }
    try {
        refreshAfterWrite(isNew, id);
    } catch (const db::DbError& e) {
        // The record is saved; only the main window could not be brought up to date.
        reportFailure(e.message());
    }
}

bool clsRecordEditor::takeOtherStationsChanges(const db::Row& stored, const db::Row& written)
{
    const db::Row shown = *m_shown;
    auto differ = [](const db::Row& a, const db::Row& b, const QString& name) {
        return !db::sameStoredValue(a.value(name), b.value(name));
    };
    // The record as it will be saved: what another station changed, and what this dialog changed
    // besides. A column the dialog does not show takes the stored value; the save derives it again.
    db::Row merged = stored;
    std::vector<const Field*> both;
    FieldTable edited = m_def.fields;
    edited.insert(edited.end(), m_def.ownFields.begin(), m_def.ownFields.end());
    std::vector<std::pair<QString, db::Value>> mine;
    QStringList seen;
    for (const Field& f : edited) {
        // A column shown by two controls (a pair of options) counts once.
        if (seen.contains(f.column, Qt::CaseInsensitive))
            continue;
        seen << f.column;
        // Only a field the dialog shows changed is this station's: what the save derived for a field
        // left as shown (a produced licence) gives way to the stored value and is derived again from
        // the merged record.
        if (!stored.has(f.column) || !written.has(f.column) || !differ(written, shown, f.column)
            || !differs(f, shown.value(f.column)))
            continue;
        if (differ(stored, shown, f.column) && differ(written, stored, f.column))
            both.push_back(&f);
        else
            mine.emplace_back(f.column, written.value(f.column));
    }
    bool keepMine = false;
    if (!both.empty()) {
        QString text = QStringLiteral("Cet enregistrement a été modifié sur un autre poste pendant que vous le traitiez.")
                       + kCrLf + kCrLf;
        for (const Field* f : both)
            text += form().label(f->control) + QStringLiteral(": « ") + shownText(*f, stored.value(f->column))
                    + QStringLiteral(" » sur l'autre poste, « ") + shownNow(*f) + QStringLiteral(" » ici") + kCrLf;
        text += kCrLf + QStringLiteral("Oui: enregistrer vos valeurs.") + kCrLf
                + QStringLiteral("Non: garder celles de l'autre poste.") + kCrLf
                + QStringLiteral("Annuler: revenir au dialogue sans rien enregistrer.");
        ui::Ui().beep();
        const ui::Answer a = ui::Ui().msgBox(text, ui::Icon::Exclamation, ui::Buttons::YesNoCancel, ui::Answer::Cancel);
        if (a != ui::Answer::Yes && a != ui::Answer::No)
            return false;
        keepMine = a == ui::Answer::Yes;
    }
    if (keepMine)
        for (const Field* f : both)
            mine.emplace_back(f->column, written.value(f->column));
    {
        std::vector<db::Value>& values = merged.values();
        for (const auto& [name, value] : mine)
            values[size_t(merged.indexOf(name))] = value;
    }
    // The other station's record is the base from now on: the dialog shows the record merged.
    m_shown = stored;
    showRow(merged);
    return true;
}

void clsRecordEditor::showRow(const db::Row& row)
{
    const db::Row base = *m_shown;
    m_shown = row;
    try {
        ReadFields();
        form().setWindowTitle(recordCaption());
    } catch (...) {
        m_shown = base;
        throw;
    }
    m_shown = base;
}

QString clsRecordEditor::shownText(const Field& f, const db::Value& value) const
{
    QString text;
    const QWidget* w = control(f);
    if (auto* c = qobject_cast<const QComboBox*>(w)) {
        // A list of ids finds the entry by its id, a list of texts by its text, a list of places by
        // the place.
        int i = -1;
        if (c->count() > 0 && c->itemData(0).isValid())
            i = c->findData(QVariant(qlonglong(value.isNullOrEmpty() ? 0 : value.toInt())));
        else if (!value.isNullOrEmpty() && value.isNumber())
            i = int(value.toInt()) < c->count() ? int(value.toInt()) : -1;
        if (i < 0)
            i = c->findText(NullToText(value));
        text = i >= 0 ? c->itemText(i) : NullToText(value);
    } else if (qobject_cast<const QAbstractButton*>(w)) {
        text = value.toBool() ? QStringLiteral("oui") : QStringLiteral("non");
    } else if (f.kind == FieldKind::Amount && !value.isNullOrEmpty()) {
        text = FormatNumber(value.toDouble(), QStringLiteral("0.00"));
    } else if (value.isDateTime()) {
        text = value.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
    } else {
        text = NullToText(value);
    }
    return text.isEmpty() ? QStringLiteral("(vide)") : text;
}

QString clsRecordEditor::shownNow(const Field& f) const
{
    const QWidget* w = control(f);
    QString text;
    if (qobject_cast<const QAbstractButton*>(w))
        text = ticked(w) ? QStringLiteral("oui") : QStringLiteral("non");
    else
        text = textOf(w);
    return text.isEmpty() ? QStringLiteral("(vide)") : text;
}

qint64 clsRecordEditor::writeRecord(bool isNew)
{
    if (isNew)
        m_rs->addNew();
    WriteFields();
    // Only what the person changed in this dialog is written; another station's change to any
    // other column stays.
    if (!isNew && m_shown)
        m_rs->dropUnchanged(*m_shown);
    const qint64 id = m_rs->update();
    writeRelated(isNew, id);
    return id;
}

void clsRecordEditor::reposition(qint64 id)
{
    // Already on that row (an edit): its next read shows what the write left.
    if (m_rs && m_rs->isOpen() && m_rs->editMode() == db::Recordset::EditMode::None && !m_rs->eof()
        && m_rs->key() == id) {
        m_rs->forgetRow();
        return;
    }
    // A record set of its own until it stands: a failure (a busy database) leaves the one the save
    // started from, which the failed save puts back where it stood.
    auto rs = std::make_unique<db::Recordset>(*gConnection);
    rs->openTable(m_source, m_def.keyColumn + QStringLiteral(" = ?"), {db::Value(id)});
    m_rs = std::move(rs);
}

void clsRecordEditor::writeRelated(bool, qint64) {}

void clsRecordEditor::refreshWithoutWrite() {}

// ---- the steps from the field table ------------------------------------------------------------

void clsRecordEditor::IsBlank()
{
    for (const Field& f : m_def.fields)
        if (differs(f, f.defaultValue, false))
            m_isBlank = false;
}

void clsRecordEditor::CompareFields()
{
    for (const Field& f : m_def.fields)
        if (differs(f, column(f.column)))
            m_isChanged = true;
}

void clsRecordEditor::ClearFields()
{
    for (const Field& f : m_def.fields)
        put(f, f.defaultValue);
}

void clsRecordEditor::ReadFields()
{
    for (const Field& f : m_def.fields)
        put(f, column(f.column));
}

void clsRecordEditor::WriteFields()
{
    for (const Field& f : m_def.fields)
        m_rs->setField(f.column, take(f));
    if (m_def.stampsEdit)
        stampEdit();
}

void clsRecordEditor::stampEdit()
{
    m_rs->setField(u"Edit", db::Value(ui::Ui().now()));
}

db::Value clsRecordEditor::column(const QString& name) const
{
    if (m_shown && m_shown->has(name))
        return m_shown->value(name);
    return m_rs->field(name);
}

db::Row clsRecordEditor::storedNow() const
{
    // The record set stands on the shown row (Update sees to it); a row gone throws kRecordGone.
    m_rs->forgetRow();
    return m_rs->row();
}

db::Row clsRecordEditor::shownRow() const
{
    return m_shown ? *m_shown : m_rs->row();
}

const Field& clsRecordEditor::field(const QString& controlName) const
{
    for (const Field& f : m_def.fields)
        if (f.control == controlName)
            return f;
    throw std::logic_error("no field for control " + controlName.toStdString());
}

QWidget* clsRecordEditor::control(const Field& f) const
{
    QWidget* w = m_form ? m_form->control(f.control) : nullptr;
    if (!w)
        throw std::logic_error("no control " + f.control.toStdString());
    return w;
}

void clsRecordEditor::put(const Field& f, const db::Value& value)
{
    QWidget* w = control(f);
    switch (f.kind) {
    case FieldKind::Text:
    case FieldKind::Number:
    case FieldKind::Whole:
        setTextOf(w, NullToText(value));
        break;
    case FieldKind::Amount:
        setTextOf(w, value.isNullOrEmpty() ? QString() : FormatNumber(value.toDouble(), QStringLiteral("0.00")));
        break;
    case FieldKind::Choice: {
        auto* c = qobject_cast<QComboBox*>(w);
        // Null: the "not set" entry (item data 0) when the list has one, else no entry.
        c->setCurrentIndex(c->findData(QVariant(qlonglong(value.isNull() ? 0 : value.toInt()))));
        break;
    }
    case FieldKind::Tick:
    case FieldKind::Option:
        setTicked(w, value.toBool());
        break;
    }
}

db::Value clsRecordEditor::take(const Field& f) const
{
    const QWidget* w = control(f);
    switch (f.kind) {
    case FieldKind::Text:
        return db::Value(textOf(w));
    case FieldKind::Number:
    case FieldKind::Amount:
    case FieldKind::Whole: {
        const QString t = textOf(w);
        if (t.isEmpty())
            return {};
        const double n = ParseNumber(t);
        return f.kind == FieldKind::Whole ? db::Value(CLng(n)) : db::Value(n);
    }
    case FieldKind::Choice: {
        const qint64 id = chosenId(qobject_cast<const QComboBox*>(w));
        return id == 0 ? db::Value() : db::Value(id);
    }
    case FieldKind::Tick:
    case FieldKind::Option:
        return db::Value(ticked(w));
    }
    return {};
}

bool clsRecordEditor::differs(const Field& f, const db::Value& value, bool byValue) const
{
    const QWidget* w = control(f);
    switch (f.kind) {
    case FieldKind::Amount:
        if (byValue) {
            // As "0.00" shows them: 12.5 typed against 12.50 stored is no change.
            const QString t = textOf(w);
            if (value.isNullOrEmpty() || t.isEmpty())
                return value.isNullOrEmpty() != t.isEmpty();
            if (!IsNumeric(t))
                return true;
            try {
                return Cents(ParseNumber(t)) != Cents(value.toDouble());
            } catch (const ConversionError&) {
                return true;
            }
        }
        return textOf(w) != NullToText(value);
    case FieldKind::Number:
    case FieldKind::Whole:
        if (byValue) {
            const QString t = textOf(w);
            if (value.isNull() || t.isEmpty())
                return value.isNull() != t.isEmpty();
            if (!IsNumeric(t))
                return true;
            try {
                return ParseNumber(t) != value.toDouble();
            } catch (const ConversionError&) {
                return true;
            }
        }
        [[fallthrough]];
    case FieldKind::Text:
        return textOf(w) != NullToText(value);
    case FieldKind::Choice:
        return chosenId(qobject_cast<const QComboBox*>(w)) != (value.isNull() ? 0 : value.toInt());
    case FieldKind::Tick:
    case FieldKind::Option:
        return ticked(w) != value.toBool();
    }
    return false;
}

// ---- RecordDialog ------------------------------------------------------------------------------

RecordDialog::RecordDialog(clsRecordEditor& record, const ControlTable& table)
    : QDialog(gfrmmirel)
    , m_record(record)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    m_controls = buildControls(*this, table);
    // A control's own caption; its frame's where it has none, or where another control has the
    // same (the "PO" of each distance).
    auto plain = [](QString caption) {
        caption.remove(QLatin1Char('&'));
        caption = caption.trimmed();
        if (caption.endsWith(QLatin1Char(':')))
            caption.chop(1);
        return caption.trimmed();
    };
    std::map<QString, QString> captions;
    std::map<QString, int> uses;
    for (const ControlDef& c : table) {
        captions[c.name] = plain(c.caption);
        ++uses[captions[c.name]];
    }
    for (const ControlDef& c : table) {
        const QString own = captions[c.name];
        const QString frame = c.parent.isEmpty() ? QString() : captions[c.parent];
        if (own.isEmpty())
            m_labels[c.name] = frame;
        else if (uses[own] > 1 && !frame.isEmpty())
            m_labels[c.name] = frame + QStringLiteral(" - ") + own;
        else
            m_labels[c.name] = own;
    }
    for (const ControlDef& c : table) {
        auto* b = qobject_cast<QAbstractButton*>(control(c.name));
        if (c.kind == Ctl::ExitButton)
            connect(b, &QAbstractButton::clicked, this, mainwindow::guarded([this] { cmdExit_Click(); }));
        else if (c.kind == Ctl::CancelButton)
            connect(b, &QAbstractButton::clicked, this, mainwindow::guarded([this] { cmdCancel_Click(); }));
    }
}

QWidget* RecordDialog::control(const QString& name) const
{
    auto it = m_controls.find(name);
    return it == m_controls.end() ? nullptr : it->second;
}

QString RecordDialog::label(const QString& name) const
{
    auto it = m_labels.find(name);
    return it == m_labels.end() || it->second.isEmpty() ? name : it->second;
}

void RecordDialog::Form_Load()
{
    m_cancel = false;
}

void RecordDialog::cmdExit_Click()
{
    m_cancel = false;
    close();
}

void RecordDialog::cmdCancel_Click()
{
    m_cancel = true;
    close();
}

bool RecordDialog::saveOnClose()
{
    m_record.Update();
    return m_record.myRecordSaved();
}

void RecordDialog::closeEvent(QCloseEvent* event)
{
    m_closed = false;
    bool mayClose = m_cancel;
    if (!mayClose) {
        try {
            mayClose = saveOnClose();
        } catch (const db::DbError& e) {
            // A check could not read the database: nothing was written; the input stays.
            ui::Ui().msgBox(e.message(), ui::Icon::Information);
        }
    }
    if (!mayClose) {
        event->ignore();
        return;
    }
    m_closed = true;
    setResult(m_cancel ? QDialog::Rejected : QDialog::Accepted);
    event->accept();
    m_record.release();
}

void RecordDialog::reject()
{
    // Escape leaves like "&Cancel".
    cmdCancel_Click();
}

int execModal(QDialog& dialog)
{
    return ui::Ui().execModal(dialog);
}

void selectItem(QTreeWidget* view, QTreeWidgetItem* item)
{
    view->clearSelection();
    view->setCurrentItem(item);
}

void showSavedListItem(QTreeWidget* list, bool isNew, const std::vector<mainwindow::rows::ListRow>& found, int image)
{
    if (found.empty())
        return;
    const mainwindow::rows::ListRow& row = found.front();
    QTreeWidgetItem* item = isNew ? new QTreeWidgetItem(list) : mainwindow::findItemByTag(list, row.id);
    if (!item)
        return;
    for (int i = 0; i < row.texts.size(); ++i)
        item->setText(i, row.texts[i]);
    if (isNew) {
        mainwindow::setItemTag(item, row.id);
        mainwindow::setItemImage(item, mainwindow::ImageList::imgsmall, image);
        for (int c : mainwindow::centredColumns(list->objectName()))
            item->setTextAlignment(c, Qt::AlignCenter);
        selectItem(list, item);
    }
}

QTreeWidgetItem* showSavedNode(QTreeWidget* tree, bool isNew, const std::vector<mainwindow::rows::TreeRow>& found)
{
    if (found.empty())
        return nullptr;
    const mainwindow::rows::TreeRow& row = found.front();
    if (!isNew) {
        QTreeWidgetItem* node = mainwindow::findNode(tree, mainwindow::nodeKey(row.prefix, row.id));
        if (node) {
            node->setText(0, row.text);
            mainwindow::setItemImage(node, mainwindow::imageListOf(tree->objectName()), row.image);
        }
        return node;
    }
    QTreeWidgetItem* parent = nullptr;
    if (!row.parentKey.isEmpty() && !(parent = mainwindow::findNode(tree, row.parentKey)))
        return nullptr;
    return addSelectedNode(tree, parent, row.prefix, row.id, row.text, row.image);
}

QTreeWidgetItem* addSelectedNode(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& prefix, qint64 id,
                                 const QString& text, int image)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, text);
    mainwindow::setItemKey(node, mainwindow::nodeKey(prefix, id));
    mainwindow::setItemTag(node, id);
    mainwindow::setItemImage(node, mainwindow::imageListOf(tree->objectName()), image);
    mainwindow::stampAdded(tree, node);
    selectItem(tree, node);
    return node;
}

} // namespace records
