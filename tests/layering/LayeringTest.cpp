// Includes run one way: a folder of src/ includes only folders below it, and the subsystem folders
// never include each other round a circle.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <map>
#include <set>
#include <vector>

namespace {

// The main program's folders, lowest first; any other folder is a subsystem folder, one rank above
// the form kit. The designer side stands apart with its own order.
const QStringList kMainOrder = {"platform", "reportengine", "app", "evaluation", "services", "mainwindow", "forms"};
const std::map<QString, QStringList> kDesignerAllowed = {
    {"toolbarctl", {"platform"}},
    {"designer", {"platform", "toolbarctl"}},
    {"designerhost", {"platform", "toolbarctl", "designer", "reportengine"}},
};
constexpr int kSubsystemRank = 7;
constexpr int kTopRank = 8;  // main.cpp and the command wiring beside it

int rankOf(const QString& folder)
{
    if (folder.isEmpty())
        return kTopRank;
    const int i = int(kMainOrder.indexOf(folder));
    return i >= 0 ? i : kSubsystemRank;
}

struct Include {
    QString file;  // relative to src/
    int line;
    QString from;  // folder of the file; "" for the top level
    QString to;    // folder named by the include
};

std::vector<Include> projectIncludes(const QString& srcRoot)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*#\s*include\s+"([A-Za-z0-9_]+)/)"));
    const QDir root(srcRoot);
    std::set<QString> folders;
    for (const QString& d : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders.insert(d);
    std::vector<Include> out;
    QDirIterator it(srcRoot, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = root.relativeFilePath(path);
        const QString from = rel.contains('/') ? rel.section('/', 0, 0) : QString();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QTextStream in(&f);
        int line = 0;
        while (!in.atEnd()) {
            const QString text = in.readLine();
            ++line;
            const auto m = re.match(text);
            if (m.hasMatch() && folders.count(m.captured(1)) && m.captured(1) != from)
                out.push_back({rel, line, from, m.captured(1)});
        }
    }
    return out;
}

// Each include that runs the wrong way, and each circle among subsystem folders, as one line.
QStringList layeringViolations(const QString& srcRoot)
{
    QStringList found;
    std::map<QString, std::set<QString>> subsystemEdges;
    const auto includes = projectIncludes(srcRoot);
    for (const Include& i : includes) {
        const auto where = QStringLiteral("%1:%2 includes %3/").arg(i.file).arg(i.line).arg(i.to);
        const bool fromDesigner = kDesignerAllowed.count(i.from) > 0;
        const bool toDesigner = kDesignerAllowed.count(i.to) > 0;
        if (fromDesigner) {
            if (!kDesignerAllowed.at(i.from).contains(i.to))
                found << where;
            continue;
        }
        if (toDesigner) {
            found << where;
            continue;
        }
        const int from = rankOf(i.from), to = rankOf(i.to);
        if (to > from)
            found << where;
        else if (from == kSubsystemRank && to == kSubsystemRank)
            subsystemEdges[i.from].insert(i.to);
    }
    // A circle among the subsystem folders: depth-first search with the path on a stack.
    std::map<QString, int> state;  // 0 new, 1 on the path, 2 done
    std::vector<QString> path;
    std::set<QString> reported;
    std::function<void(const QString&)> visit = [&](const QString& n) {
        state[n] = 1;
        path.push_back(n);
        for (const QString& m : subsystemEdges[n]) {
            if (state[m] == 1) {
                QStringList circle;
                for (auto it = std::find(path.begin(), path.end(), m); it != path.end(); ++it)
                    circle << *it;
                circle << m;
                const QString text = QStringLiteral("circle: ") + circle.join(QStringLiteral(" -> "));
                if (reported.insert(text).second)
                    found << text;
            } else if (state[m] == 0) {
                visit(m);
            }
        }
        path.pop_back();
        state[n] = 2;
    };
    for (const auto& [n, _] : subsystemEdges)
        if (state[n] == 0)
            visit(n);
    return found;
}

// The core builds into libraries that link no Qt Widgets: its folders include no widget header
// and nothing of ours but the core. (The order above already keeps the folders above the main
// window away.)
const QStringList kWidgetFreeFolders = {"platform/db", "platform/settings", "platform/shell", "platform/ui", "app",
                                        "evaluation", "services"};
// The Qt modules of widgets: a header of theirs, by class name or with the module's folder.
const QStringList kWidgetModules = {"QtWidgets", "QtPrintSupport", "QtWebEngineWidgets", "QtWebEngineCore"};

// The folder of kWidgetFreeFolders that holds a path relative to src/, or "".
QString widgetFreeFolderOf(const QString& rel)
{
    for (const QString& f : kWidgetFreeFolders)
        if (rel.startsWith(f + QLatin1Char('/')))
            return f;
    return QString();
}

// Whether an include names a header of a widget module: "QtWidgets/QLabel", "QtWidgets", or a
// class name that one of those modules' header folders holds ("QDialog", "QPrinter").
bool isWidgetHeader(const QString& name, const QString& qtHeaders)
{
    const QString module = name.section(QLatin1Char('/'), 0, 0);
    if (kWidgetModules.contains(module))
        return true;
    if (name.contains(QLatin1Char('/')))
        return false;
    for (const QString& m : kWidgetModules)
        if (QFileInfo::exists(qtHeaders + QLatin1Char('/') + m + QLatin1Char('/') + name))
            return true;
    return false;
}

// Each include in a widget-free folder of a widget header or of a file outside the core, as one line.
QStringList widgetIncludes(const QString& srcRoot, const QString& qtHeaders)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*#\s*include\s+([<"])([^>"]+)[>"])"));
    const QDir root(srcRoot);
    QStringList found;
    QDirIterator it(srcRoot, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = root.relativeFilePath(path);
        if (widgetFreeFolderOf(rel).isEmpty())
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QTextStream in(&f);
        int line = 0;
        while (!in.atEnd()) {
            const QString text = in.readLine();
            ++line;
            const auto m = re.match(text);
            if (!m.hasMatch())
                continue;
            const QString name = m.captured(2);
            const bool ours = m.captured(1) == QLatin1String("\"") && name.contains(QLatin1Char('/'));
            if (ours ? widgetFreeFolderOf(name).isEmpty() : isWidgetHeader(name, qtHeaders))
                found << QStringLiteral("%1:%2 includes %3").arg(rel).arg(line).arg(name);
        }
    }
    return found;
}

