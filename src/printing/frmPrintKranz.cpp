/*
 * Edits the printer, left margin and card type of the four card kinds, held in the application
 * settings. One index from 0 to 3 ties together the control name suffixes, the captions, the
 * member arrays and the settings keys. The constructor fills the lists first and then selects what
 * is stored. Button, Escape and window close all lead to closeEvent, which saves once and ends the
 * dialog as accepted. Values that cannot be used are left out of saving, so the stored setting
 * survives.
 */
#include "printing/frmPrintKranz.h"

#include "app/Numbers.h"
#include "forms/FormBuilder.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Twips.h"
#include "reportengine/Printers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace printing {

namespace {

using records::Ctl;
using records::placed;

// Appended to the base names of the controls: index 1 gives cboPrinterD, txtRandD and
// cboKartentypD. The order must match kRowCaption and the settings key arrays.
const char* const kSuffix[4] = {"", "D", "An", "AnD"};
const char* const kRowCaption[4] = {"Carte simple", "Carte triple", "Carte spécial simple", "Carte spécial triple"};

// A double-headed arrow over the words "Seitenrand links" written upwards in blue, a grey rule at
// the right edge: the margin is the distance from the left edge of the card.
class MarginPicture : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // All measures follow from the widget's size. At 25 by 93 pixels the rule stands at x 23, the
    // arrow at y 6 with heads of 4, and the words begin below y 12.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int w = width();
        const int h = height();
        const int ruleX = w - 2;
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 2));
        p.drawLine(ruleX, 0, ruleX, h);
        // The arrow spans the picture, its heads at both ends.
        const int y = qMax(4, w / 4);
        const int head = qMax(3, w / 6);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(1, y, ruleX - 1, y);
        p.drawLine(1, y, 1 + head, y - head);
        p.drawLine(1, y, 1 + head, y + head);
        p.drawLine(ruleX - 1, y, ruleX - 1 - head, y - head);
        p.drawLine(ruleX - 1, y, ruleX - 1 - head, y + head);
        // The words from bottom to top below the arrow.
        const int textTop = y + head + 2;
        p.setPen(Qt::blue);
        QFont f = font();
        const QString words = QStringLiteral("Seitenrand links");
        // Starts at two thirds of the width left of the rule and shrinks until the words fit the
        // height below the arrow, but not under 6 pixels. With 25 by 93 pixels that is a start of
        // 14 and a room of 81.
        int size = qMax(6, (ruleX - 2) * 2 / 3);
        f.setPixelSize(size);
        while (size > 6 && QFontMetrics(f).horizontalAdvance(words) > h - textTop) {
            --size;
            f.setPixelSize(size);
        }
        p.setFont(f);
        // After moving the origin to the lower left corner and turning by -90 degrees, x runs up
        // the widget and y runs to the right. The rectangle therefore covers the part below the
        // arrow and left of the rule.
        p.translate(0, h);
        p.rotate(-90);
        p.drawText(QRect(0, 0, h - textTop, ruleX - 1), Qt::AlignCenter, words);
    }
};

// Both frames get four rows 360 twips apart, with tops at 210, 570, 930 and 1290. The labels are
// numbered 1 to 4 in the upper frame and 5 to 8 in the lower one.
records::ControlTable printKranz()
{
    records::ControlTable t;
    t.push_back(placed(QStringLiteral("fraEinfach"), Ctl::Frame, QStringLiteral("Imprimeur"), "", {60, 90, 5835, 1695}));
    t.push_back(placed(QStringLiteral("fraDreifach"), Ctl::Frame, QStringLiteral("Type de carte"), "", {60, 1830, 5835, 1695}));
    for (int i = 0; i < 4; ++i) {
        const double top = 210 + 360 * i;
        const QString suffix = QString::fromLatin1(kSuffix[i]);
        const QString caption = QString::fromUtf8(kRowCaption[i]);
        t.push_back(placed(QStringLiteral("Label%1").arg(i + 1), Ctl::Label, caption, "fraEinfach", {120, top + 60, 1700, 195}));
        t.push_back(placed(QStringLiteral("cboPrinter") + suffix, Ctl::DropList, {}, "fraEinfach", {1860, top, 3105, 315}));
        auto rand = placed(QStringLiteral("txtRand") + suffix, Ctl::Text, {}, "fraEinfach", {5370, top, 375, 315});
        rand.toolTip = QStringLiteral("Seitenrand links (mm)");
        t.push_back(rand);
        t.push_back(placed(QStringLiteral("Label%1").arg(i + 5), Ctl::Label, caption, "fraDreifach", {120, top + 60, 1700, 195}));
        t.push_back(placed(QStringLiteral("cboKartentyp") + suffix, Ctl::DropList, {}, "fraDreifach", {1860, top, 3885, 315}));
    }
    t.push_back(placed(QStringLiteral("cmdExit"), Ctl::ExitButton, QStringLiteral("&Appliquer"), "", {4890, 3600, 1000, 375}));
    return t;
}

} // namespace

