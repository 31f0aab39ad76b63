// Times filling the main window's lists, trees and combos (LadenListen) on a large database: 10,000
// shooters, all in the section chosen after loading, so the shooter list holds every one of them,
// and 500 exercises of 50 programmes with their passages, categories and crown limits, evaluation
// profiles over the exercises and a groups tree for the exercise shown first. Then the shooter
// operations on that list: one shooter edited mid-list through the record class, one added, one
// deleted (each written and its list item refreshed), and the purge with its reload. The last line
// reads "lists_s=… reload_s=… shooter_edit_ms=… shooter_add_ms=… shooter_delete_ms=… purge_s=…".

#include "CommandWiring.h"
#include "app/AppState.h"
#include "app/DatabaseConnection.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/browser/ReportPane.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUi.h"
#include "records/ShooterCommands.h"
#include "records/ShooterState.h"
#include "records/clsGewehr.h"
#include "records/clsUser.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <random>

namespace {

// The template must bring no shooters of its own: main later compares the shooter list with
// exactly this count.
constexpr int kShooters = 10000;
constexpr int kProgrammes = 50;
// This is the total including the template's own exercises, so generate() inserts only the
// difference.
constexpr int kExercises = 500;
constexpr int kProfiles = 100;
constexpr unsigned kSeed = 20250117;

// Random picks of the generator, with a fixed seed.
class Dice {
public:
    // Both bounds are inclusive, so pick(0, 19) reaches the last entry of a 20-element array. The
    // distribution is built anew per call; the sequence lives in m_rng alone, so an added or
    // removed pick shifts the values drawn after it.
    int operator()(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

private:
    std::mt19937 m_rng{kSeed};
};

// Runs one insert and returns its row id. The id is read straight after the statement, because
// another insert on the same connection would replace it.
int insertRow(db::Connection& c, const QString& sql, const db::Params& params = {})
{
    c.execute(sql, params);
    return int(c.lastInsertId());
}

// A family name from a stem and an ending, some with an apostrophe or an accent: about 500 names.
QString familyName(Dice& pick)
{
    // The literals hold accented letters, so they are decoded with fromUtf8 below. "er" and "ner"
    // stand twice among the endings and come up twice as often.
    static const char* const stems[] = {"Ae", "Bru", "Ca", "D'Ale", "Égg", "Fi", "Ge", "Hu", "Im", "Jo", "Ke",
                                        "Lü", "Mei", "Nuss", "Ober", "Pfi", "Ro", "Stei", "Tan", "Zür"};
    static const char* const endings[] = {"bi", "nner", "duff", "ssandro", "er", "scher", "rber", "ber", "hof",
                                          "st", "ller", "thi", "er", "baum", "li", "ster", "th", "ner", "ner", "cher",
                                          "mann", "egger", "wyler", "lin", "ger"};
    // The upper bounds are the last indexes of the two arrays (20 stems, 25 endings) and must
    // change with them.
    return QString::fromUtf8(stems[pick(0, 19)]) + QString::fromUtf8(endings[pick(0, 24)]);
}

// Fills the database inside one transaction, parents before children, since each later table
// stores ids returned by the earlier inserts. Nothing counts until the commit at the end.
void generate(db::Connection& c)
{
    Dice pick;
    db::Transaction tx(c);
    auto insert = [&c](const QString& sql, const db::Params& p) { return insertRow(c, sql, p); };

    // Sections: the shooters belong to the first by name, which the section filter chooses.
    const int home = insert(QStringLiteral("INSERT INTO sektion (description, verein, ligaID, ak) VALUES (?, ?, 1, 0)"),
                            {"Aarberg", "01BE0001"});
    // No shooter is put into these two sections; their ids are dropped.
    for (const char* name : {"Biel", "Cerlier"})
        insert(QStringLiteral("INSERT INTO sektion (description, verein, ligaID, ak) VALUES (?, ?, 2, 0)"),
               {name, "01BE0002"});

    static const char* const firstNames[] = {"Anna", "Beat", "Carla", "Dario", "Emil", "Fabienne", "Georg",
                                             "Heidi", "Ivo", "Jana", "Kurt", "Lea", "Marc", "Nina", "Urs"};
    // Prepared once outside the loop, so the 10,000 inserts reuse one statement and only bind new
    // values.
    db::Statement shooter = c.prepare(QStringLiteral(
        "INSERT INTO schuetzen (namen, vorname, Ort, geb, lizenz, lizenzNo, club, jung, gewehrID, sektionID, b)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    std::vector<int> shooterIds;
    for (int i = 0; i < kShooters; ++i) {
        // Flags are stored as -1 for true and 0 for false. The licence and club flags are set for
        // about half of the shooters, jung for a fifth and b for a tenth. Days stop at 28 so that
        // the date is valid in every month, and 100000 + i gives distinct six-digit numbers from
        // 100000 to 109999.
        shooter.execute({familyName(pick), firstNames[pick(0, 14)], "Lyss",
                         QDate(pick(1940, 2010), pick(1, 12), pick(1, 28)), pick(0, 1) ? -1 : 0,
                         QString::number(100000 + i), pick(0, 1) ? -1 : 0, pick(0, 4) == 0 ? -1 : 0, pick(1, 6), home,
                         pick(0, 9) == 0 ? -1 : 0});
        // Kept in insertion order; the groups below take their members from the front of this
        // vector.
        shooterIds.push_back(int(c.lastInsertId()));
    }

    // Programmes with three passages, every weapon category and crown limits per age category.
    std::vector<int> programmes;
    for (int p = 0; p < kProgrammes; ++p) {
        const int prog = insert(QStringLiteral("INSERT INTO programme (description, probe, auszeich) VALUES (?, 0, 0)"),
                                {QStringLiteral("Programme %1").arg(p, 2, 10, QLatin1Char('0'))});
        programmes.push_back(prog);
        for (const char* passage : {"Coup par coup", "Feu de série", "Feu de vitesse"})
            c.execute(QStringLiteral("INSERT INTO subprogramme (progID, description, wertungID, schuesse) VALUES (?, ?, 1, 6)"),
                      {prog, passage});
    }
    // Pairs each programme with every category in one statement. The NOT IN leaves out programmes
    // that already have rows in durch, so what the template defines is not doubled.
    c.execute(QStringLiteral("INSERT INTO durch (progID, kategorieID, zwingend) SELECT p.progID, k.KategorieID, 0"
                             " FROM programme p CROSS JOIN kategorie k WHERE p.progID NOT IN (SELECT progID FROM durch)"));
    // Has to follow the durch insert, whose rows it multiplies by the age levels: a programme with
    // 4 categories and 5 levels would get 20 limits. Programmes that already have limits are
    // skipped.
    c.execute(QStringLiteral("INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte) SELECT d.progID, d.kategorieID,"
                             " a.alterID, 50, 45 FROM durch d CROSS JOIN altersstufen a"
                             " WHERE d.progID NOT IN (SELECT progID FROM kranz)"));

    // Exercises over 25 years, beside the template's own; evaluation profiles of five each.
    std::vector<int> exercises;
    // With 3 exercises in the template, for example, 497 are added and the list ends at exactly
    // 500, which main checks.
    const int existing = int(c.scalar(QStringLiteral("SELECT Count(*) FROM uebungen")).toInt());
    // Only the new ids are collected. The programme cycles with e % 50 and the year with e % 25,
    // so the exercises of one programme share a year: e = 3 and e = 53 both belong to "Programme
    // 03" and fall in 2003.
    for (int e = 0; e < kExercises - existing; ++e)
        exercises.push_back(insert(QStringLiteral("INSERT INTO uebungen (progID, description, Datum, aktiv) VALUES (?, ?, ?, -1)"),
                                   {programmes[size_t(e % kProgrammes)], QStringLiteral("Tir %1").arg(e, 3, 10, QLatin1Char('0')),
                                    QDate(2000 + e % 25, pick(1, 12), pick(1, 28))}));
    // The report value cycles through 0 to 8.
    for (int a = 0; a < kProfiles; ++a) {
        const int prof = insert(QStringLiteral("INSERT INTO auswertung (description, report) VALUES (?, ?)"),
                                {QStringLiteral("Classement %1").arg(a, 3, 10, QLatin1Char('0')), a % 9});
        // The picks are independent, so a profile may name the same exercise more than once.
        for (int k = 0; k < 5; ++k)
            c.execute(QStringLiteral("INSERT INTO subauswertung (auswID, uebungID) VALUES (?, ?)"),
                      {prof, exercises[size_t(pick(0, int(exercises.size()) - 1))]});
    }

    // Groups of the exercise the list shows first ("Tir 000"): 5 fields, 40 groups of 5.
    int member = 0;
    for (int f = 0; f < 5; ++f) {
        const int field = insert(QStringLiteral("INSERT INTO feld (uebungid, Feldname) VALUES (?, ?)"),
                                 {exercises.front(), QStringLiteral("Feld %1").arg(f)});
        c.execute(QStringLiteral("INSERT INTO felddefinition (feldid, gewehrid) VALUES (?, 1), (?, 3)"), {field, field});
        for (int g = 0; g < 8; ++g) {
            const int group = insert(QStringLiteral("INSERT INTO gruppen (feldid, gruppenname) VALUES (?, ?)"),
                                     {field, QStringLiteral("Groupe %1-%2").arg(f).arg(g)});
            // member runs on across all fields and groups, so no shooter is placed twice: group 2
            // of field 1 starts at (8 + 2) * 5 = 50 and takes indexes 50 to 54. In all, the first
            // 200 shooters are used.
            for (int m = 0; m < 5; ++m)
                c.execute(QStringLiteral("INSERT INTO gruppendefinition (gruppenid, userid) VALUES (?, ?)"),
                          {group, shooterIds[size_t(member++)]});
        }
    }

    // Payments: double stakes, prize tables and a competition over ten profiles.
    const int doppel = insert(QStringLiteral("INSERT INTO doppel (typ, preis) VALUES ('Doppel', 10)"), {});
    c.execute(QStringLiteral("INSERT INTO doppelgeld (doppelid, alterid, betrag) SELECT ?, alterID, 12.5 FROM altersstufen"),
              {doppel});
    const int prize = insert(QStringLiteral("INSERT INTO bargaben (description, punktweise) VALUES ('Rang', 0)"), {});
    // The prize falls by one per rank, from 99 for rank 1 to 50 for rank 50.
    for (int r = 1; r <= 50; ++r)
        c.execute(QStringLiteral("INSERT INTO subbargaben (bargabenID, kategorieID, rang, preisgeld) VALUES (?, 1, ?, ?)"),
                  {prize, r, 100.0 - r});
    const int contest = insert(QStringLiteral("INSERT INTO wettkampf (description) VALUES ('Fête')"), {});
    c.execute(QStringLiteral("INSERT INTO subwettkampf (wettkampfid, auswID) SELECT ?, auswID FROM auswertung LIMIT 10"),
              {contest});
    tx.commit();
}

// A copy of a template beside the program that may be written; "" when there is none.
QString writableCopy(const QString& templateName, const QString& path)
{
    // applicationDirPath() needs the application object, so main may call this only after creating
    // it.
    const QString source = QDir(QCoreApplication::applicationDirPath()).filePath(templateName);
    // QFile::copy carries the permissions over and refuses to overwrite, so a read-only template
    // would yield a read-only copy; the owner's write bit is added for that reason.
    if (!QFile::copy(source, path) || !QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner)) {
        std::fprintf(stderr, "no copy of %s\n", qPrintable(source));
        return QString();
    }
    return path;
}

// Counts the items at every depth, not just the top level, so for the trees the figure is the
// number of nodes. The iterator takes a non-const widget, hence the cast; nothing is changed.
int viewItems(const QTreeWidget* view)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(view)); *it; ++it)
        ++n;
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    // Serves as the home directory as well as the database's folder, so that settings of the
    // person running the benchmark do not come into play. Declared first, it is removed last,
    // after the window is gone.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    // Has to be set before QApplication is constructed, which picks the platform plugin. A value
    // already in the environment wins, so the window can also be run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    browser::prepareApplication();
    QApplication app(argc, argv);
    ui::ScriptedUi ui;
    ui::setUi(&ui);

