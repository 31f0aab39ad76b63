#pragma once

#include "designer/controls/FontFaces.h"
#include "designer/pages/PropertyPage.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLineEdit;
class QListWidget;

// The font page: face, style, size, strikeout and underline of the selected controls' fonts,
// with a script list and a live sample. It reads the first control's font property (DISPID_FONT)
// as an IFont and writes what the user changed into the fonts of every selected control: only the
// attributes edited, so that each control keeps the rest of its own font. A size is kept in points
// (never rounded through whole pixels), and the one written is the one the size box shows.
namespace sarvik2 {

// A combo box that always shows its list: an edit above a list. The edit's own changes reach the
// page as CBN_EDITCHANGE, a choice in the list as CBN_SELCHANGE, the keyboard taking the focus to
// another control as CBN_KILLFOCUS. The list belongs to the box: Tab passes it by, a click in it
// leaves the focus in the edit, and the edit's Up, Down, Page Up and Page Down move its row.
class SpecialCombo : public QWidget {
    Q_OBJECT
public:
    SpecialCombo(QWidget* parent, int id);

    QLineEdit* edit() const { return m_edit; }
    QListWidget* list() const { return m_list; }
    int count() const;
    QString itemText(int row) const;
    QVariant itemData(int row) const;
    // Inserts before the first row that compares greater (sorted) or at the end.
    int addItem(const QString& text, const QVariant& data, bool sorted);
    int insertItem(int row, const QString& text, const QVariant& data);
    void clear();
    int currentIndex() const;
    // Selects a row and shows its text in the edit (-1: no row).
    void setCurrentIndex(int row);
    QString editText() const;
    void setEditText(const QString& text);
    // The first row whose text starts with text (case-insensitive), -1 when none.
    int findPrefix(const QString& text) const;
    // The first row whose text is `text` (-1: none).
    int findText(const QString& text, Qt::CaseSensitivity cs) const;

signals:
    void command(unsigned code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The list shows whole rows only, as the system sizes such a list: it ends above what the
    // template places just below its edge.
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fitList();
    // Moves the list's row by `step` rows, as a choice in the list.
    void stepRow(int step);

private:
    QLineEdit* m_edit;
    QListWidget* m_list;
    bool m_setting = false;
};

// The face list: items sorted by their face names' bytes, each carrying its font type.
class FaceNameCombo : public SpecialCombo {
    Q_OBJECT
public:
    using SpecialCombo::SpecialCombo;
    // The row of a face name compared as the list sorts (-1 when none).
    int findFace(const QString& face) const;
};

class CFontPage final : public CPropertyPage {
public:
    static IUnknown* create(IUnknown* outer);

    struct PropertyEntry {
        QString name;
        QString face;
        CY size{};
        BOOL bold = FALSE;
        BOOL italic = FALSE;
        BOOL strikethrough = FALSE;
        BOOL underline = FALSE;
        SHORT weight = 400;
        SHORT charSet = 0;
        DISPID dispid = 0;
        bool changed = false;
        // The attributes the user edited (Field bits), the only ones written to each control.
        unsigned fields = 0;
    };
    enum Field : unsigned { FaceField = 1, StyleField = 2, SizeField = 4, UnderlineField = 8, StrikeoutField = 16 };
    // The entry shown now; null before a load.
    const PropertyEntry* currentEntry() const;
    FaceNameCombo* faceCombo() const { return m_face; }
    SpecialCombo* styleCombo() const { return m_style; }
    SpecialCombo* sizeCombo() const { return m_size; }

protected:
    LRESULT PageDialogProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) override;

private:
    CFontPage();
    ~CFontPage() override = default;
    void initialize();
    void refillStylesAndSizes();
    void takeSelectedFace();
    int sizeInPixels() const;
    QString styleText() const;
    void sample();
    void fillScripts();
    void selectScript();
    // Stores what the control `id` edits into the selected entry.
    void store(int id);
    void showEntry();
    void load();
    void apply();
    void command(int id, unsigned code);
    // A typed size that a row holds chooses that row, the typed text staying as it is.
    void followTypedSize();
    // The size the box shows in points; nothing when it is empty, 0, no number or beyond what a
    // font takes.
    std::optional<double> typedSize() const;
    // A typed size must be a number a font takes; otherwise the person is told and the focus goes
    // back into the box. False then.
    bool checkTypedSize();
    // A typed face must be one the list offers (one differing only in case is taken from the
    // list); otherwise the person is told, as a font dialog tells, and the focus goes back into
    // the box. False then.
    bool checkTypedFace();
    // The row of the style the box names whole (case-insensitive); -1 when it names none.
    int typedStyleRow() const;
    static void storeStyle(PropertyEntry& e, const QString& style);
    // A typed style must name one of the face's styles; otherwise the person is told and the focus
    // goes back into the box. False then.
    bool checkTypedStyle();
    // Tells why the box's text is refused and puts the focus back into it, its text chosen.
    void refuse(SpecialCombo* box, const QString& message);
    // Chooses the row that a text typed into the box names, the text and the cursor as they are.
    static void keepTyping(SpecialCombo* box, int row);
    // Whether the page is still the one shown when a check left with Tab comes due; if not, the
    // check is dropped (checkDue cleared) and left to OK or Apply.
    bool stillInFront(bool& checkDue) const;

    std::vector<std::unique_ptr<PropertyEntry>> m_entries;
    PropertyEntry* m_current = nullptr;
    FaceNameCombo* m_face = nullptr;
    SpecialCombo* m_style = nullptr;
    SpecialCombo* m_size = nullptr;
    int m_pixelsPerInch = 96;
    // The face box holds typed text not yet found in its list.
    bool m_faceTyped = false;
    // A check of the typed face waits for the keyboard's move out of the box to end.
    bool m_faceCheckDue = false;
    // Likewise for a size typed into its box.
    bool m_sizeTyped = false;
    bool m_sizeCheckDue = false;
    // Likewise for a style.
    bool m_styleTyped = false;
    bool m_styleCheckDue = false;
};

} // namespace sarvik2
