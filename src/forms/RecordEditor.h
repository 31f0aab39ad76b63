#pragma once

#include "forms/FormBuilder.h"
#include "mainwindow/ListRows.h"
#include "platform/db/Recordset.h"
#include "platform/ui/UiServices.h"
#include "services/Rules.h"
#include "services/SaveResult.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

// The record-class pattern: one record of one table, edited in one dialog.
//
// A record class declares its table, key, caption and fields as data; this base holds the flow
// that every record class shares (load, find, show, decide on closing whether anything is to be
// written, validate, write, refresh). A class writes code only for what is its own: its rules, its
// refresh of the main window, its writes besides its own row, and any step whose columns depend
// on the record's state.
namespace records {

// How a control stands for its column.
enum class FieldKind {
    Text,   // a text box (or the text of an editable list) holding a text column
    Number, // a text box holding a number column; compared by value, "" is Null
    Whole,  // as Number, for a whole-number column: written rounded to a whole number
    Choice, // a drop-down list: the chosen entry's item data is the id; no entry or item data 0 is Null
    Tick,   // a tick box on a Yes/No column
    Option, // an option button on a Yes/No column
    Amount, // a text box holding an amount: shown "0.00", compared as shown (in cents), "" is Null
};

struct Field {
    QString control;
    QString column;
    FieldKind kind;
    // What ClearFields puts into the control: Null for "", no entry or unticked.
    db::Value defaultValue = {};
};
using FieldTable = std::vector<Field>;

struct RecordDef {
    QString table;      // "wertung"
    QString keyColumn;  // "wertungID"
    QString title;      // the dialog caption before " - [...]"
    QString nameColumn; // the column shown between the brackets
    bool stampsEdit = false;
    FieldTable fields;
    // The main-window view that lists the records (its object name) and, for a tree, the key
    // prefix of their nodes; a record another station deleted is dropped from it. No view: the
    // main window's lists are all read again.
    QString view = {};
    QString nodePrefix = {};
    // The columns the dialog shows that the class reads and writes by code of its own, not by the
    // steps of the field table: with `fields` they are what the person edits, and a change another
    // station made to one of them is told by its control.
    FieldTable ownFields = {};
};

// The failed rules of one closing: lines collected for one box, or a box of its own at once.
class Failures {
public:
    void add(const QString& line) { m_lines << line; }
    // One rule that is shown at once in a box of its own, after a beep.
    void showNow(const QString& message);
    bool any() const { return m_any || !m_lines.isEmpty(); }
    // Every line followed by CR LF.
    QString text() const;

private:
    QStringList m_lines;
    bool m_any = false;
};

// A rule of a table of rules: its message, the test that fails it, and whether it has a box of its
// own; the tables are the save services' own.
using rules::Rule;
using rules::isBlankText;
using rules::longValue;
using rules::countValue;
template <typename Subject>
void check(const std::vector<Rule<Subject>>& rules, const Subject& subject, Failures& failures)
{
    for (const Rule<Subject>& r : rules)
        if (r.fails(subject)) {
            if (r.ownBox)
                failures.showNow(r.message);
            else
                failures.add(r.message);
        }
}

class RecordDialog;

class clsRecordEditor {
public:
    explicit clsRecordEditor(RecordDef def);
    virtual ~clsRecordEditor();
    clsRecordEditor(const clsRecordEditor&) = delete;
    clsRecordEditor& operator=(const clsRecordEditor&) = delete;

    // ---- the pattern's public members
    db::Recordset* myRecordset() const { return m_rs.get(); }
    // Positions on the record with this key (none found, -1 among them: a new record) and shows it.
    void Finden(qint64 id);
    // As Finden for a record that should exist: none found is told as a record another station
    // deleted (recordGone()), and nothing is shown.
    void FindenExisting(qint64 id);
    // Decides, validates, writes and refreshes; run by the dialog when it closes.
    void Update();
    // Shows the current record, or the defaults at the end of the record set.
    void Display();
    // Opens the record set on the table named by myRecordsource, on its first row (at its end when
    // the table is empty). False, after a message, when the table cannot be opened.
    bool myLoad();
    QString myRecordsource() const { return m_source; }
    void setMyRecordsource(const QString& table) { m_source = table; }
    bool myRecordSaved() const { return m_recordSaved; }
    void setMyRecordSaved(bool saved) { m_recordSaved = saved; }
    bool myFieldsChanged() const { return m_fieldsChanged; }
    void setMyFieldsChanged(bool changed) { m_fieldsChanged = changed; }

