// The New command and its template choice frmNeu.
#include "DatabaseFixture.h"

#include "mainwindow/DatabaseLock.h"
#include "mainwindow/NewDatabase.h"
#include "app/SchemaUpgrade.h"
#include "app/SettingsKeys.h"
#include "mainwindow/frmNeu.h"
#include "platform/db/StationList.h"
#include "platform/settings/Settings.h"
#include "platform/shell/TextFile.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>

using ui::Answer;

namespace {

// The position of a name is its option number in frmNeu: the first test pairs option i with
// kAll[i], so a changed order here breaks that pairing.
const QString kAll[] = {"gewehr.qxm", "gewehrFS.qxm", "gewehrOP.qxm", "gewehrB.qxm",
                        "pistole.qxm", "pistoleFS.qxm", "pistoleOP.qxm", "pistoleB.qxm"};

// The first line of a .cfg file: the file name in columns 1 to 20, the description after it.
QString cfgLine(const QString& file, const QString& description)
{
    // leftJustified pads but does not cut. "a.qxm" gets 15 spaces, so the description starts in
    // column 21; a name of more than 20 characters would push the description further right.
    return file.leftJustified(20, ' ') + description;
}

} // namespace

// A program folder of its own with the eight templates, so that .cfg files can be put beside them.
class NewDatabase : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        program = testenv::freshDir("program");
        // A failed copy leaves SetUp at once, and GoogleTest then skips the test body, so no test
        // runs on an incomplete set of templates.
        for (const QString& t : kAll)
            ASSERT_TRUE(QFile::copy(QDir(testenv::templateDir()).filePath(t), QDir(program).filePath(t)));
        // The variable belongs to the whole process. TearDown has to unset it, or later tests in
        // the same run would still be sent to this folder.
        qputenv("VANTREL_PROGRAM_DIR", program.toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("VANTREL_PROGRAM_DIR");
        DatabaseTest::TearDown();
    }
    void writeCfg(const QString& name, const QString& firstLine)
    {
        shell::writeLines(QDir(program).filePath(name), {firstLine, "zweite Zeile wird nicht gelesen"});
    }
    // A further template beside the others: a copy of one of them, changed by the statements.
    QString addTemplate(const QString& name, const QString& from, const QString& script = {})
    {
        const QString path = QDir(program).filePath(name);
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns one. QFile::copy does not overwrite, so the name must be new in
        // the folder.
        EXPECT_TRUE(QFile::copy(QDir(program).filePath(from), path));
        if (!script.isEmpty())
            sql(path, script);
        return path;
    }
    // Queues frmNeu with a choice: an option, and for option 8 the row of the list.
    void chooseTemplate(int option, int row = -1)
    {
        // The handler only runs when the command opens its dialog, so it must be queued before
        // run(). The cast is unchecked: the next modal dialog has to be frmNeu.
        ui.onModal([option, row](QDialog& d) {
            auto& f = static_cast<frmNeu&>(d);
            f.Option1[size_t(option)]->click();
            if (row >= 0)
                f.lstVorlageDB->setCurrentRow(row);
            // Continue can refuse the choice. The result is therefore read from the dialog
            // afterwards and not assumed to be an acceptance.
            f.cmdWeiter_Click();
            return f.result();
        });
    }
    // Runs New with the choice and the save dialog answered.
    void newDatabase(int option, const QString& target, int row = -1)
    {
        // Both answers are queued before the command starts, since the dialogs take them while
        // run() is working. An empty target stands for a cancelled save dialog.
        chooseTemplate(option, row);
        ui.answerFile(target);
        run("mnuDateiNeu");
    }
    // The database open before, locked, with a marker in its lists.
    QString openLockedPrevious()
    {
        const QString path = QDir(testenv::freshDir("prev")).filePath("alt.mdb");
        EXPECT_TRUE(QFile::copy(QDir(program).filePath("gewehr.qxm"), path));
        {
            // The inner block ends this connection before openInteractive opens the same file, so
            // the password is already stored when the file is read.
            db::Connection c(path);
            WriteKennwort(c, "sperre");
        }
        openInteractive(path);
        // The item adds itself to the tree, which then owns it. It exists only on screen and not
        // in the file, so a list that is emptied or filled again loses it.
        new QTreeWidgetItem(window().lstSchuetzen, QStringList{QStringLiteral("marker")});
        EXPECT_FALSE(gDBKennwort.isEmpty());
        return path;
    }
    // The database open before is open, locked and shown as it was.
    void expectPreviousKept(const QString& path, const std::shared_ptr<db::Connection>& conn)
    {
        // Compares the connection object itself: closing and reopening the same file would fail
        // here even though the path is equal. The caller must take its copy of gConnection before
        // running the command.
        EXPECT_EQ(gConnection, conn);
        EXPECT_EQ(gDBPath, path);
        EXPECT_FALSE(gDBKennwort.isEmpty());
        EXPECT_FALSE(visible("mnuUserClear"));
        // The one item is the marker from openLockedPrevious, so a count of 1 shows that the list
        // was not rebuilt.
        EXPECT_EQ(window().lstSchuetzen->topLevelItemCount(), 1);
        EXPECT_EQ(testenv::queryRows(path, "SELECT count(*) FROM stations"), QStringList{"1"});
    }

    QString program;
};