frmPrintKranz::frmPrintKranz(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintKranz"));
    setWindowTitle(QStringLiteral("Option pression de carte"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const auto controls = records::buildControls(*this, printKranz());
    setFixedSize(ui::twipsToPixels(5955, 4035));

    const QStringList printers = reportengine::printers().installedNames();
    const QString defaultPrinter = reportengine::printers().defaultName();
    for (int i = 0; i < 4; ++i) {
        const QString suffix = QString::fromLatin1(kSuffix[i]);
        cboPrinter[size_t(i)] = qobject_cast<QComboBox*>(controls.at(QStringLiteral("cboPrinter") + suffix));
        txtRand[size_t(i)] = qobject_cast<QLineEdit*>(controls.at(QStringLiteral("txtRand") + suffix));
        cboKartentyp[size_t(i)] = qobject_cast<QComboBox*>(controls.at(QStringLiteral("cboKartentyp") + suffix));
        txtRand[size_t(i)]->setAlignment(Qt::AlignRight);
        // Stays in the box when the stored margin is not numeric.
        txtRand[size_t(i)]->setText(QStringLiteral("0"));
        txtRand[size_t(i)]->installEventFilter(this);
        for (int t = 0; t < 10; ++t)
            cboKartentyp[size_t(i)]->addItem(QString::fromUtf8(kCardTypeNames[size_t(t)]), t + 1);
    }
    // Card types: a stored number finds its entry (or none); anything else takes the first.
    for (int i = 0; i < 4; ++i) {
        // A stored "3" selects index 2. A stored "12" matches none of the entries 1 to 10 and
        // leaves the list without a selection, as does a number that fails to parse, because -1
        // matches no entry. Save() then skips the list and the stored value remains.
        const QString stored = settings::get(key::Kartentyp[size_t(i)]);
        int index = 0;
        if (IsNumeric(stored)) {
            index = -1;
            double n = 0;
            try {
                n = ParseNumber(stored);
            } catch (const ConversionError&) {
                n = -1;
            }
            for (int t = 0; t < 10; ++t)
                if (double(t + 1) == n)
                    index = t;
        }
        cboKartentyp[size_t(i)]->setCurrentIndex(index);
    }
    // The lists have to be filled before a printer is selected below, and in the order of the
    // printers list, because the index found there is used directly in the combo box.
    for (QComboBox* c : cboPrinter)
        c->addItems(printers);
    for (int i = 0; i < 4; ++i) {
        const QString rand = settings::get(key::SeitenrandKarte[size_t(i)]);
        if (IsNumeric(rand))
            txtRand[size_t(i)]->setText(rand);
    }
    // A stored printer is found exactly (case counts); none stored: the default printer.
    for (int i = 0; i < 4; ++i) {
        const QString stored = settings::get(key::Kartendrucker[size_t(i)]);
        // A stored printer that is no longer installed gives -1 and an empty selection. Save()
        // skips the empty text, so the stored name is kept until another printer is chosen.
        cboPrinter[size_t(i)]->setCurrentIndex(int(printers.indexOf(stored.isEmpty() ? defaultPrinter : stored)));
    }

    // Fills the gap between the printer lists, which end at 4965 twips, and the margin boxes,
    // which start at 5370.
    Image1 = new MarginPicture(controls.at(QStringLiteral("fraEinfach")));
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(ui::twipsToPixels(QRectF(4980, 210, 375, 1395)));

    cmdExit = qobject_cast<QPushButton*>(controls.at(QStringLiteral("cmdExit")));
    connect(cmdExit, &QPushButton::clicked, this, &frmPrintKranz::cmdExit_Click);
}

void frmPrintKranz::cmdExit_Click()
{
    close();
}

// Each value is checked on its own, so an unusable one in a row does not keep the others from
// being stored. The card type is stored as its number from 1 to 10, not as the list index.
void frmPrintKranz::Save()
{
    for (int i = 0; i < 4; ++i) {
        const QString rand = txtRand[size_t(i)]->text();
        if (IsNumeric(rand))
            settings::set(key::SeitenrandKarte[size_t(i)], rand);
    }
    for (int i = 0; i < 4; ++i) {
        const QString printer = cboPrinter[size_t(i)]->currentText();
        if (!printer.isEmpty())
            settings::set(key::Kartendrucker[size_t(i)], printer);
    }
    for (int i = 0; i < 4; ++i)
        if (cboKartentyp[size_t(i)]->currentIndex() >= 0)
            settings::set(key::Kartentyp[size_t(i)], QString::number(cboKartentyp[size_t(i)]->currentData().toInt()));
}

// Only the first close event of a dialog object stores, since m_saved is not reset. The base
// closeEvent is not called, because it would call reject(), which here calls close() again.
void frmPrintKranz::closeEvent(QCloseEvent* event)
{
    // There is no cancel: every way of closing stores what the dialog shows.
    if (!m_saved) {
        m_saved = true;
        Save();
    }
    event->accept();
    QDialog::done(QDialog::Accepted);
}

// Escape arrives here. The base version would hide the dialog without a close event, and Save()
// would not run.
void frmPrintKranz::reject()
{
    close();
}

// Returning true swallows the key before the box sees it. Only the ASCII digits 0 to 9 count, and
// keys without digit text such as the arrows or Delete are swallowed too. Tab, Return and Escape
// pass so that changing fields, the default button and closing still work.
bool frmPrintKranz::eventFilter(QObject* watched, QEvent* event)
{
    // Margins take digits and Backspace only.
    if (event->type() == QEvent::KeyPress) {
        for (QLineEdit* box : txtRand)
            if (watched == box) {
                auto* key = static_cast<QKeyEvent*>(event);
                const QString text = key->text();
                const bool digit = text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
                const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab
                    || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                    || key->key() == Qt::Key_Escape;
                if (!digit && !editing)
                    return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace printing
