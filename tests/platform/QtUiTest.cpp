// The program's own dialogs and rules of QtUi that hold whatever answers a person gives.
#include "platform/ui/Faces.h"
#include "platform/ui/Language.h"
#include "platform/widgets/QtUi.h"
#include "support/FontFoundries.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

TEST(QtUiSaveFile, ANameWithoutExtensionGetsTheFiltersOne)
{
    const struct {
        const char* typed;
        const char* filter;
        const char* result;
    } cases[] = {
        {"/d/Presse", "Texte RTF (*.rtf)", "/d/Presse.rtf"},
        {"/d/Rangliste", "Excel Tabelle (*.xlsx)", "/d/Rangliste.xlsx"},
        {"/d/fête", "Banque de données Vantrel (*.mdb)", "/d/fête.mdb"},
        {"/d/Presse.txt", "Texte RTF (*.rtf)", "/d/Presse.txt"},   // an extension of its own stays
        {"/d.x/Presse", "Texte RTF (*.rtf)", "/d.x/Presse.rtf"}, // a point in a folder is none
        {"/d/liste", "Liste (*_stl.csv)", "/d/liste.csv"},
        {"/d/a", "Tableaux (*.xlsx *.xls);;Tous (*.*)", "/d/a.xlsx"}, // the first pattern
        {"/d/a", "Tous les fichiers (*.*)", "/d/a"},
        {"/d/a", "Tous les fichiers (*)", "/d/a"},
        {"/d/a", "", "/d/a"},
        {"", "Texte RTF (*.rtf)", ""}, // cancelled stays cancelled
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::withFilterSuffix(QString::fromUtf8(c.typed), QString::fromUtf8(c.filter)),
                  QString::fromUtf8(c.result))
            << c.typed << " | " << c.filter;
    // The scripted dialog answers as the real one does.
    ui::ScriptedUi scripted;
    scripted.answerFile(QStringLiteral("/d/Presse"));
    EXPECT_EQ(scripted.saveFile(QStringLiteral("Presse"), QStringLiteral("/d"), QStringLiteral("Texte RTF (*.rtf)"), {}),
              QStringLiteral("/d/Presse.rtf"));
}

// Where print jobs become files, the printer dialog is the program's own: it shows the folder and
// the name the job will get for the printer chosen, in the program's language (Qt's own button too),
// and nothing else to fill in.
TEST(QtUiPrintDialog, JobsWrittenAsFilesShowTheirFolderAndName)
{
    const struct {
        ui::Language language;
        const char* title;
        const char* buttons;
    } cases[] = {
        {ui::Language::French, "Imprimer", "&Imprimer|Annuler"},
        {ui::Language::English, "Print", "&Print|Cancel"},
    };
    for (const auto& c : cases) {
        ui::setLanguage(c.language);
        const QString folder = testenv::freshDir(QStringLiteral("jobs"));
        ui::PrintFiles files{{QStringLiteral("Bureau"), QStringLiteral("Etiquettes")},
                             [&folder](const QString& printer) {
                                 return QDir(folder).filePath(QStringLiteral("Reçu - ") + printer + QStringLiteral(".pdf"));
                             }};
        QStringList seen;
        QString title;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            const auto read = [&] {
                const auto* where = dialog->findChild<QLabel*>(QStringLiteral("lblDossier"));
                const auto* file = dialog->findChild<QLabel*>(QStringLiteral("lblFichier"));
                return where && file ? where->text() + u'|' + file->text() : QString();
            };
            seen << read();
            auto* printer = dialog->findChild<QComboBox*>();
            ASSERT_NE(printer, nullptr);
            printer->setCurrentText(QStringLiteral("Etiquettes"));
            seen << read();
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            seen << buttons->button(QDialogButtonBox::Ok)->text() + u'|'
                        + buttons->button(QDialogButtonBox::Cancel)->text();
            buttons->button(QDialogButtonBox::Ok)->click();
        });
        ui::QtUi qt;
        QPrinter printer;
        QString name = QStringLiteral("Bureau");
        EXPECT_TRUE(qt.printDialog(printer, name, &files));
        EXPECT_EQ(name, QStringLiteral("Etiquettes"));
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        ASSERT_EQ(seen.size(), 3);
        const QString shownFolder = QDir::toNativeSeparators(folder);
        EXPECT_EQ(seen[0], shownFolder + QStringLiteral("|Reçu - Bureau.pdf"));
        EXPECT_EQ(seen[1], shownFolder + QStringLiteral("|Reçu - Etiquettes.pdf"));
        EXPECT_EQ(seen[2], QString::fromUtf8(c.buttons));
        EXPECT_TRUE(printer.outputFileName().isEmpty());
    }
    // Qt's own texts again for the tests that follow.
    ui::setLanguage(ui::Language::English);
}