QString qtHeaders()
{
    return QLibraryInfo::path(QLibraryInfo::HeadersPath);
}

void write(const QDir& dir, const QString& rel, const QString& text)
{
    QDir().mkpath(QFileInfo(dir.filePath(rel)).path());
    QFile f(dir.filePath(rel));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

} // namespace

TEST(Layering, TheSourceTreeRunsOneWay)
{
    const QString src = QDir(QStringLiteral(VANTREL_TEST_SOURCE_DIR "/../src")).absolutePath();
    ASSERT_TRUE(QFileInfo(src + "/mainwindow/frmmirel.h").exists()) << src.toStdString();
    const QStringList v = layeringViolations(src);
    EXPECT_TRUE(v.isEmpty()) << v.join('\n').toStdString();
}

TEST(Layering, IncludesUpwardAndCirclesAreFound)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QDir d(tmp.path());
    for (const char* folder : {"platform", "app", "evaluation", "mainwindow", "forms", "records", "reports", "entry",
                               "designer", "toolbarctl"})
        d.mkpath(QString::fromLatin1(folder));
    // Allowed: downward, within a folder, a subsystem using another, the top level using all.
    write(d, "app/A.cpp", "#include \"app/A.h\"\n#include \"platform/P.h\"\n");
    write(d, "forms/F.cpp", "#include \"mainwindow/W.h\"\n");
    write(d, "records/R.cpp", "#include \"mainwindow/W.h\"\n#include \"forms/F.h\"\n#include \"reports/X.h\"\n");
    write(d, "main.cpp", "#include \"records/R.h\"\n");
    write(d, "designer/D.cpp", "#include \"toolbarctl/T.h\"\n");
    ASSERT_TRUE(layeringViolations(tmp.path()).isEmpty()) << layeringViolations(tmp.path()).join('\n').toStdString();

    // Upward includes, a designer include from the main program, and a circle of three.
    write(d, "evaluation/E.cpp", "#include \"evaluation/E.h\"\n  #  include \"mainwindow/M.h\"\n");
    write(d, "platform/P.cpp", "#include \"records/R.h\"\n");
    write(d, "mainwindow/W.cpp", "#include \"forms/F.h\"\n");
    write(d, "forms/G.cpp", "#include \"records/R.h\"\n");
    write(d, "app/B.cpp", "#include \"designer/D.h\"\n");
    write(d, "toolbarctl/T.cpp", "#include \"designer/D.h\"\n");
    write(d, "reports/X.cpp", "#include \"entry/Y.h\"\n");
    write(d, "entry/Y.cpp", "#include \"records/R.h\"\n");
    QStringList v = layeringViolations(tmp.path());
    v.sort();
    EXPECT_EQ(v, QStringList({"app/B.cpp:1 includes designer/", "circle: entry -> records -> reports -> entry",
                              "evaluation/E.cpp:2 includes mainwindow/", "forms/G.cpp:1 includes records/",
                              "mainwindow/W.cpp:1 includes forms/", "platform/P.cpp:1 includes records/",
                              "toolbarctl/T.cpp:1 includes designer/"}));
}