TEST_F(NewDatabase, FromEachTemplateAndFromTheCfgList)
{
    // Only exercises with an even number get the 2019 date. A single distinct date in the new
    // database then shows that differing dates were all replaced.
    addTemplate("verein.qxm", "gewehrB.qxm",
                "UPDATE version SET dbTemplate = 'V';"
                "UPDATE uebungen SET Datum = '2019-04-04 00:00:00' WHERE uebungID % 2 = 0");
    writeCfg("verein.cfg", cfgLine("verein.qxm", "Variante du club"));

    struct Case {
        int option;
        QString templ;
        QString kind;
    };
    std::vector<Case> cases;
    // The expected kind is read from each template rather than written here. A NULL kind counts as
    // an empty string, the same as a template with no kind.
    for (int i = 0; i < 8; ++i)
        cases.push_back({i, kAll[i], testenv::queryRows(QDir(program).filePath(kAll[i]),
                                                        "SELECT COALESCE(dbTemplate, '') FROM version")
                                         .value(0)});
    cases.push_back({8, "verein.qxm", "V"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ.toStdString());
        const QString templ = QDir(program).filePath(c.templ);
        const QByteArray templateHash = testenv::fileHash(templ);
        const QString target = testenv::freshDir("neu") + "/neu.mdb";
        // Drops what the round before recorded; otherwise the message of an FS round would still
        // be there when the next round expects none.
        ui.clear();
        // Only the FS kind tells where its storage folder lies, and that message needs an answer
        // of its own.
        if (c.kind == "FS")
            ui.answer(Answer::OK);
        // verein.cfg is the only list file in the folder, so its entry is row 0. The options 0 to
        // 7 need no row.
        newDatabase(c.option, target, c.option == 8 ? 0 : -1);

        if (c.kind == "FS")
            EXPECT_EQ(ui.messageTexts(),
                      QStringList{"Les fichiers de fichier se trouvent dans le dossier " + testenv::homeDir() + " avec le nom 'Vantrel Ablage'."});
        else
            EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(" | ").toStdString();
        // Index 1, because the modal frmNeu is the call before the save dialog.
        EXPECT_EQ(ui.calls().at(1).kind, "saveFile");
        EXPECT_EQ(ui.calls().at(1).text, "Liaison à la banque de données");
        // The copy, connected, upgraded, every exercise on 1 January of this year.
        ASSERT_TRUE(QFileInfo(target).isFile());
        ASSERT_TRUE(gConnection);
        EXPECT_EQ(gConnection->path(), target);
        EXPECT_EQ(gDBPath, target);
        EXPECT_TRUE(hasCurrentSchemaVersion(*gConnection));
        EXPECT_EQ(testenv::queryRows(target, "SELECT count(*) FROM stations"), QStringList{"1"});
        // DISTINCT over an empty table gives no row, so a template without exercises has to yield
        // an empty list instead of the date.
        EXPECT_EQ(testenv::queryRows(target, "SELECT DISTINCT Datum FROM uebungen"),
                  gConnection->scalar("SELECT count(*) FROM uebungen").toInt() ? QStringList{"2026-01-01 00:00:00"}
                                                                               : QStringList{});
        EXPECT_EQ(gSchiessjahr, 2026);
        EXPECT_EQ(gDBTemplate, c.kind);
        expectListsOf(target);
        EXPECT_EQ(window().windowTitle(), "Vantrel 1.0 - [" + target + "]");
        // The last-database entry and the last folder.
        EXPECT_EQ(settings::get(setting::File1), "neu.mdb");
        EXPECT_EQ(settings::get(setting::Path1), target);
        EXPECT_EQ(settings::get(setting::LastPathDB), QFileInfo(target).path() + "/");
        EXPECT_TRUE(enabled("mnuDatSperren"));
        // The template is as it was, byte for byte, and no copy lies beside the new file.
        EXPECT_EQ(testenv::fileHash(templ), templateHash);
        // The Hidden filter also brings up files whose name starts with a dot, so a temporary copy
        // under such a name would be noticed.
        EXPECT_EQ(QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"neu.mdb"});
    }
}

