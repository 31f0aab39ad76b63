#include "platform/widgets/QtUi.h"

#include "platform/ui/Faces.h"
#include "platform/ui/Language.h"
#include "platform/widgets/ScreenFit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFormLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace ui {

namespace {

QMessageBox::StandardButton toStandard(Answer a)
{
    switch (a) {
    case Answer::OK: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Ignore: return QMessageBox::Ignore;
    default: return QMessageBox::NoButton;
    }
}

Answer fromStandard(int b)
{
    switch (b) {
    case QMessageBox::Ok: return Answer::OK;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Ignore: return Answer::Ignore;
    default: return Answer::Cancel;
    }
}

// Work that holds the other stations up: the station takes no input but the Cancel of the work's
// window, which is application-modal. So that a short run does not flash it, the window shows
// after a moment; until then the input of every window that was open when the work began is
// dropped (its shortcuts and its close box too), while a window the work itself opens (a message)
// takes its input as usual.
class QtProgress : public QObject, public Progress {
public:
    QtProgress(const QString& title, int minimum, int maximum)
        : m_dialog(title, QStringLiteral("&Cancel"), minimum, maximum, QApplication::activeWindow())
    {
        m_dialog.setWindowTitle(kAppTitle);
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setMinimumDuration(400);
        // At its minimum the window's own timer starts: it shows once the moment has passed.
        m_dialog.setValue(minimum);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &m_dialog && w->isVisible())
                m_held.emplace_back(w);
        qApp->installEventFilter(this);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~QtProgress() override
    {
        QApplication::restoreOverrideCursor();
        qApp->removeEventFilter(this);
    }
    void setRange(int minimum, int maximum) override { m_dialog.setRange(minimum, maximum); }
    void setValue(int value) override { m_dialog.setValue(value); }
    void setText(const QString& text) override { m_dialog.setLabelText(text); }
    bool wasCanceled() const override { return m_dialog.wasCanceled(); }
    void endCancel() override
    {
        if (auto* cancel = m_dialog.findChild<QPushButton*>())
            cancel->setEnabled(false);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Shortcut:
            // A shortcut reaches its action, shortcut or button: held when that belongs to a held
            // window, or to no window at all.
            return ownerHeld(watched);
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Drop:
        case QEvent::Close:
            if (isHeld(watched)) {
                event->ignore();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    bool heldWindow(const QWidget* top) const
    {
        return std::any_of(m_held.begin(), m_held.end(), [top](const QPointer<QWidget>& h) { return h == top; });
    }
    // A widget of a held window; anything else (a window's own object) passes on to its widget.
    bool isHeld(QObject* o) const
    {
        auto* w = qobject_cast<QWidget*>(o);
        return w && heldWindow(w->window());
    }
    bool ownerHeld(QObject* o) const
    {
        for (; o; o = o->parent())
            if (auto* w = qobject_cast<QWidget*>(o))
                return heldWindow(w->window());
        return true;
    }

    QProgressDialog m_dialog;
    std::vector<QPointer<QWidget>> m_held;
};

} // namespace

namespace {

void prepareBox(QMessageBox& box, const QString& text, Icon icon, Buttons buttons, Answer defaultButton,
                const QString& title)
{
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::None: break;
    }
    QMessageBox::StandardButtons set;
    switch (buttons) {
    case Buttons::OK: set = QMessageBox::Ok; break;
    case Buttons::OKCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case Buttons::RetryCancel: set = QMessageBox::Retry | QMessageBox::Cancel; break;
    case Buttons::AbortRetryIgnore: set = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore; break;
    }
    box.setStandardButtons(set);
    if (defaultButton != Answer::None)
        box.setDefaultButton(toStandard(defaultButton));
    fitMessageText(box);
}

// Swallows the keys that reach a box while it is new or that come in a burst. A scanner types a
// code and its Enter a few milliseconds apart; a person who has read the box presses one key.
class TypedAheadGuard : public QObject {
public:
    TypedAheadGuard(QWidget& box, std::function<qint64()> clockMs)
        : m_box(box)
        , m_clockMs(std::move(clockMs))
        , m_shown(m_clockMs())
    {
    }