    const QString path = writableCopy(QStringLiteral("gewehrFS.qxm"), QDir(home.path()).filePath(QStringLiteral("liste.mdb")));
    if (path.isEmpty())
        return 1;
    {
        // The generator's own connection lives only in this block and is gone before the program
        // opens the same file.
        db::Connection conn(path);
        QElapsedTimer gen;
        gen.start();
        generate(conn);
        std::printf("generated %d shooters and %d exercises in %.2f s\n", kShooters, kExercises, gen.nsecsElapsed() / 1e9);
    }

    gDBPath = path;
    // Success shows in gConnection, which stays null when the database could not be opened.
    OpenConnection();
    if (!gConnection) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    frmmirel window;
    registerAllCommands(window);

    QElapsedTimer t;
    t.start();
    LadenListen();
    const double first = t.nsecsElapsed() / 1e9;

    // Keeps the slowest of the three rounds, hence the start at 0 and the std::max.
    double reload = 0;
    for (int round = 0; round < 3; ++round) {
        t.restart();
        ReloadListen();
        reload = std::max(reload, t.nsecsElapsed() / 1e9);
    }
    std::printf("shooters=%d exercises=%d programme_nodes=%d evaluation_nodes=%d group_nodes=%d\n",
                viewItems(window.lstSchuetzen), viewItems(window.lstUebung), viewItems(window.treProgramm),
                viewItems(window.treAuswertung), viewItems(window.treGruppen));
    // Counted after the reloads, so a reload that appended to the lists instead of refilling them
    // would fail here too.
    if (viewItems(window.lstSchuetzen) != kShooters || viewItems(window.lstUebung) != kExercises) {
        std::fprintf(stderr, "the lists do not hold every row\n");
        return 1;
    }

