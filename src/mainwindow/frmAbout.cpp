/*
 * Builds a small fixed-size information window in code and shows it modally. The constructor
 * places each child by pixel geometry and then fills in the title, version and description texts;
 * showModal() holds the window on its stack for as long as it is open.
 */
#include "mainwindow/frmAbout.h"

#include "app/Pictures.h"
#include "app/Version.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiServices.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

frmAbout::frmAbout(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Info"));
    // Comes before the children, because their geometry is worked out from width() and height().
    setFixedSize(ui::twipsToPixels(4875, 3675));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 16, 56, 56);
    Image1->setPixmap(pictures::logo(56));

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont title(QStringLiteral("Verdana"));
    title.setPointSize(16);
    title.setBold(true);
    lblTitle->setFont(title);
    // Starts at 88, to the right of the logo, which ends at 16 + 56 = 72; the width leaves 12
    // pixels free at the right edge.
    lblTitle->setGeometry(88, 16, width() - 100, 32);

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(90, 50, width() - 100, 22);

    for (int i = 0; i < 2; ++i) {
        Line1[i] = new QFrame(this);
        // Gives the names Line1(0) and Line1(1).
        Line1[i]->setObjectName(QStringLiteral("Line1(%1)").arg(i));
        Line1[i]->setFrameShape(QFrame::HLine);
        Line1[i]->setFrameShadow(QFrame::Sunken);
    }
    Line1[0]->setGeometry(16, 88, width() - 32, 3);

    lblDescription = new QLabel(this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescription->setGeometry(16, 100, width() - 32, 60);

    Line1[1]->setGeometry(16, height() - 62, width() - 32, 3);

    cmdOK = new QPushButton(QStringLiteral("&Exit"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    // The right edge is at width() - 112 + 96, so 16 pixels from the border; the bottom edge is at
    // height() - 46 + 30, also 16. The lower line, at height() - 62, lies 16 pixels above the
    // button.
    cmdOK->setGeometry(width() - 112, height() - 46, 96, 30);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    // Load step. Escape closes through the dialog's cancel role, Enter through the default button.
    setWindowTitle(QStringLiteral("Info sur ") + ui::kAppTitle);
    lblVersion->setText(version::text());
    lblTitle->setText(ui::kAppTitle);
    lblDescription->setText(version::kFileDescription);
}

void frmAbout::cmdOK_Click()
{
    accept();
}

void frmAbout::showModal(QWidget* owner)
{
    frmAbout about(owner);
    ui::Ui().execModal(about);
}
