/*
 * Shows a frameless window with banner, logo, product name and version that goes away on a key
 * press or a click. The visible parts lie inside Frame1, and the two event handlers only decide
 * when to call close().
 */
#include "mainwindow/frmSplash.h"

#include "app/Pictures.h"
#include "app/Version.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiServices.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

frmSplash::frmSplash(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(ui::kAppTitle);
    setFixedSize(ui::twipsToPixels(6330, 3960));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setAutoFillBackground(true);
    QPalette pal = Frame1->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(40, 40, 40));
    Frame1->setPalette(pal);
    // Leaves a rim of 4 pixels on each side; a click on the rim is outside Frame1 and does not
    // close the window.
    Frame1->setGeometry(rect().adjusted(4, 4, -4, -4));
    Frame1->installEventFilter(this);

    // One pixel smaller on each side, so the banner does not cover the box line.
    const QRect inner = Frame1->rect().adjusted(1, 1, -1, -1);
    Image2 = new QLabel(Frame1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(inner.left(), inner.top(), inner.width(), 70);
    // Needs the geometry set above, because the picture is requested in the label's size.
    Image2->setPixmap(pictures::banner(Image2->size()));

    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(30, 96, 112, 112);
    Image1->setPixmap(pictures::logo(112));

    lblProductName = new QLabel(Frame1);
    lblProductName->setObjectName(QStringLiteral("lblProductName"));
    QFont big(QStringLiteral("Verdana"));
    big.setPointSize(30);
    big.setBold(true);
    lblProductName->setFont(big);
    lblProductName->setGeometry(170, 100, inner.width() - 180, 60);

    lblVersion = new QLabel(Frame1);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    QFont small(QStringLiteral("Verdana"));
    small.setPointSize(10);
    lblVersion->setFont(small);
    lblVersion->setGeometry(172, 165, inner.width() - 180, 24);

    // Load step.
    lblVersion->setText(version::text());
    lblProductName->setText(ui::kAppTitle);
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    // Any key that produces a character closes the window, Enter and Escape included.
    const int k = event->key();
    if (!event->text().isEmpty() || k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
        close();
        return;
    }
    // Keys without text, such as Shift or the arrows, go on to QDialog.
    QDialog::keyPressEvent(event);
}

// Clicks on the labels count too: a plain QLabel ignores the press and Qt hands it on to the
// parent, Frame1, where this filter sees it.
bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Frame1 && event->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