    // Single-shooter operations: each writes one row and touches one list item.
    gSchiessjahr = 2025;
    QTreeWidget* list = window.lstSchuetzen;
    // Reads the time since the last t.restart(), so each operation below restarts the timer first.
    auto ms = [&t] { return t.nsecsElapsed() / 1e6; };

    QTreeWidgetItem* middle = list->topLevelItem(list->topLevelItemCount() / 2);
    list->setCurrentItem(middle);
    t.restart();
    {
        // The time taken covers the whole life of the record: creating it, loading, changing the
        // form, saving and releasing.
        std::shared_ptr<clsUser> record = records::createCurrent(gclsUser);
        record->Finden(mainwindow::itemTag(middle));
        auto& f = static_cast<frmUser&>(record->form());
        f.txtField[4]->setText(QStringLiteral("Aarberg"));
        // The generated club members carry neither active nor passive, which the rules refuse.
        if (f.chkclub->isChecked())
            f.optaktiv->setChecked(true);
        record->Update();
        // middle is still the pointer taken before the edit, so this also checks that saving
        // refreshed the existing item in place; the changed field shows in column 1.
        if (!record->myRecordSaved() || middle->text(1) != QStringLiteral("Aarberg")) {
            std::fprintf(stderr, "the edit was not saved\n");
            return 1;
        }
        record->release();
    }
    const double editMs = ms();