    static constexpr qint64 kSettleMs = 1000;
    static constexpr qint64 kBurstMs = 120;
    static constexpr qint64 kSameEventMs = 5;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A button clicks on the release of a key only after its press was taken.
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || (widget != &m_box && !m_box.isAncestorOf(widget)))
            return false;
        // A key the button left goes on to the box at once: the same press, judged once.
        const qint64 now = m_clockMs() - m_shown;
        const int code = static_cast<QKeyEvent*>(event)->key();
        if (event == m_lastEvent && code == m_lastCode && now - m_lastKey < kSameEventMs)
            return m_swallowed;
        const bool burst = m_lastKey >= 0 && now - m_lastKey < kBurstMs;
        m_lastKey = now;
        m_lastEvent = event;
        m_lastCode = code;
        m_swallowed = now < kSettleMs || burst || static_cast<QKeyEvent*>(event)->isAutoRepeat();
        return m_swallowed;
    }

private:
    QWidget& m_box;
    std::function<qint64()> m_clockMs;
    qint64 m_shown;
    qint64 m_lastKey = -1;
    const QEvent* m_lastEvent = nullptr;
    int m_lastCode = 0;
    bool m_swallowed = false;
};

} // namespace

Answer QtUi::msgBox(const QString& text, Icon icon, Buttons buttons, Answer defaultButton,
                    const QString& title)
{
    const LockedRun::WindowAside aside;
    QMessageBox box(QApplication::activeWindow());
    prepareBox(box, text, icon, buttons, defaultButton, title);
    return fromStandard(box.exec());
}

Answer QtUi::guardedMsgBox(const QString& text, Icon icon, Buttons buttons, Answer defaultButton)
{
    const LockedRun::WindowAside aside;
    QMessageBox box(QApplication::activeWindow());
    prepareBox(box, text, icon, buttons, defaultButton, kAppTitle);
    TypedAheadGuard guard(box, [this] { return keyClockMs(); });
    qApp->installEventFilter(&guard);
    const int answer = box.exec();
    qApp->removeEventFilter(&guard);
    return fromStandard(answer);
}

QString QtUi::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    const LockedRun::WindowAside aside;
    bool ok = false;
    QString s = QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal,
                                      defaultText, &ok);
    return ok ? s : QString();
}

void QtUi::beep()
{
    QApplication::beep();
}

void QtUi::processEvents()
{
    QApplication::processEvents();
}

QString QtUi::openFile(const QString& title, const QString& folder, const QString& filter)
{
    const LockedRun::WindowAside aside;
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, filter);
}

QString QtUi::saveFile(const QString& title, const QString& folder, const QString& filter,
                       const QString& suggestedName)
{
    const LockedRun::WindowAside aside;
    QString start = suggestedName.isEmpty() ? folder : QDir(folder).filePath(suggestedName);
    // The commands ask their own overwrite question where one is wanted, on the name with its
    // extension.
    QString chosenFilter;
    const QString file = QFileDialog::getSaveFileName(QApplication::activeWindow(), title, start, filter,
                                                      &chosenFilter, QFileDialog::DontConfirmOverwrite);
    return withFilterSuffix(file, chosenFilter.isEmpty() ? filter : chosenFilter);
}

QString QtUi::chooseFolder(const QString& title, const QString& folder)
{
    const LockedRun::WindowAside aside;
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, folder);
}

QString QtUi::choosePrinter(const QString& current)
{
    const LockedRun::WindowAside aside;
    QPrinter printer;
    if (!current.isEmpty())
        printer.setPrinterName(current);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return printer.printerName();
}