    const RecordDef& def() const { return m_def; }
    // The dialog shows a new record (the record set stood at its end when it was shown). Decided
    // once by Display, so that no failure of the record set can turn an edit into an insert.
    bool isNewRecord() const { return m_displayed ? !m_shownKey.has_value() : (!m_rs || m_rs->eof()); }
    // Whether the record was found gone (another station deleted it) by the last Update or Finden.
    bool recordGone() const { return m_gone; }
    // Whether the record set is open and positioned (false after a failed load or find).
    bool usable() const { return m_rs && m_rs->isOpen(); }
    // The editor dialog; created and loaded at the first touch.
    RecordDialog& form();
    bool hasForm() const { return !m_form.isNull(); }

    // How the current-instance variable lets go of this instance when its dialog closes.
    void setRelease(std::function<void()> release) { m_release = std::move(release); }
    void release();

protected:
    // ---- the private steps; the defaults work from the field table
    virtual void CompareFields();
    virtual void IsBlank();
    virtual void WriteFields();
    virtual void ClearFields();
    virtual void ReadFields();
    // Every failed rule adds its line (or shows its own box).
    virtual void Validate(Failures& failures) = 0;
    // Whether the box of failed rules comes with a beep (most classes beep, a few do not).
    virtual bool beepsOnFailedRules() const { return true; }
    void CheckChanges();
    void FlagValidity();

    // ---- what each class supplies
    virtual std::unique_ptr<RecordDialog> createForm() = 0;
    virtual QString defaultCaption() const;
    virtual QString recordCaption() const;
    // The write of the save, inside its transaction; returns the row's id. By default through the
    // record set: the field table's columns into a new or the current row, then writeRelated. A
    // class bound to a save service writes through the service instead (ServiceEditor).
    virtual qint64 writeRecord(bool isNew);
    // Writes besides the class's own row, in the same transaction, after the row is stored.
    virtual void writeRelated(bool isNew, qint64 id);
    // Puts the record set on the row with this key (at its end when there is none), e.g. after a
    // write that did not go through it.
    void reposition(qint64 id);
    // Refreshes the main window after a write; the record set stands on the written row.
    virtual void refreshAfterWrite(bool isNew, qint64 id) = 0;
    // The refresh of the classes that refresh also when nothing was written.
    virtual void refreshWithoutWrite();
    // Takes a record another station deleted out of the main window (by default from the view named
    // in its RecordDef, else by reading the lists again).
    virtual void dropFromWindow(qint64 id);
    // What tells that the record is gone.
    virtual QString goneMessage() const;

    // ---- field helpers
    const Field& field(const QString& control) const;
    QWidget* control(const Field& f) const;
    void put(const Field& f, const db::Value& value);
    db::Value take(const Field& f) const;
    // Whether the control differs from the value: by value for a number when byValue, else as the
    // text the value would show.
    bool differs(const Field& f, const db::Value& value, bool byValue = true) const;
    // The stored value of a column of the record as it was shown (read when Display showed it).
    db::Value column(const QString& name) const;
    void stampEdit();
    // The shown record as stored now, read once through the record set; throws db::DbError
    // (kRecordGone) when another station deleted it.
    db::Row storedNow() const;
    // The record as the dialog shows it (read when Display showed it, or as another station's
    // change was taken into the dialog).
    db::Row shownRow() const;
    // Run after a save's transaction committed, before the main window's refresh.
    virtual void afterCommit() {}