// The font dialog lists the installed families: a layout's face opens on the family that stands
// in for it, with its size and style, and OK on it as it was gives back exactly what came in.
TEST(QtUiFontDialog, AFaceOfTheTableOpensOnItsStandInAndComesBackUnchanged)
{
    const struct {
        ui::FontChoice start;
        const char* family; // what the dialog shows
        const char* style;
    } cases[] = {
        {{QStringLiteral("Arial"), 16, true, false, false, false}, "Liberation Sans", "Bold"},
        {{QStringLiteral("Times New Roman"), 10.5, false, true, true, false}, "Liberation Serif", "Italic"},
        {{QStringLiteral("DejaVu Sans"), 9, false, false, false, true}, "DejaVu Sans", "Book"},
    };
    for (const auto& c : cases) {
        QFont shown;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = dialog->currentFont();
            dialog->accept();
        });
        ui::QtUi qt;
        ui::FontChoice font = c.start;
        ASSERT_TRUE(qt.chooseFont(font)) << c.family;
        EXPECT_EQ(shown.family(), QLatin1String(c.family));
        EXPECT_EQ(shown.styleName().isEmpty() ? QFontDatabase::styleString(shown) : shown.styleName(),
                  QLatin1String(c.style))
            << c.family;
        EXPECT_EQ(font.name, c.start.name);
        EXPECT_EQ(font.size, c.start.size) << c.family;
        EXPECT_EQ(font.bold, c.start.bold) << c.family;
        EXPECT_EQ(font.italic, c.start.italic) << c.family;
        EXPECT_EQ(font.underline, c.start.underline) << c.family;
        EXPECT_EQ(font.strikeOut, c.start.strikeOut) << c.family;
    }
}

// A family that several foundries install is listed by the dialog once for each ("P052 [urw]"):
// OK without a change gives the face back unchanged, whatever its place in the list, and one chosen
// in the list comes back by its family, never under a foundry no other machine has.
TEST(QtUiFontDialog, AFamilyOfSeveralFoundriesComesBackByItsName)
{
    const testenv::FamilyOfTwoFoundries twoFoundries;
    ASSERT_TRUE(twoFoundries.added()) << twoFoundries.error().toStdString();
    for (const QString& family : QFontDatabase::families())
        QFontDatabase::styles(family);
    const QStringList split = QFontDatabase::families().filter(twoFoundries.family() + QStringLiteral(" ["));
    ASSERT_EQ(split.size(), 2) << QFontDatabase::families().join(", ").toStdString();
    const QString listed = split.front();
    const QString family = ui::familyOf(listed);
    ASSERT_EQ(family, twoFoundries.family());
    SCOPED_TRACE(listed.toStdString());
    for (const bool choose : {false, true}) {
        QString shown;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = dialog->currentFont().family();
            if (choose) {
                // The family list is the dialog's first list; the row is clicked as a person does.
                auto* families = dialog->findChild<QListView*>();
                ASSERT_NE(families, nullptr);
                const QModelIndexList rows = families->model()->match(families->model()->index(0, 0), Qt::DisplayRole,
                                                                      listed, 1, Qt::MatchExactly);
                ASSERT_EQ(rows.size(), 1);
                QTest::mouseClick(families->viewport(), Qt::LeftButton, {},
                                  families->visualRect(rows.front()).center());
                shown = dialog->currentFont().family();
            }
            dialog->accept();
        });
        ui::QtUi qt;
        ui::FontChoice font{choose ? QStringLiteral("DejaVu Sans") : family, 12, false, false, false, false};
        ASSERT_TRUE(qt.chooseFont(font));
        if (choose) {
            EXPECT_EQ(shown, listed) << "the dialog had the row chosen";
        }
        EXPECT_EQ(font.name, family) << (choose ? "chosen in the list" : "OK without a change");
    }
}

