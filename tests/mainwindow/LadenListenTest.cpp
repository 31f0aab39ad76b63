// Filling the whole main window from the example templates: every list, tree and combo holds the
// rows and node keys of its template, written out and compared with a golden file per template.
#include "LoaderFixture.h"

#include "mainwindow/Loaders.h"
#include "mainwindow/StatusBar.h"

#include <QFile>
#include <QLabel>

namespace {

// Pairs the heading used in the golden file with a pointer to the window's member, so one loop can
// write out every view of whichever window the test has.
struct ViewOf {
    const char* name;
    QTreeWidget* frmmirel::*view;
};

// Every list and tree of the main window, page by page.
const ViewOf kViews[] = {
    {"lstSchuetzen", &frmmirel::lstSchuetzen}, {"lstGewehr", &frmmirel::lstGewehr},
    {"lstMunition", &frmmirel::lstMunition},   {"lstwertung", &frmmirel::lstwertung},
    {"treProgramm", &frmmirel::treProgramm},   {"lstLiga", &frmmirel::lstLiga},
    {"lstPflicht", &frmmirel::lstPflicht},     {"treAuswertung", &frmmirel::treAuswertung},
    {"treZahlung", &frmmirel::treZahlung},     {"lstUebung", &frmmirel::lstUebung},
    {"treGruppen", &frmmirel::treGruppen},     {"lstSektion", &frmmirel::lstSektion},
    {"lstAlter", &frmmirel::lstAlter},         {"trePflicht", &frmmirel::trePflicht},
    {"treSK", &frmmirel::treSK},               {"treSKSpez", &frmmirel::treSKSpez},
    {"treFaktor", &frmmirel::treFaktor},
};

struct ComboOf {
    const char* name;
    QComboBox* frmmirel::*combo;
};
const ComboOf kCombos[] = {
    {"cboJahr", &frmmirel::cboJahr},
    {"cboSchutze", &frmmirel::cboSchutze},
    {"cboSektion", &frmmirel::cboSektion},
};

class LadenListenGolden : public LoaderTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Writes the window as plain text, one headed block per view. The order of the two tables is
    // part of the result: moving or adding an entry changes the golden file of every template.
    QString snapshot()
    {
        frmmirel& w = window();
        QStringList out;
        for (const ViewOf& v : kViews) {
            out << QStringLiteral("== ") + QString::fromUtf8(v.name);
            out << render(w.*v.view);
        }
        for (const ComboOf& c : kCombos) {
            out << QStringLiteral("== ") + QString::fromUtf8(c.name);
            out << render(w.*c.combo);
        }
        // Besides the lists, the first three status panels and one label are recorded, as loading
        // sets their texts too.
        out << QStringLiteral("== stamirel");
        for (int p = 1; p <= 3; ++p)
            out << w.stamirel->panel(p)->text();
        out << QStringLiteral("== lblAlter") << w.label(QStringLiteral("lblAlter"))->text();
        return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
};

TEST_P(LadenListenGolden, EveryViewHoldsTheTemplatesRows)
{
    const QString name = QString::fromUtf8(GetParam());
    openTemplate(name);
    LadenListen();
    const QString actual = snapshot();

    const QString golden = testenv::sourcePath(QStringLiteral("mainwindow/golden/lists_%1.txt").arg(name));
    // With the variable set, the golden file is overwritten and then read back below, so the
    // comparison passes by itself. The inner QFile closes at the end of this block, which flushes
    // the text before the file is opened again.
    if (qEnvironmentVariableIsSet("VANTREL_UPDATE_GOLDEN")) {
        QFile f(golden);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(actual.toUtf8());
    }
    QFile f(golden);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << golden.toStdString();
    EXPECT_EQ(actual.toStdString(), QString::fromUtf8(f.readAll()).toStdString());
}

// The parameter names both the template and its golden file: "gewehrFS" is compared with
// lists_gewehrFS.txt. Adding a template here requires its golden file as well.
INSTANTIATE_TEST_SUITE_P(Templates, LadenListenGolden, ::testing::Values("gewehr", "gewehrFS", "gewehrOP", "gewehrB"));

} // namespace