    bool m_isBlank = true;
    bool m_isChanged = false;
    bool m_isValid = true;

private:
    // Another station changed the record since it was shown: the save learns what it would write
    // (`written`, a write taken back) and the dialog takes that station's changes (`stored`) into
    // every field the person left as it was shown. Where both changed one field the person is told,
    // with both values, and chooses; false when he goes back to the dialog instead. The dialog
    // then shows the record as it will be saved, and the save runs its checks on it again.
    bool takeOtherStationsChanges(const db::Row& stored, const db::Row& written);
    // Shows `row` in the dialog through ReadFields; what was shown before stays the base of the
    // comparisons.
    void showRow(const db::Row& row);
    // What a control shows of a stored value, and what it shows now; "" shows as "(vide)".
    QString shownText(const Field& f, const db::Value& value) const;
    QString shownNow(const Field& f) const;
    // Reopens the record set on the row with this key (at its end when there is none).
    void positionOn(qint64 id);
    void reportFailure(const QString& message);
    // The record is gone: the message, the window's list, and the dialog may go.
    void recordVanished(qint64 id);

    RecordDef m_def;
    QString m_source;
    std::unique_ptr<db::Recordset> m_rs;
    QPointer<RecordDialog> m_form;
    bool m_recordSaved = false;
    bool m_fieldsChanged = false;
    std::function<void()> m_release;
    // What Display showed: a new record (no key) or the row with this key, as it was read then.
    bool m_displayed = false;
    std::optional<qint64> m_shownKey;
    std::optional<db::Row> m_shown;
    bool m_gone = false;
};

// The editor dialog of a record class: built from its control table, with the close protocol.
// "&Exit" (the default button) and the close box save, "&Cancel" and Escape close without saving;
// a closing whose save fails is refused, and the dialog stays open with what the user typed.
class RecordDialog : public QDialog {
public:
    RecordDialog(clsRecordEditor& record, const ControlTable& table);

    QWidget* control(const QString& name) const;
    template <typename T>
    T* get(const QString& name) const
    {
        return qobject_cast<T*>(control(name));
    }
    // What the dialog calls a control: its label or caption, its frame's where it has none or
    // shares it with another control.
    QString label(const QString& name) const;

    // The load step: runs once, when the record class first touches the dialog (the record set
    // already stands on the record or at its end). It clears the cancel flag; dialogs add theirs.
    virtual void Form_Load();
    // A dialog may fill what its "&Exit" alone fills before the save.
    virtual void cmdExit_Click();
    void cmdCancel_Click();
    bool cancelFlag() const { return m_cancel; }
    // Whether the last attempt to close went through.
    bool closed() const { return m_closed; }

protected:
    // Run on closing with the cancel flag clear: the record's Update; false keeps the dialog open.
    virtual bool saveOnClose();
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    clsRecordEditor& m_record;

private:
    std::map<QString, QWidget*> m_controls;
    std::map<QString, QString> m_labels;
    bool m_cancel = false;
    bool m_closed = false;
};

// Creates a record class's instance into its current-instance variable and opens its table; the
// dialog's closing lets go of it. Null, after a message, when the table cannot be opened. Whoever
// shows or closes the dialog keeps the returned instance alive until the dialog has returned.
template <typename T>
std::shared_ptr<T> createCurrent(std::shared_ptr<T>& current)
{
    auto record = std::make_shared<T>();
    current = record;
    record->setRelease([&current, raw = record.get()] {
        if (current.get() == raw)
            current.reset();
    });
    record->setMyRecordsource(record->def().table);
    if (!record->myLoad()) {
        record->release();
        return nullptr;
    }
    return record;
}

// The main-window command that drives a record class: creates the instance, positions it (an
// id, -1 for a new record; no id: the table's first row) and shows the dialog modally.
template <typename T>
void openEditor(std::shared_ptr<T>& current, std::optional<qint64> id)
{
    std::shared_ptr<T> record = createCurrent(current);
    if (!record)
        return;
    if (id)
        record->Finden(*id);
    else
        record->Display();
    if (!record->usable()) {
        record->release();
        return;
    }
    execModal(record->form());
}

// The one way an editor binds its dialog to a save service that also runs without it (copies,
// imports, tests): the class reads its dialog into the service's plain values; the service's rules
// are the dialog's rules, and its write is the dialog's write, inside the save's transaction. So a
// record saved through the dialog and one saved by the service alone are checked and written
// alike. The service repeats its rules inside its own write; a refusal there (the rows changed
// since the dialog checked them) is shown like a failing write, and the dialog stays open. The
// service writes every value: what another station changed meanwhile is taken into the dialog
// before (clsRecordEditor::Update), so that the service checks and derives from the record as it
// will stand. The save's notice is told once the save is committed.
template <typename Values>
class ServiceEditor : public clsRecordEditor {
public:
    using clsRecordEditor::clsRecordEditor;
    // The dialog's controls as the service's values.
    virtual Values dialogValues() const = 0;
    // The record being edited; -1 for a new one.
    qint64 ownId() const { return isNewRecord() ? -1 : myRecordset()->key(); }

protected:
    // The service's failed rules for the values, in order.
    virtual QStringList serviceRules(const Values& values, qint64 ownId) = 0;
    // The service's write.
    virtual SaveResult serviceSave(const Values& values, qint64 ownId) = 0;