// OK on the dialog as it opened changes nothing, also where it shows another style than the font's
// (a face whose one style is oblique shows that one). A face chosen in the list keeps the weight
// and slant of the style shown where it has a style of them, whatever the style is called and
// wherever the face lists it; a face without one shows the style that OK gives.
TEST(QtUiFontDialog, OkWithoutAChangeChangesNothingAndAChosenFaceKeepsTheStyle)
{
    const testenv::FamiliesOfOddStyles odd;
    ASSERT_TRUE(odd.added()) << odd.error().toStdString();
    const QString ita = odd.slantedOnly(), two = odd.uprightLast();
    ASSERT_EQ(QFontDatabase::styles(two).value(0), QStringLiteral("Oblique")) << "the upright style listed last";
    const struct {
        const char* what;
        ui::FontChoice start;
        QString chosen; // clicked in the family list; none: OK as the dialog opened
        const char* shown;
        ui::FontChoice given;
    } cases[] = {
        {"a face of an oblique style only, unchanged", {ita, 12, false, false, false, false}, {}, "Oblique",
         {ita, 12, false, false, false, false}},
        {"upright to a face listing its upright style last", {QStringLiteral("DejaVu Sans"), 12, false, false, false, false},
         two, "Roma", {two, 12, false, false, false, false}},
        {"oblique to that face", {QStringLiteral("DejaVu Sans"), 12, false, true, false, false}, two, "Oblique",
         {two, 12, false, true, false, false}},
        {"bold to a face without a bold style", {QStringLiteral("DejaVu Sans"), 12, true, false, true, false}, two,
         "Oblique", {two, 12, false, true, true, false}},
        {"upright to a face of an oblique style only", {QStringLiteral("DejaVu Sans"), 12, false, false, false, false},
         ita, "Oblique", {ita, 12, false, true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString shown;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (!c.chosen.isEmpty()) {
                auto* families = dialog->findChild<QListView*>();
                ASSERT_NE(families, nullptr);
                const QModelIndexList rows = families->model()->match(families->model()->index(0, 0), Qt::DisplayRole,
                                                                      c.chosen, 1, Qt::MatchExactly);
                ASSERT_EQ(rows.size(), 1);
                families->scrollTo(rows.front());
                QTest::mouseClick(families->viewport(), Qt::LeftButton, {},
                                  families->visualRect(rows.front()).center());
            }
            shown = dialog->currentFont().styleName();
            dialog->accept();
        });
        ui::QtUi qt;
        ui::FontChoice font = c.start;
        ASSERT_TRUE(qt.chooseFont(font));
        EXPECT_EQ(shown, QLatin1String(c.shown));
        EXPECT_EQ(font.name, c.given.name);
        EXPECT_EQ(font.size, c.given.size);
        EXPECT_EQ(font.bold, c.given.bold);
        EXPECT_EQ(font.italic, c.given.italic);
        EXPECT_EQ(font.underline, c.given.underline);
    }
}