TEST_F(NewDatabase, TemplateChoiceDialog)
{
    frmNeu f;
    EXPECT_EQ(f.windowTitle(), "Sélectionnez Variante de banque de données");
    EXPECT_EQ(f.fra2550->title(), "Banque de données  25/50m");
    EXPECT_EQ(f.Option1[4]->text(), " banque de données vide");
    EXPECT_EQ(gVorlageTyp, 0);
    EXPECT_TRUE(f.Option1[0]->isChecked());
    EXPECT_FALSE(f.fraWeitere->isEnabled());

    // Options of different frames exclude each other.
    f.Option1[5]->click();
    // Qt makes radio buttons exclusive only among those with the same parent. Across the frames
    // the dialog must clear the other choice itself, which the loop checks for all nine options.
    f.Option1[2]->click();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(f.Option1[size_t(i)]->isChecked(), i == 2) << i;
    EXPECT_EQ(gVorlageTyp, 2);
    f.Option1[8]->click();
    EXPECT_TRUE(f.fraWeitere->isEnabled());

    // No .cfg file: the placeholder, which cannot be chosen; no choice at all is told too.
    ASSERT_EQ(f.lstVorlageDB->count(), 1);
    EXPECT_EQ(f.lstVorlageDB->item(0)->text(), "<Pas de banques de données de présentation existant>");
    // One answer for each of the two refusals below: the first click on Continue has no current
    // row, the second has the placeholder selected.
    ui.answer(Answer::OK);
    ui.answer(Answer::OK);
    f.cmdWeiter_Click();
    f.lstVorlageDB->setCurrentRow(0);
    f.cmdWeiter_Click();
    EXPECT_EQ(ui.messageTexts(), (QStringList{"Veuillez choisir une autre banque de données de présentation!",
                                              "Il n'est pas disponible d'autre banque de données de présentation!"}));
    EXPECT_FALSE(gNeuOK);
    // 0 is QDialog::Rejected: neither refusal may accept the dialog.
    EXPECT_EQ(f.result(), 0);

    f.cmdAbbrechen_Click();
    EXPECT_FALSE(gNeuOK);
}

