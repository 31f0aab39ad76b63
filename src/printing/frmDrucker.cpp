#include "printing/frmDrucker.h"

#include "app/Numbers.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiServices.h"
#include "printing/StandblattOptions.h"
#include "reportengine/Printers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace printing {

namespace {

const char* const kDistance[3] = {"25m", "50m", "300m"};

QGroupBox* frame(QWidget* parent, const QString& caption, int left, int top, int width, int height)
{
    auto* f = new QGroupBox(caption, parent);
    f->setGeometry(ui::twipsToPixels(QRectF(left, top, width, height)));
    return f;
}

void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(ui::twipsToPixels(QRectF(left, top, width, height)));
}

} // namespace

frmDrucker::frmDrucker(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDrucker"));
    setWindowTitle(QStringLiteral("Imprimeur"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ui::twipsToPixels(13785, 2040));

    QGroupBox* frame1 = frame(this, QStringLiteral("Selection d'imprimante"), 60, 120, 6675, 1395);
    QGroupBox* frame2 = frame(this, QStringLiteral("Marge latérale à g. (mm)"), 6840, 120, 3375, 1395);
    QGroupBox* frame3 = frame(this, QStringLiteral("Marge latérale en haut (mm)"), 10320, 120, 3375, 1395);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame2->setObjectName(QStringLiteral("Frame2"));
    frame3->setObjectName(QStringLiteral("Frame3"));

    // Printers in the order the system lists them; the three lists are equal.
    const QStringList printers = reportengine::printers().installedNames();
    const QString defaultPrinter = reportengine::printers().defaultName();
    const char letters[3] = {'A', 'B', 'C'};
    for (int i = 0; i < 3; ++i) {
        const int top = 240 + 360 * i;
        const QString distance = QString::fromLatin1(kDistance[i]);
        auto* label = new QLabel(QStringLiteral("Imprimeur feuille de stand TEC ") + distance, frame1);
        place(label, 150, 360 * i + 360 - 120, 2700, 315);
        cboDrucker[size_t(i)] = new QComboBox(frame1);
        cboDrucker[size_t(i)]->setObjectName(QStringLiteral("cboDrucker") + QLatin1Char(letters[i]));
        cboDrucker[size_t(i)]->addItems(printers);
        place(cboDrucker[size_t(i)], 2880, top, 3675, 315);

        txtRand[size_t(i)] = new QLineEdit(frame2);
        txtRand[size_t(i)]->setObjectName(QStringLiteral("txtRand") + QLatin1Char(letters[i]));
        place(txtRand[size_t(i)], 2160, top, 615, 315);
        txtRandOben[size_t(i)] = new QLineEdit(frame3);
        txtRandOben[size_t(i)]->setObjectName(QStringLiteral("txtRandOben") + QLatin1Char(letters[i]));
        place(txtRandOben[size_t(i)], 2160, top, 615, 315);
        for (QGroupBox* f : {frame2, frame3}) {
            auto* row = new QLabel(QStringLiteral("feuille de stand TEC ") + distance, f);
            place(row, 150, 360 * i + 360 - 120, 1950, 315);
            auto* mm = new QLabel(QStringLiteral("mm"), f);
            place(mm, 2880, top, 400, 315);
        }

        // A stored printer is found exactly (case counts); none stored: the default printer.
        const QString stored = settings::get(key::Standblattdrucker[size_t(i)]);
        const QString wanted = stored.isEmpty() ? defaultPrinter : stored;
        cboDrucker[size_t(i)]->setCurrentIndex(int(printers.indexOf(wanted)));
        const QString rand = settings::get(key::StandblattRand[size_t(i)]);
        const QString randOben = settings::get(key::StandblattRandOben[size_t(i)]);
        txtRand[size_t(i)]->setText(rand.isEmpty() ? QStringLiteral("0") : rand);
        txtRandOben[size_t(i)]->setText(randOben.isEmpty() ? QStringLiteral("0") : randOben);
    }

    cmdExit = new QPushButton(QStringLiteral("&Exit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setDefault(true);
    place(cmdExit, 12720, 1560, 975, 375);
    connect(cmdExit, &QPushButton::clicked, this, &frmDrucker::cmdExit_Click);
}

void frmDrucker::cmdExit_Click()
{
    close();
}

bool frmDrucker::QueryUnload()
{
    bool ok = true;
    // Without any installed printer there is nothing to choose: the printer tests pass and no
    // printer setting is written, so the dialog can still be left.
    const bool anyPrinter = cboDrucker[0]->count() > 0;
    const QString printerMessages[3] = {QStringLiteral("Imprimeur feuille de stand 25m pas défini!"),
                                        QStringLiteral("Imprimeur feuille de stand 50m pas défini!!"),
                                        QStringLiteral("Imprimeur feuille de stand 300m pas défini!!")};
    for (int i = 0; i < 3 && anyPrinter; ++i) {
        const QString text = cboDrucker[size_t(i)]->currentText();
        if (!text.isEmpty()) {
            settings::set(key::Standblattdrucker[size_t(i)], text);
        } else {
            ui::Ui().msgBox(printerMessages[i], ui::Icon::Information);
            ok = false;
        }
    }
    const auto margins = [&](const std::array<QLineEdit*, 3>& boxes, const std::array<QString, 3>& keys,
                             const QString& message) {
        for (int i = 0; i < 3; ++i) {
            const QString text = boxes[size_t(i)]->text();
            if (IsNumeric(text)) {
                settings::set(keys[size_t(i)], text);
            } else {
                ui::Ui().msgBox(message + QString::fromLatin1(kDistance[i]) + QLatin1Char('!'), ui::Icon::Information);
                ok = false;
            }
        }
    };
    margins(txtRand, key::StandblattRand, QStringLiteral("Marge latérale à g. feuille de stand "));
    margins(txtRandOben, key::StandblattRandOben, QStringLiteral("Marge latérale en haut feuille de stand "));
    return ok;
}

void frmDrucker::closeEvent(QCloseEvent* event)
{
    if (QueryUnload()) {
        event->accept();
        QDialog::done(QDialog::Accepted);
    } else {
        event->ignore();
    }
}

void frmDrucker::reject()
{
    // Escape closes through the same tests as the close box.
    close();
}

} // namespace printing
