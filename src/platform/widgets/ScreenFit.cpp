#include "platform/widgets/ScreenFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStyle>
#include <algorithm>
#include <utility>
#include <vector>

namespace ui {

namespace {

// What a window manager adds around a window's client area: title bar and borders.
constexpr int kFrameHeight = 40;
constexpr int kFrameWidth = 16;
// What a title bar holds besides its text: the window's icon and its three buttons.
constexpr int kTitleBarExtra = 120;

QRect availableArea(const QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Keeps a dialog built by a layout as wide as its title needs; found again when it is shown anew.
class TitleStrut : public QSpacerItem {
public:
    TitleStrut()
        : QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed)
    {
    }
};

TitleStrut* titleStrut(QLayout& layout)
{
    for (int i = 0; i < layout.count(); ++i)
        if (auto* strut = dynamic_cast<TitleStrut*>(layout.itemAt(i)))
            return strut;
    return nullptr;
}

int titleWidth(const QDialog& dialog)
{
    if (dialog.windowTitle().isEmpty())
        return 0;
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(dialog.windowTitle()) + kTitleBarExtra;
}

// A layout of rows can be widened by an empty item as wide as the title; a row of columns cannot.
bool addStrut(QLayout& layout, TitleStrut* strut)
{
    if (auto* box = qobject_cast<QBoxLayout*>(&layout)) {
        if (box->direction() != QBoxLayout::TopToBottom && box->direction() != QBoxLayout::BottomToTop)
            return false;
        box->addItem(strut);
    } else if (auto* grid = qobject_cast<QGridLayout*>(&layout)) {
        grid->addItem(strut, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
    } else {
        layout.addItem(strut);
    }
    return true;
}

void widenForTitle(QDialog& dialog, int roomWidth)
{
    QLayout* layout = dialog.layout();
    if (!layout)
        return;
    const int need = std::min(titleWidth(dialog), roomWidth);
    TitleStrut* strut = titleStrut(*layout);
    if (!strut) {
        if (need <= dialog.width())
            return;
        strut = new TitleStrut;
        if (!addStrut(*layout, strut)) {
            delete strut;
            return;
        }
    }
    strut->changeSize(need, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->invalidate();
    layout->activate();
    if (dialog.width() < need && need <= dialog.maximumWidth())
        dialog.resize(need, dialog.height());
}

// The size the dialog shows with: as it stands once shown, else as its layout asks.
QSize shownSize(const QDialog& dialog)
{
    QSize size = dialog.size();
    if (!dialog.isVisible() && !dialog.testAttribute(Qt::WA_Resized) && dialog.layout())
        size = dialog.sizeHint();
    return size.expandedTo(dialog.minimumSize()).boundedTo(dialog.maximumSize());
}

// The row of buttons that ends a dialog laid out in rows (its OK and Cancel), taken out of the
// layout; none when its last row holds anything but buttons and spaces.
QBoxLayout* takeButtonRow(QLayout& layout)
{
    auto* rows = qobject_cast<QBoxLayout*>(&layout);
    if (!rows || rows->direction() != QBoxLayout::TopToBottom)
        return nullptr;
    int last = rows->count() - 1;
    while (last >= 0 && dynamic_cast<TitleStrut*>(rows->itemAt(last)))
        --last;
    if (last < 1)
        return nullptr;
    auto* row = qobject_cast<QBoxLayout*>(rows->itemAt(last)->layout());
    if (!row)
        return nullptr;
    bool button = false;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem* item = row->itemAt(i);
        if (item->spacerItem())
            continue;
        if (!qobject_cast<QAbstractButton*>(item->widget()))
            return nullptr;
        button = true;
    }
    if (!button)
        return nullptr;
    rows->takeAt(last);
    return row;
}

// Puts everything the dialog holds into a scroll area that fills it; a menu bar stays on top, and
// the row of buttons that ends it stays under the scrolled part, so that the dialog can be ended
// without scrolling.
void scrollContents(QDialog& dialog, QSize natural, int roomHeight, int roomWidth)
{
    const bool fixed = dialog.minimumSize() == dialog.maximumSize();
    std::vector<std::pair<QWidget*, bool>> children;
    for (QObject* o : dialog.children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow())
            children.emplace_back(w, !(w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)));
    }