TEST_F(NewDatabase, CfgListTakesOnlyPlainFileNamesInTheProgramFolder)
{
    addTemplate("a.qxm", "gewehr.qxm");
    addTemplate("neunzehn_zeichen.qx", "gewehr.qxm");
    QDir(program).mkdir("sub");
    QFile::copy(QDir(program).filePath("gewehr.qxm"), QDir(program).filePath("sub/b.qxm"));
    // The spaces around the description test the trimming: the list must show "Premier" alone.
    writeCfg("1.cfg", cfgLine("a.qxm", "  Premier  "));
    // File name in columns 1 to 19, description from column 21.
    writeCfg("2.CFG", "neunzehn_zeichen.qx Deuxième");
    // sub/b.qxm does exist, so the entry is left out for its path and not for a missing file.
    writeCfg("3.cfg", cfgLine("sub/b.qxm", "Dans un sous-dossier"));
    writeCfg("4.cfg", cfgLine("../gewehr.qxm", "Hors du dossier"));
    writeCfg("5.cfg", cfgLine("fehlt.qxm", "Manque"));
    writeCfg("6.cfg", "kurz.qxm");
    // The line itself is valid and a.qxm exists; only the .txt extension keeps this file out of
    // the list.
    writeCfg("7.txt", cfgLine("a.qxm", "Pas une liste"));
    // QFile::link takes the target first and the name of the link second, so link.qxm points out
    // of the program folder.
    QFile::link(QDir(testenv::freshDir("out")).filePath("x.qxm"), QDir(program).filePath("link.qxm"));
    writeCfg("8.cfg", cfgLine("link.qxm", "Lien"));

    frmNeu f;
    QStringList texts;
    for (int i = 0; i < f.lstVorlageDB->count(); ++i) {
        texts << f.lstVorlageDB->item(i)->text();
        // The numbers count the accepted entries from 1, so the refused files leave no gap.
        EXPECT_EQ(f.lstVorlageDB->item(i)->data(Qt::UserRole).toInt(), i + 1);
    }
    // The 116 spaces follow the description whatever its length: the file name comes after 7 + 116
    // = 123 characters for "Premier" and after 8 + 116 = 124 for "Deuxième".
    EXPECT_EQ(texts, (QStringList{"Premier" + QString(116, ' ') + "a.qxm",
                                  "Deuxième" + QString(116, ' ') + "neunzehn_zeichen.qx"}));
    f.Option1[8]->click();
    f.lstVorlageDB->setCurrentRow(1);
    f.cmdWeiter_Click();
    EXPECT_TRUE(gNeuOK);
    EXPECT_EQ(gVorlageTyp, 8);
    EXPECT_EQ(gVorlageDatei, "neunzehn_zeichen.qx");
    EXPECT_EQ(templatePath(8, gVorlageDatei), QDir(program).filePath("neunzehn_zeichen.qx"));
    // A name that does not lie in the program folder names no template.
    EXPECT_EQ(templatePath(8, "../gewehr.qxm"), "");
    EXPECT_EQ(templatePath(8, "sub/b.qxm"), "");
}