// While a run holds the database's write lock the station takes no input but the run's Cancel:
// neither a click, a shortcut nor the close box of a window that was open reaches it; a window the
// run opens itself (a message) takes its clicks. The run's window comes after a moment, modal, and
// its Cancel is heard until the run's last look at it; with it gone, the station works as before.
TEST(QtUiProgress, ARunThatHoldsTheLockTakesNoInputButItsCancel)
{
    QWidget main;
    auto* edit = new QPushButton(QStringLiteral("Traiter"), &main);
    int clicks = 0;
    QObject::connect(edit, &QPushButton::clicked, [&clicks] { ++clicks; });
    auto* shortcut = new QAction(&main);
    shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    main.addAction(shortcut);
    int triggered = 0;
    QObject::connect(shortcut, &QAction::triggered, [&triggered] { ++triggered; });
    main.show();
    main.activateWindow();
    QApplication::processEvents();

    ui::QtUi qt;
    {
        const std::unique_ptr<ui::Progress> run = qt.progress(QStringLiteral("Évaluation en cours..."), 0, 0);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(&main, Qt::Key_W, Qt::ControlModifier);
        EXPECT_FALSE(main.close());
        QApplication::processEvents();
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(triggered, 0);
        EXPECT_TRUE(main.isVisible());

        QPushButton message(QStringLiteral("OK"));
        int answered = 0;
        QObject::connect(&message, &QPushButton::clicked, [&answered] { ++answered; });
        message.show();
        QTest::mouseClick(&message, Qt::LeftButton);
        EXPECT_EQ(answered, 1);
        message.hide();

        // The window shows once its moment has passed, however long the machine takes for it.
        QProgressDialog* window = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&window] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible())
                        window = p;
                return window != nullptr;
            },
            testenv::kHangMs));
        EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(window->labelText(), QStringLiteral("Évaluation en cours..."));
        auto* cancel = window->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), QStringLiteral("&Cancel"));
        EXPECT_FALSE(run->wasCanceled());
        QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_TRUE(run->wasCanceled());
        // Past its last look at the Cancel, the run offers none.
        run->endCancel();
        EXPECT_FALSE(cancel->isEnabled());
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// A box shown while a run holds the lock (its failure, say) is neither hidden under the run's window
// nor robbed of its keys: the window closes before the box shows, the first Return answers the box,
// and the window comes back for the rest of the run. A Cancel pressed before a box is still heard.
TEST(QtUiProgress, ABoxOfARunShowsWithoutTheRunsWindow)
{
    QWidget main;
    main.show();
    main.activateWindow();
    QApplication::processEvents();
    const auto runWindow = [] {
        QProgressDialog* shown = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible())
                shown = p;
        return shown;
    };
    const auto waitForRunWindow = [&runWindow] {
        QProgressDialog* shown = nullptr;
        return QTest::qWaitFor([&] { return (shown = runWindow()) != nullptr; }, testenv::kHangMs) ? shown : nullptr;
    };
    // A box of the run, answered by a Return: whether the run's window was up under it.
    const auto box = [&runWindow](const QString& text) {
        bool windowUp = true;
        QString shown;
        QTimer::singleShot(0, [&] {
            windowUp = runWindow() != nullptr;
            // The keys go to the modal window on top.
            QWidget* top = QApplication::activeModalWidget();
            if (auto* b = qobject_cast<QMessageBox*>(top))
                shown = b->text();
            if (top)
                QTest::keyClick(top, Qt::Key_Return);
        });
        // A box the Return missed is closed, so that the test ends.
        QTimer missed;
        missed.setSingleShot(true);
        QObject::connect(&missed, &QTimer::timeout, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                    b->done(QMessageBox::Cancel);
        });
        missed.start(3000);
        EXPECT_EQ(ui::Ui().msgBox(text, ui::Icon::Critical), ui::Answer::OK);
        EXPECT_EQ(shown, text);
        return windowUp;
    };
    ui::QtUi qt;
    ui::setUi(&qt);
    {
        const ui::LockedRun run(QStringLiteral("Évaluation en cours..."));
        ASSERT_NE(waitForRunWindow(), nullptr);
        EXPECT_FALSE(box(QStringLiteral("Le classement sera tout de même établi!")));
        QProgressDialog* back = waitForRunWindow();
        ASSERT_NE(back, nullptr);
        EXPECT_NO_THROW(ui::runEvents());
        QTest::mouseClick(back->findChild<QPushButton*>(), Qt::LeftButton);
        EXPECT_FALSE(box(QStringLiteral("L'évaluation n'a pas pu être effectuée")));
        EXPECT_THROW(ui::runEvents(), ui::RunCancelled);
    }
    ui::setUi(nullptr);
    EXPECT_EQ(runWindow(), nullptr);
}

