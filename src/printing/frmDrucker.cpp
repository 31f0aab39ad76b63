/*
 * Builds the dialog that picks a printer and two margins for each of three sheets and keeps them
 * in the settings. The constructor turns a table of control records into widgets, finds them again
 * by name and fills them from the settings. The exit button, Escape and the close box all end in
 * closeEvent, which lets the dialog go only if QueryUnload accepts the values. Index 0, 1, 2 ties
 * together distance, letter, row label, widgets and settings keys, so all these arrays must keep
 * the same order.
 */
#include "printing/frmDrucker.h"

#include "app/Numbers.h"
#include "forms/FormBuilder.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiServices.h"
#include "printing/StandblattOptions.h"
#include "reportengine/Printers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace printing {

namespace {

const char* const kDistance[3] = {"25m", "50m", "300m"};
// The letter ends the control names: index 1 gives cboDruckerB, txtRandB and txtRandObenB. The
// constructor builds the same names to find the widgets, so both places must change together.
const char kLetter[3] = {'A', 'B', 'C'};
// The label arrays of the rows: 25 m, 50 m, 300 m; index 0, 1, 2 for the three frames.
const char* const kRowLabel[3] = {"Label2", "Label3", "Label1"};

using records::Ctl;
using records::placed;

// Three frames side by side, one row per sheet in each.
records::ControlTable drucker()
{
    records::ControlTable t;
    t.push_back(placed(QStringLiteral("Frame1"), Ctl::Frame, QStringLiteral("Selection d'imprimante"), "", {60, 120, 6675, 1395}));
    t.push_back(placed(QStringLiteral("Frame2"), Ctl::Frame, QStringLiteral("Marge latérale à g. (mm)"), "", {6840, 120, 3375, 1395}));
    t.push_back(placed(QStringLiteral("Frame3"), Ctl::Frame, QStringLiteral("Marge latérale en haut (mm)"), "",
                   {10320, 120, 3375, 1395}));
    for (int i = 0; i < 3; ++i) {
        const QString distance = QString::fromLatin1(kDistance[i]);
        // Rows are 360 twips apart, and a label sits 120 below the top of its box so that their
        // texts line up. The third row (i = 2) has its label at 1080 and its box at 960.
        const double labelTop = 360 + 360 * i;
        const double boxTop = 240 + 360 * i;
        const QString letter(QLatin1Char(kLetter[i]));
        t.push_back(placed(QStringLiteral("%1(0)").arg(QLatin1String(kRowLabel[i])), Ctl::Label,
                       QStringLiteral("Imprimeur feuille de stand TEC ") + distance, "Frame1", {150, labelTop, 2700, 195}));
        t.push_back(placed(QStringLiteral("cboDrucker") + letter, Ctl::DropList, {}, "Frame1", {2880, boxTop, 3675, 315}));
        const char* frames[2] = {"Frame2", "Frame3"};
        const QString boxes[2] = {QStringLiteral("txtRand"), QStringLiteral("txtRandOben")};
        for (int f = 0; f < 2; ++f) {
            // Index 0 of each label array is taken by the printer frame, so the margin frames use
            // f + 1: the first row gets Label2(1) and Label2(2).
            t.push_back(placed(QStringLiteral("%1(%2)").arg(QLatin1String(kRowLabel[i])).arg(f + 1), Ctl::Label,
                           QStringLiteral("feuille de stand TEC ") + distance, frames[f], {150, labelTop, 1950, 195}));
            t.push_back(placed(boxes[f] + letter, Ctl::Text, {}, frames[f], {2160, boxTop, 615, 315}));
            // Label1 to Label3 are the row arrays, so the unit labels start at 4. The left margins
            // get 4 to 6 and the top margins 7 to 9, the last from 4 + 3 * 1 + 2.
            t.push_back(placed(QStringLiteral("Label%1").arg(4 + 3 * f + i), Ctl::Label, QStringLiteral("mm"), frames[f],
                           {2880, boxTop + 60, 400, 195}));
        }
    }
    t.push_back(placed(QStringLiteral("cmdExit"), Ctl::ExitButton, QStringLiteral("&Exit"), "", {12720, 1560, 975, 375}));
    return t;
}

} // namespace

frmDrucker::frmDrucker(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDrucker"));
    setWindowTitle(QStringLiteral("Imprimeur"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const auto controls = records::buildControls(*this, drucker());
    setFixedSize(ui::twipsToPixels(13785, 2040));

    // Printers in the order the system lists them; the three lists are equal.
    const QStringList printers = reportengine::printers().installedNames();
    const QString defaultPrinter = reportengine::printers().defaultName();
    for (int i = 0; i < 3; ++i) {
        const QString letter(QLatin1Char(kLetter[i]));
        // qobject_cast gives null if the control is of another class, and the pointers are used
        // right below without a test. The control kinds in drucker() must therefore fit these
        // members.
        cboDrucker[size_t(i)] = qobject_cast<QComboBox*>(controls.at(QStringLiteral("cboDrucker") + letter));
        txtRand[size_t(i)] = qobject_cast<QLineEdit*>(controls.at(QStringLiteral("txtRand") + letter));
        txtRandOben[size_t(i)] = qobject_cast<QLineEdit*>(controls.at(QStringLiteral("txtRandOben") + letter));
        cboDrucker[size_t(i)]->addItems(printers);

        // A stored printer is found exactly (case counts); none stored: the default printer.
        const QString stored = settings::get(key::Standblattdrucker[size_t(i)]);
        const QString wanted = stored.isEmpty() ? defaultPrinter : stored;
        // For a printer that is no longer installed indexOf gives -1, which leaves the list
        // without a choice. QueryUnload then sees an empty text and asks for a printer.
        cboDrucker[size_t(i)]->setCurrentIndex(int(printers.indexOf(wanted)));
        const QString rand = settings::get(key::StandblattRand[size_t(i)]);
        const QString randOben = settings::get(key::StandblattRandOben[size_t(i)]);
        // A margin never stored is shown as 0, which passes the numeric test, so the user need not
        // fill it in before leaving.
        txtRand[size_t(i)]->setText(rand.isEmpty() ? QStringLiteral("0") : rand);
        txtRandOben[size_t(i)]->setText(randOben.isEmpty() ? QStringLiteral("0") : randOben);
    }

    cmdExit = qobject_cast<QPushButton*>(controls.at(QStringLiteral("cmdExit")));
    connect(cmdExit, &QPushButton::clicked, this, &frmDrucker::cmdExit_Click);
}

void frmDrucker::cmdExit_Click()
{
    close();
}

bool frmDrucker::QueryUnload()
{
    // A failure only clears this flag and the loops go on, so one attempt to close reports all
    // failures. Values that pass are stored even when another one fails and the dialog stays open.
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
    // Tests one column of margins and stores the text as typed, without converting it. A failure
    // names the distance, as in "Marge latérale à g. feuille de stand 25m!".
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
        // The base closeEvent is not called because it would go through reject(), which here calls
        // close() again. done() ends the modal loop directly, with Accepted as the result for
        // Escape and the close box too.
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