namespace {

// The printer dialog of jobs written as files: what the person chooses is the printer, and what
// the dialog shows is where the job will really be written.
bool filePrintDialog(QString& name, const PrintFiles& files)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(say("Imprimer", "Print"));
    auto* form = new QFormLayout(&dialog);
    auto* printerList = new QComboBox(&dialog);
    printerList->addItems(files.printers);
    printerList->setCurrentIndex(std::max(0, int(files.printers.indexOf(name))));
    auto* folder = new QLabel(&dialog);
    folder->setObjectName(QStringLiteral("lblDossier"));
    auto* file = new QLabel(&dialog);
    file->setObjectName(QStringLiteral("lblFichier"));
    for (QLabel* l : {folder, file})
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(say("&Imprimante:", "P&rinter:"), printerList);
    form->addRow(say("Dossier:", "Folder:"), folder);
    form->addRow(say("Fichier:", "File:"), file);
    auto* note = new QLabel(say("L'impression est enregistrée dans ce fichier PDF; un fichier existant n'est "
                                "jamais remplacé.",
                                "The print is written into this PDF file; an existing file is never replaced."),
                            &dialog);
    note->setWordWrap(true);
    form->addRow(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(say("&Imprimer", "&Print"));
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    const auto show = [&] {
        const QFileInfo target(files.fileFor(printerList->currentText()));
        folder->setText(QDir::toNativeSeparators(target.absolutePath()));
        file->setText(target.fileName());
    };
    QObject::connect(printerList, &QComboBox::currentIndexChanged, &dialog, show);
    show();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = printerList->currentText();
    return true;
}

} // namespace

bool QtUi::printDialog(QPrinter& printer, QString& name, const PrintFiles* files)
{
    const LockedRun::WindowAside aside;
    if (files && files->fileFor)
        return filePrintDialog(name, *files);
    if (!name.isEmpty() && printer.outputFileName().isEmpty())
        printer.setPrinterName(name);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = printer.outputFileName().isEmpty() ? printer.printerName() : QString();
    return true;
}

