/*
 * Checks the help window as the menu commands open it: its start page, its page list and its word
 * search. The commands create the window or bring back the existing one, and HelpWindow::find
 * gives access to it. Since that window outlives a command, each test deletes it at the end;
 * otherwise the next test would not start without one. Pages are compared by file name, without
 * their resource path.
 */
#include "mainwindow/HelpWindow.h"
#include "support/TestEnv.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTextBrowser>

namespace {

class HelpTest : public testenv::UiTest {
protected:
    void TearDown() override
    {
        delete HelpWindow::find();
        UiTest::TearDown();
    }
    // Takes what follows the last slash: "qrc:/help/index.html" gives "index.html".
    static QString fileOf(const QString& page) { return page.section(QLatin1Char('/'), -1); }
    static QStringList files(const QStringList& pages)
    {
        QStringList out;
        for (const QString& p : pages)
            out << fileOf(p);
        return out;
    }
};

} // namespace

TEST_F(HelpTest, ContentsOpensTheHelpWindowOnItsContentsPage)
{
    EXPECT_EQ(HelpWindow::find(), nullptr);
    mnuInhalt_Click();
    HelpWindow* w = HelpWindow::find();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->brwHilfe->source().toString(), QStringLiteral("qrc:/help/index.html"));
    EXPECT_EQ(w->brwHilfe->documentTitle(), QStringLiteral("Sommaire"));
    // Every page is listed, the contents first.
    EXPECT_EQ(files(HelpWindow::pages()).first(), QStringLiteral("index.html"));
    EXPECT_EQ(w->lstTreffer->count(), HelpWindow::pages().size());
    // A second command reuses the window.
    mnuHilfe_Click();
    EXPECT_EQ(HelpWindow::find(), w);
}

// A page must hold all the words, so "Richtext CUPS" finds nothing although each word alone has
// its page.
TEST_F(HelpTest, SearchListsThePagesThatHoldEveryWord)
{
    mnuHilfe_Click();
    HelpWindow* w = HelpWindow::find();
    ASSERT_NE(w, nullptr);
    struct Case {
        const char* words;
        QStringList pages;
    } cases[] = {
        {"Richtext", {"ablage.html"}},         // on one page only
        {"richtext", {"ablage.html"}},         // letter case does not count
        {"parametres CUPS", {"parametres.html"}}, // nor accents
        {"Entrée", {"aide.html"}},
        {"sommaire", {"ablage.html", "aide.html", "index.html", "parametres.html"}},
        {"Richtext CUPS", {}},                 // no page holds both
        {"xyzzy", {}},
    };
    for (const Case& c : cases) {
        QStringList found = files(w->search(QString::fromUtf8(c.words)));
        // Sorted because the table lists its pages by name; the order of the hits is not checked.
        found.sort();
        EXPECT_EQ(found, c.pages) << c.words;
        EXPECT_EQ(w->lstTreffer->count(), c.pages.size()) << c.words;
    }
    // Typed into the window, the first page found is shown.
    w->txtSuche->setText(QStringLiteral("Richtext"));
    w->cmdSuchen_Click();
    // Stops here on an empty list, where item(0) would be null.
    ASSERT_EQ(w->lstTreffer->count(), 1);
    EXPECT_EQ(w->lstTreffer->item(0)->text(), QStringLiteral("Le dossier de fichiers « Vantrel Ablage »"));
    EXPECT_EQ(w->brwHilfe->source().toString(), QStringLiteral("qrc:/help/ablage.html"));
}