// A message of many lines (the groups an opening renamed, say) is read in a box that fits the
// screen: its text scrolls, its buttons stay on the screen and answer. A short one is left as Qt lays it.
TEST(QtUiMessage, ATextTallerThanTheScreenScrollsAndItsButtonsStayOnIt)
{
    QStringList renamed;
    for (int i = 1; i <= 300; ++i)
        renamed << QStringLiteral("Programme de tir « Tir de fête », champ « Groupes 50m »: « Thun %1 » devient "
                                  "« Thun %1 (2) »")
                       .arg(i);
    const struct {
        QString text;
        bool scrolls;
    } cases[] = {
        {renamed.join(QStringLiteral("\r\n")), true},
        {QStringLiteral("Groupe Thun 50 ").repeated(2000), true},
        {renamed.mid(0, 3).join(QStringLiteral("\r\n")), false},
    };
    ui::QtUi qt;
    ui::setUi(&qt);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(60).toStdString());
        QString shown;
        bool onScreen = false, scrolls = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = box->text();
            scrolls = box->findChild<QScrollArea*>() != nullptr;
            const QRect screen = box->screen()->availableGeometry();
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            onScreen = screen.contains(box->frameGeometry())
                       && screen.contains(QRect(yes->mapToGlobal(QPoint(0, 0)), yes->size()));
            QTest::mouseClick(yes, Qt::LeftButton);
        });
        EXPECT_EQ(ui::Ui().msgBox(c.text, ui::Icon::Information, ui::Buttons::YesNo, ui::Answer::No), ui::Answer::Yes);
        EXPECT_EQ(shown, c.text);
        EXPECT_TRUE(onScreen);
        EXPECT_EQ(scrolls, c.scrolls);
    }
    ui::setUi(nullptr);
}

// Why some of a message box's text cannot be seen, or what of the box leaves its screen; "" when
// all of it can be: the label that shows the text is as wide as its longest word and as tall as its
// lines, and lies within the box, or within a scroll area of the box that scrolls to each of its edges.
QString hiddenText(QMessageBox& box)
{
    if (!box.screen()->availableGeometry().contains(box.frameGeometry()))
        return QStringLiteral("the box leaves the screen");
    QLabel* shown = nullptr;
    for (QLabel* l : box.findChildren<QLabel*>())
        if (l->isVisible() && l->text() == box.text())
            shown = l;
    if (!shown)
        return QStringLiteral("no label shows the text");
    if (shown->width() < shown->minimumSizeHint().width())
        return QStringLiteral("the label is narrower than its longest word: %1 < %2").arg(shown->width()).arg(shown->minimumSizeHint().width());
    const int tall = shown->wordWrap() ? shown->heightForWidth(shown->width()) : shown->sizeHint().height();
    if (shown->height() < tall)
        return QStringLiteral("the label is shorter than its lines: %1 < %2").arg(shown->height()).arg(tall);
    auto* area = qobject_cast<QScrollArea*>(shown->parentWidget()->parentWidget());
    QWidget* within = area && area->widget() == shown ? static_cast<QWidget*>(area) : shown;
    const QRect at(within->mapTo(&box, QPoint(0, 0)), within->size());
    if (!box.rect().contains(at))
        return QStringLiteral("the text reaches beyond the box: %1 wide at %2 in a box %3 wide")
            .arg(at.width())
            .arg(at.left())
            .arg(box.width());
    if (within == area) {
        const QSize view = area->viewport()->size();
        if (area->horizontalScrollBar()->maximum() < shown->width() - view.width())
            return QStringLiteral("the text is cut at the right");
        if (area->verticalScrollBar()->maximum() < shown->height() - view.height())
            return QStringLiteral("the text is cut at the bottom");
    }
    return {};
}