namespace {

// The family's own name of the style with that weight and slant: the dialog looks the style up by
// name, and a family's regular style may be called "Book" or "Roman", where a font without its
// style's name would land on another (an oblique one).
QString styleOf(const QString& family, bool bold, bool italic)
{
    static const QRegularExpression width(QStringLiteral("Condensed|Narrow|Compressed|Expanded|Extended|Wide"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString best;
    int bestScore = INT_MAX;
    for (const QString& style : QFontDatabase::styles(family)) {
        const QFont f = QFontDatabase::font(family, style, 12);
        if ((f.weight() >= QFont::DemiBold) != bold || f.italic() != italic)
            continue;
        // The plain weight of its kind, and neither narrowed nor widened.
        const int score = std::abs(f.weight() - (bold ? QFont::Bold : QFont::Normal))
                          + (style.contains(width) ? 1000 : 0);
        if (score < bestScore) {
            bestScore = score;
            best = style;
        }
    }
    return best;
}

// Whether the dialog's font is the same choice as another: what the caller is given back.
bool sameChoice(const QFont& a, const QFont& b)
{
    return a.family() == b.family() && a.styleName() == b.styleName() && a.weight() == b.weight()
           && a.italic() == b.italic() && a.pointSizeF() == b.pointSizeF() && a.underline() == b.underline()
           && a.strikeOut() == b.strikeOut();
}

// The font dialog whose OK takes the size its box shows: a box left empty (a "72" erased key by
// key) or 0 is answered with a message and the focus back in the box, as the sizes typed on the
// way ("7") are no choice of the person's. A face chosen keeps the weight and slant of the style
// shown where the face has a style of them: the dialog itself would look the style up by its name
// and, finding none ("Regular" in a family whose upright style is "Roman"), show the face's first
// style, often an italic one. A face without such a style shows the one it will give.
class SizeCheckedFontDialog final : public QFontDialog {
public:
    SizeCheckedFontDialog(const QFont& initial, QWidget* parent, QtUi& ui)
        : QFontDialog(initial, parent)
        , m_ui(ui)
        , m_shown(currentFont())
    {
        connect(this, &QFontDialog::currentFontChanged, this, &SizeCheckedFontDialog::keepStyle);
    }

    void done(int result) override
    {
        if (result == QDialog::Accepted)
            if (QLineEdit* size = sizeEdit()) {
                bool ok = false;
                const double points = size->text().trimmed().toDouble(&ok);
                if (!ok || !(points >= 1 && points <= 1638)) {
                    m_ui.msgBox(say("La taille doit \u00eatre un nombre entre 1 et 1638.",
                                    "Size must be a number between 1 and 1638."),
                                Icon::Exclamation, Buttons::OK, Answer::None, say("Police", "Font"));
                    size->setFocus(Qt::OtherFocusReason);
                    size->selectAll();
                    return;
                }
            }
        QFontDialog::done(result);
    }

private:
    // The box the size label leads to (the dialog names none of its boxes).
    QLineEdit* sizeEdit() const
    {
        for (QLabel* label : findChildren<QLabel*>())
            if (label->buddy() && label->text() == QFontDialog::tr("&Size"))
                return qobject_cast<QLineEdit*>(label->buddy());
        return nullptr;
    }

    static bool isBold(const QFont& f) { return f.weight() >= QFont::DemiBold; }

    void keepStyle(const QFont& font)
    {
        if (m_keeping)
            return;
        if (font.family() != m_shown.family()
            && (isBold(font) != isBold(m_shown) || font.italic() != m_shown.italic()))
            if (const QString style = styleOf(font.family(), isBold(m_shown), m_shown.italic()); !style.isEmpty()) {
                QFont kept = font;
                kept.setStyleName(style);
                m_keeping = true;
                setCurrentFont(kept);
                m_keeping = false;
            }
        m_shown = currentFont();
    }

    QtUi& m_ui;
    // The font as the dialog showed it before the last change.
    QFont m_shown;
    bool m_keeping = false;
};

} // namespace

bool QtUi::chooseFont(FontChoice& font)
{
    const LockedRun::WindowAside aside;
    // The dialog lists the installed families: a face of the system the layouts were made on
    // ("Arial") opens on the family that stands in for it, and keeps its name while that family
    // stays chosen.
    const QString family = resolvedFamily(font.name);
    // A family of several foundries is opened on the row of the foundry it resolves to ("Z003
    // [urw]"): named by its family alone, the dialog finds it only where it sorts before the
    // application's default family, and otherwise opens on that one.
    const QString resolved = QFontInfo(QFont(family)).family();
    QFont start(familyOf(resolved).compare(family, Qt::CaseInsensitive) == 0 ? resolved : family);
    if (font.size > 0)
        start.setPointSizeF(font.size);
    start.setBold(font.bold);
    start.setItalic(font.italic);
    start.setUnderline(font.underline);
    start.setStrikeOut(font.strikeOut);
    if (const QString style = styleOf(family, font.bold, font.italic); !style.isEmpty())
        start.setStyleName(style);
    SizeCheckedFontDialog dialog(start, QApplication::activeWindow(), *this);
    // What the dialog opens on may differ from the font (a face without an upright style shows
    // its italic one): OK on it as it opened changes nothing.
    const QFont opened = dialog.currentFont();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QFont chosen = dialog.selectedFont();
    if (sameChoice(chosen, opened))
        return true;
    FontChoice picked;
    // A face chosen in the list is written by its family, as the font lists of the designer list it.
    const QString chosenFamily = familyOf(chosen.family());
    picked.name = chosenFamily.compare(family, Qt::CaseInsensitive) == 0 ? font.name : chosenFamily;
    // The dialog offers whole sizes: the size it showed rounded comes back as it was.
    picked.size = font.size > 0 && std::lround(chosen.pointSizeF()) == std::lround(font.size) ? font.size
                                                                                               : chosen.pointSizeF();
    picked.bold = chosen.bold();
    picked.italic = chosen.italic();
    picked.underline = chosen.underline();
    picked.strikeOut = chosen.strikeOut();
    font = picked;
    return true;
}

std::unique_ptr<Progress> QtUi::progress(const QString& title, int minimum, int maximum)
{
    return std::make_unique<QtProgress>(title, minimum, maximum);
}

int QtUi::runModal(QDialog& dialog, const QString&, const QString&)
{
    const LockedRun::WindowAside aside;
    return dialog.exec();
}

QAction* QtUi::runPopup(QMenu& menu, const QPoint& globalPos, const QString&, const QString&)
{
    const LockedRun::WindowAside aside;
    return menu.exec(globalPos);
}

QDateTime QtUi::now()
{
    return QDateTime::currentDateTime();
}

qint64 QtUi::keyClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void installQtUi()
{
    static QtUi qtUi;
    setDefaultUi(&qtUi);
}

} // namespace ui
