#include "AuswertungFixture.h"

#include "evaluation/RankingCriteria.h"
#include "records/clsAuswertung.h"
#include "records/clsSubAuswertung.h"
#include "services/AuswertungService.h"

#include <QLineEdit>
#include <QPushButton>

// The three saves without any dialog: values and the parent profile in, the row and its side
// effects out; a refused save writes nothing. The evaluation tree stays as it is.

namespace auswertung {

namespace {

using AuswertungServiceTest = AuswertungTest;

ProfileValues validProfile(const QString& description, qint64 report)
{
    ProfileValues v;
    v.report = report;
    v.description = description;
    v.pro = QStringLiteral("12.5");
    v.streich = QStringLiteral("0");
    v.stellen = QStringLiteral("2");
    v.abbrechen = QStringLiteral("99999");
    v.schuetzen = QStringLiteral("(Tous les tireurs)");
    v.sektionID = 0;
    v.divisor = 0;
    v.kat = 1007;
    v.styp = QStringLiteral("(Pas défini)");
    v.splatzausw = QStringLiteral("(Toutes les places de tir)");
    v.kanton = QStringLiteral("BE");
    v.alterID = 0;
    v.alteridUnd = 0;
    v.weiblich = true;
    return v;
}

Priority criterion(const QString& typ, std::optional<qint64> parent = std::nullopt)
{
    Priority p;
    p.typ = typ;
    p.parent = parent;
    return p;
}

QStringList refusal(const std::function<SaveResult()>& save)
{
    const SaveResult r = save();
    EXPECT_EQ(r.id, 0);
    return r.refusals;
}

} // namespace

TEST_F(AuswertungServiceTest, ProfileSavesItsRowAndDropsRulesOnATypeChange)
{
    const int nodes = mainwindow::itemCount(tree());
    const qint64 id = saveProfile(*gConnection, validProfile(QStringLiteral("Neu"), 1), -1, ui::Ui().now()).id;
    EXPECT_EQ(rows(QStringLiteral("SELECT description, report, pro, sektionID, kat, amt, kanton, weiblich, maennlich, "
                                  "Edit IS NOT NULL FROM auswertung WHERE auswID = %1")
                       .arg(id)),
              QStringList{"Neu|1|12.5|NULL|1007|NULL|BE|-1|0|1"});
    EXPECT_EQ(mainwindow::itemCount(tree()), nodes);

    // A stored profile of type 1 with a rule and an exercise on field 3.
    const qint64 p = addProfile(QStringLiteral("Colonnes"), 1);
    const qint64 s = attach(p, 1, 3);
    gConnection->execute(QStringLiteral("INSERT INTO rangprofil (auswID, typ1) VALUES (?, 'Meilleur tir')"), {p});
    const QString sideEffects =
        QStringLiteral("SELECT (SELECT count(*) FROM rangprofil WHERE auswID = %1), "
                       "(SELECT feldID FROM subauswertung WHERE subID = %2), "
                       "(SELECT report || description FROM auswertung WHERE auswID = %1)")
            .arg(p)
            .arg(s);

    // Refused: nothing goes, not even the rules of the type it would have changed.
    ProfileValues bad = validProfile(QString(), 6);
    bad.amt = QStringLiteral("Ost");
    bad.kanton.clear();
    EXPECT_TRUE(changesReportType(*gConnection, bad, p));
    EXPECT_EQ(refusal([&] { return saveProfile(*gConnection, bad, p, ui::Ui().now()); }),
              (QStringList{QString::fromUtf8("Descriptif pas saisi!"),
                           QString::fromUtf8("Evaluation par secteur: Secteur et canton doivent être remplis oucanton "
                                             "rempli et office vide!")}));
    EXPECT_EQ(rows(sideEffects), QStringList{"1|3|1Colonnes"});

    // The same type keeps the rules and the fields.
    EXPECT_FALSE(changesReportType(*gConnection, validProfile(QStringLiteral("Colonnes 2"), 1), p));
    EXPECT_EQ(saveProfile(*gConnection, validProfile(QStringLiteral("Colonnes 2"), 1), p, ui::Ui().now()).id, p);
    EXPECT_EQ(rows(sideEffects), QStringList{"1|3|1Colonnes 2"});

    // Another type: the rules go and the fields are reset, without a word.
    saveProfile(*gConnection, validProfile(QStringLiteral("Colonnes 3"), 6), p, ui::Ui().now());
    EXPECT_EQ(rows(sideEffects), QStringList{"0|0|6Colonnes 3"});
    EXPECT_TRUE(ui.messageTexts().isEmpty());

    // A profile another station deleted is never written anew.
    gConnection->execute(QStringLiteral("DELETE FROM auswertung WHERE auswID = ?"), {p});
    EXPECT_THROW(saveProfile(*gConnection, validProfile(QStringLiteral("Colonnes 4"), 6), p, ui::Ui().now()), db::DbError);
    EXPECT_EQ(count(QStringLiteral("auswertung WHERE auswID = ") + QString::number(p)), 0);
}

TEST_F(AuswertungServiceTest, SubSavesUnderTheProfileItIsGiven)
{
    const qint64 p = addProfile(QStringLiteral("Individuel"), 1);
    const qint64 other = addProfile(QStringLiteral("Autre"), 1);
    const int nodes = mainwindow::itemCount(tree());
    SubValues v;
    v.uebungID = 1;
    v.feldID = 0;
    v.hoch = true;
    v.punkte = QStringLiteral("80");
    const qint64 id = saveSub(*gConnection, p, v, -1, ui::Ui().now()).id;
    EXPECT_EQ(rows(QStringLiteral("SELECT auswID, uebungID, feldID, hoch, punkte, namesumme, effektiv, flagSport, divmin "
                                  "FROM subauswertung WHERE subID = %1")
                       .arg(id)),
              QStringList{QStringLiteral("%1|1|0|-1|80|Default|-1|-1|-1").arg(p)});
    EXPECT_EQ(mainwindow::itemCount(tree()), nodes);

    // The same exercise again under this profile is refused; under another one it is not.
    const qint64 before = count(QStringLiteral("subauswertung"));
    v.punkte = QStringLiteral("viel");
    EXPECT_EQ(refusal([&] { return saveSub(*gConnection, p, v, -1, ui::Ui().now()); }),
              (QStringList{QString::fromUtf8("Veuillez entrer le pourcentage de points!"),
                           QString::fromUtf8("Ce programme de tir est déjà disponible!")}));
    EXPECT_EQ(count(QStringLiteral("subauswertung")), before);
    v.punkte = QStringLiteral("80");
    EXPECT_EQ(subRuleFailures(*gConnection, p, v, id), QStringList{});
    const qint64 second = saveSub(*gConnection, other, v, -1, ui::Ui().now()).id;
    EXPECT_EQ(rows(QStringLiteral("SELECT auswID FROM subauswertung WHERE subID = %1").arg(second)),
              QStringList{QString::number(other)});

    // An edit writes the row it is given, and only that one.
    v.namesumme = QStringLiteral("Total");
    EXPECT_EQ(saveSub(*gConnection, p, v, id, ui::Ui().now()).id, id);
    EXPECT_EQ(rows(QStringLiteral("SELECT subID FROM subauswertung WHERE namesumme = 'Total'")),
              QStringList{QString::number(id)});
}

TEST_F(AuswertungServiceTest, RankingRulesSaveWithTheirChecks)
{
    const qint64 p = addProfile(QStringLiteral("Individuel"), 1);
    const QString row = QStringLiteral("SELECT typ1, parent1, subID1, typ2, parent2 FROM rangprofil WHERE auswID = %1").arg(p);
    RankingValues v;
    for (Priority& pr : v.priorities)
        pr.typ = evaluation::kNoCriterion;
    v.priorities[0].typ = QStringLiteral("Meilleur tir");
    v.priorities[2].typ = QStringLiteral("Meilleur coup de bas");
    EXPECT_EQ(refusal([&] { return saveRanking(*gConnection, p, v, false, ui::Ui().now()); }),
              (QStringList{QString::fromUtf8("2ème priorité pas d'exercice sélectionné!"),
                           QString::fromUtf8("4ème priorité pas d'exercice sélectionné!")}));
    EXPECT_EQ(rows(row), QStringList{});

    v.priorities[0].parent = 1;
    v.priorities[2].parent = 1;
    EXPECT_EQ(saveRanking(*gConnection, p, v, false, ui::Ui().now()).id, p);
    EXPECT_EQ(rows(row), QStringList{"Meilleur tir|1|NULL|(Pas défini)|NULL"});

    // An edit updates the one row of the profile.
    v.priorities[1] = criterion(QStringLiteral("Meilleur tir"), 1);
    saveRanking(*gConnection, p, v, true, ui::Ui().now());
    EXPECT_EQ(rows(row), QStringList{"Meilleur tir|1|NULL|Meilleur tir|1"});

    // Type 4 asks for a group structure, except for a criterion without one.
    const qint64 g = addProfile(QStringLiteral("Groupes"), 4);
    RankingValues groups;
    groups.priorities = {criterion(QString::fromUtf8("Meilleurs résultats de groupe")),
                         criterion(QString::fromUtf8("Meilleur résultat de groupe"), 1), criterion(evaluation::kNoCriterion),
                         criterion(evaluation::kNoCriterion)};
    EXPECT_EQ(refusal([&] { return saveRanking(*gConnection, g, groups, false, ui::Ui().now()); }),
              QStringList{QString::fromUtf8("3ème priorité pas de structure de groupe sélectionnée!")});
    EXPECT_EQ(count(QStringLiteral("rangprofil WHERE auswID = ") + QString::number(g)), 0);
    groups.priorities[1].strukturgrp = 1;
    saveRanking(*gConnection, g, groups, false, ui::Ui().now());
    EXPECT_EQ(rows(QStringLiteral("SELECT strukturgrp2 FROM rangprofil WHERE auswID = %1").arg(g)), QStringList{"1"});
}

// The dialogs save through the services and still never overwrite another station's change to
// a field they left as shown: both changes stay.
TEST_F(AuswertungServiceTest, DialogsKeepAnotherStationsChangeToAFieldTheyLeftAsShown)
{
    const QString profile = QStringLiteral("SELECT description, kanton FROM auswertung WHERE auswID = 1");
    selectNode(mainwindow::keys::Ausw, 1);
    onDialog<frmAuswertung>([&](frmAuswertung& f) {
        gConnection->execute(QStringLiteral("UPDATE auswertung SET kanton = 'ZH' WHERE auswID = 1"));
        f.txtdescription->setText(QStringLiteral("Changé"));
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuAuswertungEdit_Click();
    EXPECT_EQ(rows(profile), QStringList{QStringLiteral("Changé|ZH")});

    selectNode(mainwindow::keys::Suba, 1);
    onDialog<frmSubAuswertung>([&](frmSubAuswertung& f) {
        gConnection->execute(QStringLiteral("UPDATE subauswertung SET nokill = -1 WHERE subID = 1"));
        f.txtSumme->setText(QStringLiteral("Total"));
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuAuswertungEdit_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT namesumme, nokill FROM subauswertung WHERE subID = 1")), QStringList{"Total|-1"});
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(" | ").toStdString();
}

// Another station changes the report type of a profile open here, enters its ranking rules for
// that type and links a field. This dialog, opened before, changes only the description: its save
// decides nothing from the type it showed (no "réduite" message, the rules and the field link
// stay) and keeps that station's type. Where both changed the type the person is asked: taking
// the other station's type keeps its rules; keeping his own drops them, as a type change does.
TEST_F(AuswertungServiceTest, AProfileSavedFromAnOlderDialogKeepsTheRulesAnotherStationEntered)
{
    const auto other = db::Connection::open(gDBPath);
    const QString stored = QStringLiteral(
        "SELECT a.description, a.report, (SELECT count(*) FROM rangprofil r WHERE r.auswID = 1 AND r.typ1 = 'Total'),"
        " (SELECT feldID FROM subauswertung WHERE subID = 1) FROM auswertung a WHERE a.auswID = 1");
    auto otherStation = [&] {
        other->execute(QStringLiteral("UPDATE auswertung SET report = 1 WHERE auswID = 1"));
        other->execute(QStringLiteral("UPDATE rangprofil SET typ1 = 'Total' WHERE auswID = 1"));
        other->execute(QStringLiteral("UPDATE subauswertung SET feldID = 5 WHERE subID = 1"));
    };
    auto reset = [&] {
        other->execute(QStringLiteral("UPDATE auswertung SET report = 2, description = 'Profil' WHERE auswID = 1"));
        other->execute(QStringLiteral("UPDATE rangprofil SET typ1 = '(Pas défini)' WHERE auswID = 1"));
        other->execute(QStringLiteral("UPDATE subauswertung SET feldID = 0 WHERE subID = 1"));
        reload();
        selectNode(mainwindow::keys::Ausw, 1);
        ui.clear();
    };

    reset();
    onDialog<frmAuswertung>([&](frmAuswertung& f) {
        otherStation();
        f.txtdescription->setText(QStringLiteral("Changé ici"));
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuAuswertungEdit_Click();
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(" | ").toStdString();
    EXPECT_EQ(rows(stored), QStringList{QStringLiteral("Changé ici|1|1|5")});

    // Both changed the type.
    const struct {
        ui::Answer answer;
        const char* stored;
        bool reduced;
    } cases[] = {{ui::Answer::No, "Profil|1|1|5", false}, {ui::Answer::Yes, "Profil|6|0|0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        reset();
        ui.answer(c.answer);
        if (c.reduced)
            ui.answer(ui::Answer::OK);
        onDialog<frmAuswertung>([&](frmAuswertung& f) {
            otherStation();
            f.cboReport->setCurrentIndex(f.cboReport->findData(6));
            f.cmdUebernehmen->click();
            EXPECT_TRUE(f.closed());
        });
        mnuAuswertungEdit_Click();
        ASSERT_GE(ui.messageTexts().size(), 1);
        EXPECT_TRUE(ui.messageTexts()[0].contains(QStringLiteral(
            "Type de rapport: « Classement à colonnes multiples » sur l'autre poste, « Classement à colonnes multiples"
            " simplement » ici")))
            << ui.messageTexts()[0].toStdString();
        EXPECT_EQ(ui.messageTexts().size(), c.reduced ? 2 : 1);
        if (c.reduced) {
            EXPECT_EQ(ui.messageTexts()[1], QStringLiteral("Attention, la définition du classement a été réduite!"));
        }
        EXPECT_EQ(rows(stored), QStringList{QString::fromUtf8(c.stored)});
    }
}

} // namespace auswertung