    auto* content = new QWidget;
    QWidget* menuBar = nullptr;
    QBoxLayout* buttons = nullptr;
    if (QLayout* layout = dialog.layout()) {
        menuBar = layout->menuBar();
        if (menuBar) {
            natural.rheight() -= menuBar->sizeHint().height();
            layout->setMenuBar(nullptr);
        }
        buttons = takeButtonRow(*layout);
        if (buttons) {
            // Under the scrolled part, with the margins it had.
            const QMargins m = layout->contentsMargins();
            buttons->setContentsMargins(m.left(), m.bottom(), m.right(), m.bottom());
        }
        // Takes the layout off the dialog, with the controls it places.
        content->setLayout(layout);
    } else {
        content->setMinimumSize(natural);
    }
    auto inButtons = [buttons](QWidget* w) {
        if (buttons)
            for (int i = 0; i < buttons->count(); ++i)
                if (buttons->itemAt(i)->widget() == w)
                    return true;
        return false;
    };
    for (const auto& [w, shown] : children) {
        if (w == menuBar || inButtons(w))
            continue;
        if (w->parentWidget() != content)
            w->setParent(content);
        w->setVisible(shown);
    }

    dialog.setMinimumSize(0, 0);
    dialog.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto* area = new QScrollArea(&dialog);
    area->setObjectName(QString::fromLatin1(kScreenFitArea));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    auto* outer = new QVBoxLayout(&dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    if (menuBar)
        outer->setMenuBar(menuBar);
    outer->addWidget(area);
    if (buttons)
        outer->addLayout(buttons);
    area->show();

    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    const QSize size(std::min(natural.width() + bar, roomWidth), roomHeight);
    if (fixed)
        dialog.setFixedSize(size);
    else
        dialog.resize(size);
}

// The widths Qt gives a message box on a screen this wide: a box whose text is wider than the first
// is widened for its longest word, up to the most, and its text wrapped to that width.
struct MessageBoxWidths {
    int first;
    int most;
};

MessageBoxWidths messageBoxWidths(int screenWidth)
{
    return {std::min(screenWidth / 2, 500), screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000)};
}

// A dialog placed before it was fitted is moved back onto the screen.
void keepOnScreen(QDialog& dialog)
{
    if (!dialog.testAttribute(Qt::WA_Moved))
        return;
    const QRect area = availableArea(dialog);
    if (area.isEmpty())
        return;
    const int x = std::max(area.left(), std::min(dialog.x(), area.right() + 1 - dialog.width() - kFrameWidth));
    const int y = std::max(area.top(), std::min(dialog.y(), area.bottom() + 1 - dialog.height() - kFrameHeight));
    if (QPoint(x, y) != dialog.pos())
        dialog.move(x, y);
}

class DialogScreenFit : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow())
                fitToScreen(*dialog);
        }
        return false;
    }
};

} // namespace

int screenRoomHeight(const QWidget& window)
{
    const QRect area = availableArea(window);
    return area.isEmpty() ? QWIDGETSIZE_MAX : area.height() - kFrameHeight;
}

int screenRoomWidth(const QWidget& window)
{
    const QRect area = availableArea(window);
    return area.isEmpty() ? QWIDGETSIZE_MAX : area.width() - kFrameWidth;
}