// On a laptop's 1366 x 768 screen, where Qt keeps a message box to 886 pixels, a text of many long
// lines wraps in a scroll area inside the box, and a word wider than the box scrolls there; a box
// that keys typed ahead cannot answer shows it alike. Nothing of the text is cut.
TEST(QtUiMessage, ALongTextWrapsOrScrollsWithinItsBoxOnALaptopScreen)
{
    if (!testenv::onScreenOfSize(QSize(1366, 768)))
        return;
    QStringList renamed;
    for (int i = 1; i <= 300; ++i)
        renamed << QStringLiteral("Programme de tir « Tir fédéral en campagne 300m Oberemmental », champ « Groupes "
                                  "Sturmgewehr 90 »: « Schützengesellschaft Bern-Mutz %1 » devient « "
                                  "Schützengesellschaft Bern-Mutz %1 (2) »")
                       .arg(i);
    const QString path = QStringLiteral("/home/festival/") + QStringLiteral("Vantrel_Ablage_Archiv_").repeated(12) + QStringLiteral("fete.mdb");
    const struct {
        const char* what;
        QString text;
        bool guarded;
        bool scrolls;
    } cases[] = {
        {"many long lines", renamed.join(QStringLiteral("\r\n")), false, true},
        {"many long lines, guarded", renamed.join(QStringLiteral("\r\n")), true, true},
        {"a few long lines", renamed.mid(0, 3).join(QStringLiteral("\r\n")), false, false},
        {"a word wider than the box", QStringLiteral("Le fichier ") + path + QStringLiteral(" ne peut pas être ouvert."), false, true},
        {"many lines and a word wider than the box", renamed.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + path, true, true},
    };
    ui::QtUi qt;
    ui::setUi(&qt);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString shown, hidden;
        bool scrolls = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = box->text();
            scrolls = box->findChild<QScrollArea*>() != nullptr;
            hidden = hiddenText(*box);
            testenv::keepShot(*box, QStringLiteral("platform-laptop-message-%1").arg(&c - cases));
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
        const ui::Answer answer = c.guarded ? ui::Ui().guardedMsgBox(c.text, ui::Icon::Information, ui::Buttons::YesNo, ui::Answer::No)
                                            : ui::Ui().msgBox(c.text, ui::Icon::Information, ui::Buttons::YesNo, ui::Answer::No);
        EXPECT_EQ(answer, ui::Answer::Yes);
        EXPECT_EQ(shown, c.text);
        EXPECT_EQ(hidden.toStdString(), "");
        EXPECT_EQ(scrolls, c.scrolls);
    }
    ui::setUi(nullptr);
}

// OK takes the size its box shows: a size erased key by key ("72", two Backspaces) is answered
// with a message and the focus back in the box, never written as the "7" it passed; a size typed
// then is what comes back.
TEST(QtUiFontDialog, OkTakesTheSizeTheBoxShowsAndRefusesAnEmptyOne)
{
    ui::setLanguage(ui::Language::English);
    QStringList told;
    bool stayed = false;
    bool focusBack = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QLineEdit* size = nullptr;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->text() == QFontDialog::tr("&Size"))
                size = qobject_cast<QLineEdit*>(label->buddy());
        ASSERT_NE(size, nullptr);
        size->setFocus();
        size->selectAll();
        QTest::keyClicks(size, QStringLiteral("72"));
        QTest::keyClick(size, Qt::Key_Backspace);
        QTest::keyClick(size, Qt::Key_Backspace);
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                told << box->text();
                box->accept();
            }
        });
        dialog->accept();
        stayed = dialog->isVisible();
        focusBack = dialog->focusWidget() == size;
        QTest::keyClicks(size, QStringLiteral("14"));
        dialog->accept();
    });
    ui::QtUi qt;
    ui::FontChoice font{QStringLiteral("DejaVu Sans"), 10, false, false, false, false};
    ASSERT_TRUE(qt.chooseFont(font));
    EXPECT_EQ(told, QStringList{QStringLiteral("Size must be a number between 1 and 1638.")});
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(focusBack);
    EXPECT_EQ(font.size, 14);
}

} // namespace
