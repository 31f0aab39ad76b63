/*
 * Drives the library's tests from outside the library: it sends synthetic mouse events, attaches
 * and detaches the library around each test, and builds resource files with Qt's rcc. SetUp points
 * the registry at a fresh file before it attaches the library, and TearDown undoes this in reverse
 * order. The dump reads that same file directly, so it shows what has been stored on disk.
 */
#include "ServerFixture.h"

#include "designer/server/Module.h"
#include "platform/settings/Registry.h"
#include "platform/shell/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QProcess>
#include <QWidget>

void sendMouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The global position is worked out from the widget's own, so the widget must already have the
    // place on the screen that the test relies on.
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void sendLeftMouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons)
{
    // A move changes no button, so its changed button is NoButton even while the left one is held.
    sendMouse(w, type, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons);
}

void sendClickMouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButton button)
{
    // A press gives the button as both changed and held, a release gives it as changed with none
    // held, and a move gives neither.
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
    sendMouse(w, type, at, changed, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(changed));
}

void ServerTest::SetUp()
{
    UiTest::SetUp();
    // Set before the library is attached, so that whatever attaching reads or writes goes to this
    // test's own file.
    registry::setFilePath(testenv::freshDir(QStringLiteral("registry")) + QStringLiteral("/registry.json"));
    reattach(QLocale(QLocale::English, QLocale::UnitedStates));
}

void ServerTest::TearDown()
{
    sarvik2::detachLibrary();
    registry::setFilePath(QString());
    UiTest::TearDown();
}

void ServerTest::reattach(const QLocale& locale)
{
    // Detaching first lets a test change the locale in its middle, since SetUp has already
    // attached the library once.
    sarvik2::detachLibrary();
    sarvik2::attachLibrary(locale);
}

QByteArray ServerTest::classesDump()
{
    QFile f(registry::filePath());
    // A store that was never written has no file and gives an empty dump.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    const QJsonObject store = QJsonDocument::fromJson(f.readAll()).object();
    QStringList keys = store.keys();
    // Sorted without regard to case, so that the dump has a steady order that tests can compare.
    keys.sort(Qt::CaseInsensitive);
    const QString module = sarvik2::modulePath();
    QByteArray out;
    for (const QString& key : keys) {
        if (!key.startsWith(QLatin1String("HKEY_CLASSES_ROOT")))
            continue;
        const QJsonObject values = store.value(key).toObject();
        out += key.toUtf8() + '\n';
        QStringList names = values.keys();
        names.sort(Qt::CaseInsensitive);
        for (const QString& name : names) {
            const QJsonObject v = values.value(name).toObject();
            QByteArray data = QByteArray::fromBase64(v.value(QStringLiteral("data")).toString().toLatin1());
            QString text;
            const int type = v.value(QStringLiteral("type")).toInt();
            // Types 1 and 2 are the registry's string types REG_SZ and REG_EXPAND_SZ; data of
            // other types is dumped as hex bytes.
            if (type == 1 || type == 2) {
                // One closing zero is dropped, so a string stored with or without it reads the
                // same.
                text = shell::fromWindows1252(data.endsWith('\0') ? data.chopped(1) : data);
                text.replace(module, QStringLiteral("<module>"));
            } else {
                text = QString::fromLatin1(data.toHex(' '));
            }
            out += QStringLiteral("    %1 = %2:%3\n").arg(name.isEmpty() ? QStringLiteral("@") : name).arg(type).arg(text).toUtf8();
        }
    }
    return out;
}

bool writeResourceFile(const QString& target, const std::map<QString, QByteArray>& files)
{
    const QString dir = testenv::freshDir(QStringLiteral("resources"));
    QByteArray qrc = "<RCC><qresource prefix=\"/\">";
    for (const auto& [path, bytes] : files) {
        QDir().mkpath(QFileInfo(dir + QLatin1Char('/') + path).absolutePath());
        QFile f(dir + QLatin1Char('/') + path);
        // A short write counts as a failure too, so rcc is not run on a truncated file.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return false;
        qrc += "<file>" + path.toUtf8() + "</file>";
    }
    qrc += "</qresource></RCC>";
    QFile list(dir + QStringLiteral("/files.qrc"));
    if (!list.open(QIODevice::WriteOnly) || list.write(qrc) != qrc.size())
        return false;
    // Closed before rcc starts, because buffered text may not be in the file until then.
    list.close();
    QDir().mkpath(QFileInfo(target).absolutePath());
    QProcess rcc;
    // The list names its files relative to this folder, and rcc is given files.qrc without a path.
    rcc.setWorkingDirectory(dir);
    rcc.start(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/rcc"),
              {QStringLiteral("-binary"), QStringLiteral("files.qrc"), QStringLiteral("-o"), target});
    // False as well when rcc could not start, crashed or did not finish within the time limit.
    return rcc.waitForFinished(testenv::kHangMs) && rcc.exitStatus() == QProcess::NormalExit && rcc.exitCode() == 0;
}