    t.restart();
    {
        std::shared_ptr<clsUser> record = records::createCurrent(gclsUser);
        // -1 stands for a new shooter, where the edit above passes the id kept in the list item.
        record->Finden(-1);
        auto& f = static_cast<frmUser&>(record->form());
        f.txtField[0]->setText(QStringLiteral("Zwahlen"));
        f.txtField[1]->setText(QStringLiteral("Reto"));
        f.txtField[2]->setText(QStringLiteral("01.02.1985"));
        chooseById(f.cboSektion, 1);
        chooseById(f.cboGewehr, 1);
        record->Update();
        if (!record->myRecordSaved() || list->topLevelItemCount() != kShooters + 1) {
            std::fprintf(stderr, "the new shooter was not saved\n");
            return 1;
        }
        record->release();
    }
    const double addMs = ms();

    // The list now holds 10,001 items, so this selects index 9,999, the last but one.
    list->setCurrentItem(list->topLevelItem(list->topLevelItemCount() - 2));
    // The answer is queued before the command runs, since its question is answered by the scripted
    // UI and not by a person.
    ui.answer(ui::Answer::Yes);
    t.restart();
    mnuUserDel_Click();
    const double deleteMs = ms();
    if (list->topLevelItemCount() != kShooters) {
        std::fprintf(stderr, "the shooter was not deleted\n");
        return 1;
    }

    // The purge gets two answers, queued in advance in this order: Yes, then OK.
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::OK);
    t.restart();
    mnuUserClear_Click();
    const double purge = t.nsecsElapsed() / 1e9;
    // The count is printed for information only; it is not compared with an expected number.
    std::printf("shooters after the purge=%d\n", viewItems(list));

    CloseConnection();
    std::printf("lists_s=%.3f reload_s=%.3f shooter_edit_ms=%.1f shooter_add_ms=%.1f shooter_delete_ms=%.1f purge_s=%.3f\n",
                first, reload, editMs, addMs, deleteMs, purge);
    return 0;
}