bool fitDialog(QDialog& dialog, int roomHeight, int roomWidth)
{
    // Qt sizes its message boxes itself, and their texts wrap.
    if (qobject_cast<QMessageBox*>(&dialog))
        return false;
    if (dialog.findChild<QScrollArea*>(QString::fromLatin1(kScreenFitArea), Qt::FindDirectChildrenOnly)) {
        if (dialog.height() > roomHeight)
            dialog.resize(dialog.width(), roomHeight);
        return true;
    }
    dialog.ensurePolished();
    if (QLayout* layout = dialog.layout())
        layout->activate();
    widenForTitle(dialog, roomWidth);
    const QSize natural = shownSize(dialog);
    if (natural.height() <= roomHeight)
        return false;
    if (dialog.minimumHeight() <= roomHeight) {
        // The contents give way.
        dialog.resize(natural.width(), roomHeight);
        return false;
    }
    scrollContents(dialog, natural, roomHeight, roomWidth);
    return true;
}

void fitToScreen(QDialog& dialog)
{
    fitDialog(dialog, screenRoomHeight(dialog), screenRoomWidth(dialog));
    keepOnScreen(dialog);
}

void fitMessageText(QMessageBox& box)
{
    // What a box holds above and below its text: margins, the row of buttons, a title bar's worth to spare.
    constexpr int kBeside = 120;
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const int at = grid && label ? grid->indexOf(label) : -1;
    if (at < 0)
        return;
    // It opens on its parent's screen.
    const QWidget& on = box.parentWidget() ? *box.parentWidget()->window() : static_cast<const QWidget&>(box);
    const QRect screen = availableArea(on);
    if (screen.isEmpty())
        return;
    const MessageBoxWidths widths = messageBoxWidths(screen.width());
    // The widest box that lies on the screen with its frame.
    const int widest = std::min(widths.most, screenRoomWidth(on));
    const int roomHeight = screenRoomHeight(on) - kBeside;
    // What the box lays beside its text (margins, icon), as wide.
    label->setMinimumWidth(widths.most);
    grid->invalidate();
    const int beside = grid->totalMinimumSize().width() - widths.most;
    label->setMinimumWidth(0);
    grid->invalidate();
    label->setWordWrap(false);
    const int natural = label->sizeHint().width();
    label->setWordWrap(true);
    const int longest = label->minimumSizeHint().width();
    // As Qt lays the text: its lines whole where they fit its first width, else wrapped to the width
    // it widens the box to for its longest word, up to its most.
    const int wrapped = std::min(std::max(widths.first, longest + beside), widths.most) - beside;
    const int shown = natural + beside <= widths.first ? natural : wrapped;
    if (longest + beside <= widest && label->heightForWidth(shown) <= roomHeight)
        return;

    // The text in a scroll area as wide as the box can be: it wraps there, and a word wider still
    // scrolls. The box's own label, whose wrapping Qt sets as it sizes the box, stays hidden.
    auto* text = new QLabel(label->text());
    text->setTextFormat(label->textFormat());
    text->setAlignment(label->alignment());
    text->setTextInteractionFlags(label->textInteractionFlags());
    text->setOpenExternalLinks(label->openExternalLinks());
    text->setContentsMargins(label->contentsMargins());
    text->setMargin(label->margin());
    text->setIndent(label->indent());
    text->setWordWrap(true);
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    grid->removeWidget(label);
    label->hide();
    auto* area = new QScrollArea(&box);
    area->setObjectName(QString::fromLatin1(kScreenFitArea));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(text);
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    const int width = std::min(natural, widest - beside - bar);
    const bool wide = longest > width;
    const int height = text->heightForWidth(width) + (wide ? bar : 0);
    // Each scroll bar stays or stays away: one that came and went as the text wraps would leave a
    // bar of nothing to scroll.
    area->setHorizontalScrollBarPolicy(wide ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(height > roomHeight ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    area->setMinimumWidth(width + bar);
    area->setFixedHeight(std::min(height, roomHeight));
    grid->addWidget(area, row, column, rows, columns);
}

QObject* fitDialogsToScreen()
{
    auto* filter = new DialogScreenFit(qApp);
    qApp->installEventFilter(filter);
    return filter;
}

} // namespace ui