TEST_F(NewDatabase, CancelledOrRefusedNewKeepsThePreviousDatabaseLocked)
{
    const QString previous = openLockedPrevious();
    // Holding a copy keeps the old connection object alive, so a new one cannot appear at its
    // address and pass the comparison by chance.
    auto conn = gConnection;
    const QString existing = testenv::freshDir("da") + "/da.mdb";
    QFile::copy(QDir(program).filePath("pistole.qxm"), existing);
    const QByteArray existingHash = testenv::fileHash(existing);
    // Only the version number differs from a usable template, so the refusal can come from nothing
    // else in the file.
    addTemplate("alt.qxm", "gewehr.qxm", "UPDATE version SET Version = '1.007'");
    writeCfg("alt.cfg", cfgLine("alt.qxm", "Ancienne"));

    // One way for New to end early. `act` queues the dialogs and runs the command; `messages`
    // holds the expected texts, and their number also decides how many OK answers the loop queues.
    struct Case {
        const char* what;
        std::function<void()> act;
        QStringList messages;
    };
    const std::vector<Case> cases = {
        {"frmNeu cancelled",
         [&] {
             ui.onModal([](QDialog& d) {
                 static_cast<frmNeu&>(d).cmdAbbrechen_Click();
                 return 0;
             });
             run("mnuDateiNeu");
         },
         {}},
        {"save dialog cancelled", [&] { newDatabase(1, ""); }, {}},
        {"save in the program folder",
         [&] { newDatabase(3, QDir(program).filePath("neu.mdb")); },
         {"Dans ce fichier, on ne peut pas stocker."}},
        {"overwrite answered No",
         [&] {
             ui.answer(Answer::No);
             newDatabase(5, existing);
         },
         {"Ecraser le fichier?"}},
        {"template of another version",
         [&] {
             // Does not go through newDatabase, as no save dialog is answered: the version is
             // expected to be refused before a target is asked for.
             chooseTemplate(8, 0);
             run("mnuDateiNeu");
         },
         {"La banque de donnée de documents ne correspond pas à l'application!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear();
        // Answers are used in the order they were queued. An OK put in here for the overwrite case
        // would be taken for its question before the No that `act` queues.
        for (int i = 0; i < c.messages.size(); ++i)
            if (QString(c.what) != "overwrite answered No")
                ui.answer(Answer::OK);
        c.act();
        EXPECT_EQ(ui.messageTexts(), c.messages);
        expectPreviousKept(previous, conn);
        // Checked after every round and not just the one that names this file, so no other way out
        // of the command may touch it either.
        EXPECT_EQ(testenv::fileHash(existing), existingHash);
        EXPECT_FALSE(QFileInfo::exists(QDir(program).filePath("neu.mdb")));
    }
    // The question before overwriting.
    ui.clear();
    // The case is run once more because every round clears the recorded messages, and after the
    // loop only those of the last case are left.
    ui.answer(Answer::No);
    newDatabase(5, existing);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages().front().icon, ui::Icon::Exclamation);
    EXPECT_EQ(ui.messages().front().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(ui.messages().front().defaultButton, Answer::No);
}

TEST_F(NewDatabase, AWriteProtectedTemplateGivesAWritableDatabase)
{
    const QString readOnly = addTemplate("nurlesen.qxm", "gewehrOP.qxm");
    // Takes away the owner's write permission. QFile::copy hands the permissions of the source on
    // to the copy, so New has to make the new file writable itself.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    writeCfg("nurlesen.cfg", cfgLine("nurlesen.qxm", "Lecture seule"));
    const QString target = testenv::freshDir("neu") + "/neu.mdb";
    newDatabase(8, target, 0);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_EQ(gDBPath, target);
    EXPECT_TRUE(QFileInfo(target).permissions() & QFileDevice::WriteOwner);
    // execute returns the number of changed rows. The 1 is the single row of the version table,
    // and it shows that the open connection can really write.
    EXPECT_EQ(gConnection->execute("UPDATE version SET bemerkung = 'neu'"), 1);
    EXPECT_EQ(QFileInfo(readOnly).permissions() & QFileDevice::WriteOwner, 0);
}

TEST_F(NewDatabase, ANameWithoutExtensionGetsMdbAndTheFilterNamesTheFormat)
{
    const QString dir = testenv::freshDir("ohne");
    newDatabase(2, dir + "/Fest 2025");
    EXPECT_EQ(gDBPath, dir + "/Fest 2025.mdb");
    EXPECT_TRUE(QFileInfo::exists(dir + "/Fest 2025.mdb"));
    // The extension must be settled before the file is made, or a file under the bare name would
    // be left beside the database.
    EXPECT_FALSE(QFileInfo::exists(dir + "/Fest 2025"));
    const auto& calls = ui.calls();
    const auto save = std::find_if(calls.begin(), calls.end(), [](const ui::UiCall& c) { return c.kind == "saveFile"; });
    ASSERT_NE(save, calls.end());
    EXPECT_EQ(save->filter, "Banque de données Vantrel (*.mdb)");
}

TEST_F(NewDatabase, OverwritingReplacesTheFileInOneStep)
{
    const QString previous = openLockedPrevious();
    // The database open now is overwritten: it is closed, replaced and the new one opened.
    ui.answer(Answer::Yes);
    // The target is the path of the database that is open and locked. Option 2 is gewehrOP.qxm,
    // which gives the kind "OP" expected below.
    newDatabase(2, previous);
    ASSERT_TRUE(gConnection);
    EXPECT_EQ(gDBPath, previous);
    EXPECT_EQ(gDBTemplate, "OP");
    // The password belonged to the replaced file. It must not survive in memory, or the new
    // database would appear locked.
    EXPECT_TRUE(gDBKennwort.isEmpty());
    EXPECT_TRUE(visible("mnuUserClear"));
    // The marker is gone, so the list was rebuilt for the new file although its path is the same.
    EXPECT_EQ(window().lstSchuetzen->topLevelItemCount(), 0);
    EXPECT_EQ(testenv::queryRows(previous, "SELECT count(*) FROM stations"), QStringList{"1"});
    EXPECT_EQ(testenv::queryRows(previous, "SELECT dbTemplate FROM version"), QStringList{"OP"});
}

TEST_F(NewDatabase, AFileAnotherStationWorksOnIsNotOverwritten)
{
    const QString previous = openLockedPrevious();
    auto conn = gConnection;
    const QString used = testenv::freshDir("used") + "/used.mdb";
    QFile::copy(QDir(program).filePath("pistole.qxm"), used);
    db::Connection other(used);
    // Enters a second station, PC2, in the file's station list, with ui.now() as its clock. That
    // entry is what must stop the overwriting, even after a Yes.
    db::StationList(other, [this] { return ui.now(); }).join({"PC2", 4242});
    // Taken after the join, which writes to the file itself; an earlier hash would differ without
    // New having done anything.
    const QByteArray before = testenv::fileHash(used);

    // The Yes goes to the overwrite question, the OK to the refusal that follows it.
    ui.answer(Answer::Yes);
    ui.answer(Answer::OK);
    newDatabase(0, used);
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messageTexts().back(),
              "D'autres stations sont connectées à la banque de données: PC2\r\n\r\n"
              "La banque de données de documents est ouverte ou, la banque de données ouverte ne peut pas être réécrite!");
    EXPECT_EQ(ui.messages().back().icon, ui::Icon::Exclamation);
    EXPECT_EQ(testenv::fileHash(used), before);
    expectPreviousKept(previous, conn);
}

TEST_F(NewDatabase, AFailureAfterTheCopyLeavesTheStateWithoutDatabaseAndSaysWhy)
{
    openLockedPrevious();
    // The version row stays valid, so the template passes the version check and is copied. The
    // missing table only fails once the exercises of the new database are worked on.
    addTemplate("kaputt.qxm", "gewehr.qxm", "DROP TABLE uebungen");
    writeCfg("kaputt.cfg", cfgLine("kaputt.qxm", "Sans programmes"));
    const QString target = testenv::freshDir("neu") + "/neu.mdb";
    ui.answer(Answer::OK);
    newDatabase(8, target, 0);
    ASSERT_EQ(ui.messages().size(), 1u);
    // Only the fixed end of the message is compared. What comes before it is the error's own text,
    // of which the test asks just that it names the missing table.
    EXPECT_TRUE(ui.messageTexts().front().endsWith(
        "\r\n\r\nLa banque de données de documents est ouverte ou, la banque de données ouverte ne peut pas être réécrite!"));
    EXPECT_TRUE(ui.messageTexts().front().contains("uebungen"));
    EXPECT_EQ(ui.messages().front().icon, ui::Icon::Exclamation);
    // Unlike the refusals before the copy, this failure does not bring the previous database back:
    // connection, path, caption and lists must all agree that none is open.
    EXPECT_FALSE(gConnection);
    EXPECT_EQ(gDBPath, "");
    EXPECT_EQ(window().windowTitle(), "Vantrel 1.0 - [Version Access]");
    EXPECT_FALSE(enabled("mnuDatSperren"));
    // New has to stay available, so that another database can be made from this state.
    EXPECT_TRUE(enabled("mnuDateiNeu"));
    EXPECT_EQ(window().lstSchuetzen->topLevelItemCount(), 0);
}