    void Validate(Failures& failures) override
    {
        for (const QString& line : serviceRules(dialogValues(), ownId()))
            failures.add(line);
    }
    qint64 writeRecord(bool) override
    {
        m_notice.clear();
        const SaveResult r = serviceSave(dialogValues(), ownId());
        if (!r.saved())
            throw std::runtime_error(r.text().toStdString());
        m_notice = r.notice;
        reposition(r.id);
        return r.id;
    }
    void afterCommit() override
    {
        if (!m_notice.isEmpty())
            ui::Ui().msgBox(m_notice, ui::Icon::Information);
    }

private:
    QString m_notice;
};

// A record class checked by its own table of rules (`Self::rules()`, run on the class) and edited in
// its own dialog `Form`: the steps every such class takes alike. `Self` gives `recordDef()` and
// `rules()`.
template <typename Self, typename Form>
class RuledEditor : public clsRecordEditor {
public:
    RuledEditor()
        : clsRecordEditor(Self::recordDef())
    {
    }
    Form& dlg() const { return static_cast<Form&>(const_cast<RuledEditor*>(this)->form()); }

protected:
    void Validate(Failures& failures) override { check(Self::rules(), static_cast<const Self&>(*this), failures); }
    std::unique_ptr<RecordDialog> createForm() override { return std::make_unique<Form>(static_cast<Self&>(*this)); }
};

using rules::numberValue;
using rules::wholeValue;

// The edit command of a record class: as openEditor with the selected item's id, but a record
// another station deleted meanwhile is told and dropped from the window instead of being shown as
// a new one.
template <typename T>
void openExisting(std::shared_ptr<T>& current, qint64 id)
{
    std::shared_ptr<T> record = createCurrent(current);
    if (!record)
        return;
    record->FindenExisting(id);
    if (!record->usable() || record->recordGone()) {
        record->release();
        return;
    }
    execModal(record->form());
}

// Shows a dialog modally through the UI services.
int execModal(QDialog& dialog);

// Makes an item or node of a main-window view the selected one.
void selectItem(QTreeWidget* view, QTreeWidgetItem* item);
// Shows a saved record in a main-window list as the list's loader shows it, from the record's row of
// ListRows (`found`, empty when the row is gone: nothing changes): its item (found by its Tag) takes the
// row's texts; a new record gets an item at the end with its Tag, the small picture `image` and the
// list's alignment, and is selected.
void showSavedListItem(QTreeWidget* list, bool isNew, const std::vector<mainwindow::rows::ListRow>& found, int image);
// Shows a saved record in a main-window tree as the tree's loader shows it, from the record's row of
// ListRows: its node (found by its key) takes the row's text and picture; a new record's node is added as last
// child of the node of the row's parent key (or at the end of the top level) and selected. Gives the
// node; null, with nothing changed, when the row, the node or the parent is missing.
QTreeWidgetItem* showSavedNode(QTreeWidget* tree, bool isNew, const std::vector<mainwindow::rows::TreeRow>& found);
// Adds the node of a record just inserted as the loaders add theirs (key = prefix and id, Tag = id,
// text, picture), as last child of `parent` or at the end of the top level, and selects it.
QTreeWidgetItem* addSelectedNode(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& prefix, qint64 id,
                                 const QString& text, int image);

} // namespace records
