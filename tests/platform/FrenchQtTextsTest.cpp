/*
 * Checks the French wording of Qt's own message boxes, file dialog and print dialog while the
 * translator is installed. The fixture installs it before each test body, so the dialogs are built
 * with the French texts already in force. Some tests only read labels and buttons from a finished
 * dialog. Others provoke a nested message box, and there a timer set beforehand has to read and
 * close it, because the call that opens it does not return until it is closed.
 */
#include "platform/ui/FrenchQtTexts.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

namespace {

// Installs the texts for one test and takes them away again, so other tests see Qt's own.
class FrenchQtTexts : public ::testing::Test {
protected:
    void SetUp() override { m_translator = ui::installFrenchQtTexts(); }
    void TearDown() override
    {
        // The application keeps only a pointer to the translator, so it is taken out before the
        // fixture, which owns it, deletes it.
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
    }
    QTranslator* m_translator = nullptr;
};

} // namespace

TEST_F(FrenchQtTexts, MessageBoxButtonsSpeakFrench)
{
    QMessageBox box;
    // button() gives null for a standard button that was not set, so each button in the table
    // below has to be named here too.
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok
                           | QMessageBox::Retry | QMessageBox::Abort | QMessageBox::Ignore);
    const struct {
        QMessageBox::StandardButton button;
        const char* text;
    } cases[] = {
        {QMessageBox::Yes, "&Oui"},         {QMessageBox::No, "&Non"},
        {QMessageBox::Cancel, "Annuler"},   {QMessageBox::Ok, "OK"},
        {QMessageBox::Retry, "Réessayer"},  {QMessageBox::Abort, "Abandonner"},
        {QMessageBox::Ignore, "Ignorer"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(box.button(c.button), nullptr) << c.text;
        // The expected texts are read as UTF-8 because of the é in "Réessayer". The ampersand is
        // part of the text: it marks the shortcut letter.
        EXPECT_EQ(box.button(c.button)->text(), QString::fromUtf8(c.text));
    }
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
}

TEST_F(FrenchQtTexts, FileDialogLabelsSpeakFrench)
{
    QFileDialog dialog;
    // Only Qt's own dialog is made of child widgets; with a native one the lookups below would
    // have nothing to find.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The labels are found by the object names Qt gives them inside its dialog. A name that no
    // longer matches yields null, which the assertion stops at before any text is read.
    const auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    const auto* fileName = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    const auto* fileType = dialog.findChild<QLabel*>(QStringLiteral("fileTypeLabel"));
    ASSERT_TRUE(lookIn && fileName && fileType);
    EXPECT_EQ(lookIn->text(), QStringLiteral("Regarder dans:"));
    EXPECT_EQ(fileName->text(), QStringLiteral("&Nom du fichier:"));
    EXPECT_EQ(fileType->text(), QStringLiteral("Type de fichier:"));
    const auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
}

// A typed name that names no file: the dialog's own refusal comes in French too.
TEST_F(FrenchQtTexts, FileDialogRefusesAMissingFileInFrench)
{
    QFileDialog dialog(nullptr, QStringLiteral("Import"), testenv::freshDir(QStringLiteral("openfile")));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.show();
    QString said;
    // Set before accept(), which blocks in the refusal's own event loop; the timer fires there,
    // when the box is the active modal widget. If no box appears, `said` stays empty and the
    // comparison fails.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            said = box->text();
            box->accept();
        }
    });
    dialog.selectFile(QStringLiteral("Tireurs.csv"));
    // As Enter in the name box does.
    QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);
    EXPECT_EQ(said, QStringLiteral(
                        "Tireurs.csv\nFichier introuvable.\nVeuillez vérifier que le nom du fichier est correct."));
    EXPECT_TRUE(dialog.isVisible()) << "the dialog waits for another name";
}

TEST_F(FrenchQtTexts, PrintDialogSpeaksFrench)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    QPrintDialog dialog(&printer);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Imprimer"));
    const auto* box = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->button(QDialogButtonBox::Ok), nullptr);
    // The print dialog gives its Ok button a text of its own, unlike the plain "OK" of a message
    // box.
    EXPECT_EQ(box->button(QDialogButtonBox::Ok)->text(), QStringLiteral("&Imprimer"));
    EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
    QStringList titles;
    // All titles are gathered, so the check depends on neither the order nor the number of groups,
    // and a failure prints what was found.
    for (const QGroupBox* group : dialog.findChildren<QGroupBox*>())
        titles << group->title();
    EXPECT_TRUE(titles.contains(QStringLiteral("Imprimante"))) << titles.join(u'|').toStdString();
}

// Printing to a file that exists: Qt's own question comes in French.
TEST_F(FrenchQtTexts, PrintDialogAsksInFrenchBeforeReplacingAFile)
{
    const QString file = QDir(testenv::freshDir(QStringLiteral("printfile"))).filePath(QStringLiteral("Liste.pdf"));
    // Opening for writing creates the file. It can stay empty, since its existence alone brings up
    // the question.
    QFile existing(file);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    QPrintDialog dialog(&printer);
    dialog.show();
    QString asked;
    // Set before the click on Ok, which returns only once the question is answered. Answering No
    // ends the question's event loop and lets the test go on.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = box->text();
            box->button(QMessageBox::No)->click();
        }
    });
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    buttons->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(asked, QStringLiteral("Le fichier %1 existe déjà.\nVoulez-vous le remplacer?").arg(file));
    // Rejected is 0, the result a dialog has until it is accepted, so this shows that the click on
    // Ok did not go through.
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "No keeps the file and the dialog";
}
