// The way from the two evaluation commands to the press dialog: the question, the dialog over
// the run just made, and in a grouped evaluation the files per section.
#include "reports/EvaluateFixture.h"

#include "printing/PrintingCommands.h"
#include "printing/frmPresse.h"
#include "reports/GroupedEvaluation.h"

#include <QCheckBox>
#include <QPushButton>

using printing::frmPresse;

namespace {

const QString kPress = QStringLiteral("Voulez-vous créer un fichier Presse?");

class PresseAfterEvaluation : public EvaluateTest {
protected:
    void SetUp() override
    {
        EvaluateTest::SetUp();
        registerPrintingCommands(window());
    }
    // Drives the next press dialog: the whole ranking, one entry per line.
    void composeInDialog()
    {
        ui.onModal([this](QDialog& dlg) {
            auto* d = dynamic_cast<frmPresse*>(&dlg);
            EXPECT_NE(d, nullptr);
            if (!d)
                return 0;
            modeInDialog = gruppiertMode;
            openEnabled = d->Command4->isEnabled();
            d->Option1_Click();
            d->chkZeile->setChecked(true);
            d->Command3_Click();
            text = d->richText();
            d->Command2_Click();
            return d->result();
        });
    }
    QString text;
    bool modeInDialog = false;
    bool openEnabled = false;
};

TEST_F(PresseAfterEvaluation, TheEvaluateCommandAsksAndComposesTheRunJustMade)
{
    ui.answer(ui::Answer::Yes);
    composeInDialog();
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw1")));
    EXPECT_EQ(ui.messageTexts(), QStringList{kPress});
    EXPECT_FALSE(modeInDialog);
    EXPECT_FALSE(openEnabled);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Classement général 2024\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Jean Müller & <Fils> (Féchy) "))) << text.toStdString();
}

TEST_F(PresseAfterEvaluation, TheGroupedEvaluationWritesOneFilePerSection)
{
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::OK); // the closing message of the files
    composeInDialog();
    select(QStringLiteral("Ausw2"));
    ASSERT_TRUE(reports::EvaluateGrouped(window()));
    EXPECT_TRUE(modeInDialog);
    EXPECT_TRUE(openEnabled);
    EXPECT_FALSE(gruppiertMode);
    const QString rich = base + QStringLiteral("/Vantrel Ablage/Richtext");
    const QStringList written = files(rich);
    // The profile's section: its club number 01VD0001 gives the prefix "1".
    EXPECT_EQ(written, QStringList{QStringLiteral("1SociétédetirMüller&Fils.rtf")});
    ASSERT_EQ(ui.messageTexts().size(), 2);
    EXPECT_EQ(ui.messageTexts().at(0), kPress);
    EXPECT_TRUE(ui.messageTexts().at(1).startsWith(QStringLiteral("Les fichiers Presse ont été classés dans le dossier ")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Tir de section / Müller 2024\r\n"))) << text.toStdString();
}

// Another station evaluates between this station's run and its "&Etablir": its run fills the work
// tables anew. Neither command composes it under this run's name: the text is refused with a
// message, no file is written, and the box keeps what it held.
TEST_F(PresseAfterEvaluation, AnotherStationsRunIsNeverComposedAsThisOne)
{
    const auto other = db::Connection::open(gConnection->path());
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "grouped" : "Evaluate");
        ui.clear();
        ui.answer(ui::Answer::Yes);
        ui.answer(ui::Answer::OK);
        ui.onModal([&](QDialog& dlg) {
            auto* d = dynamic_cast<frmPresse*>(&dlg);
            EXPECT_NE(d, nullptr);
            if (!d)
                return 0;
            d->Option1_Click();
            d->chkZeile->setChecked(true);
            // The other station's run of another profile, committed while the dialog is open.
            other->execute(QStringLiteral("DELETE FROM rangierung"));
            other->execute(QStringLiteral("INSERT INTO rangierung (zufall, UserID, rang, resultat) VALUES (1200, 3, 1, 99)"));
            d->Command3_Click();
            text = d->richText();
            d->Command2_Click();
            return d->result();
        });
        select(QStringLiteral("Ausw2"));
        ASSERT_TRUE(grouped ? reports::EvaluateGrouped(window()) : reports::Evaluate(window()));
        ASSERT_EQ(ui.messageTexts().size(), 2);
        EXPECT_EQ(ui.messageTexts().at(0), kPress);
        EXPECT_EQ(ui.messageTexts().at(1),
                  QStringLiteral("Le fichier Presse n'a pas pu être établi: un autre poste a fait une évaluation"
                                 " entre-temps, les tables de classement ne contiennent plus la vôtre. Relancez"
                                 " l'évaluation pour établir le fichier Presse."));
        EXPECT_EQ(text, QString());
        EXPECT_TRUE(files(base + QStringLiteral("/Vantrel Ablage/Richtext")).isEmpty());
    }
}

} // namespace