TEST(Layering, TheCoreIncludesNoWidget)
{
    ASSERT_TRUE(QFileInfo::exists(qtHeaders() + QStringLiteral("/QtWidgets/QWidget"))) << qtHeaders().toStdString();
    const QString src = QDir(QStringLiteral(VANTREL_TEST_SOURCE_DIR "/../src")).absolutePath();
    ASSERT_TRUE(QFileInfo(src + "/platform/ui/UiServices.h").exists()) << src.toStdString();
    const QStringList v = widgetIncludes(src, qtHeaders());
    EXPECT_TRUE(v.isEmpty()) << v.join('\n').toStdString();
}

TEST(Layering, AWidgetInTheCoreIsFound)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QDir d(tmp.path());
    // Allowed: Qt Core and Gui in the core, the core's own files, and widgets above it.
    write(d, "platform/db/D.cpp", "#include \"platform/db/D.h\"\n#include <QString>\n#include <QFont>\n");
    write(d, "app/A.cpp", "#include \"platform/ui/UiServices.h\"\n#include \"evaluation/E.h\"\n#include <QAction>\n");
    write(d, "platform/widgets/W.cpp", "#include <QWidget>\n#include \"platform/db/D.h\"\n");
    write(d, "mainwindow/M.cpp", "#include <QtWidgets/QLabel>\n#include \"platform/widgets/W.h\"\n");
    ASSERT_TRUE(widgetIncludes(tmp.path(), qtHeaders()).isEmpty())
        << widgetIncludes(tmp.path(), qtHeaders()).join('\n').toStdString();

    // A widget class, a widget module's folder, a printer, and our widget and report-engine code.
    write(d, "evaluation/E.cpp", "#include <QDialog>\n  #  include <QtWidgets/QMenu>\n");
    write(d, "platform/ui/U.cpp", "#include <QPrinter>\n#include \"platform/widgets/QtUi.h\"\n");
    write(d, "app/B.cpp", "#include \"reportengine/Printers.h\"\n#include <QtWidgets>\n");
    QStringList v = widgetIncludes(tmp.path(), qtHeaders());
    v.sort();
    EXPECT_EQ(v, QStringList({"app/B.cpp:1 includes reportengine/Printers.h", "app/B.cpp:2 includes QtWidgets",
                              "evaluation/E.cpp:1 includes QDialog", "evaluation/E.cpp:2 includes QtWidgets/QMenu",
                              "platform/ui/U.cpp:1 includes QPrinter",
                              "platform/ui/U.cpp:2 includes platform/widgets/QtUi.h"}));
}
