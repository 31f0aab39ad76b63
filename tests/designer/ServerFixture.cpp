#include "ServerFixture.h"

#include "designer/server/Module.h"
#include "platform/settings/Registry.h"
#include "platform/shell/TextFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

void ServerTest::SetUp()
{
    UiTest::SetUp();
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
    sarvik2::detachLibrary();
    sarvik2::attachLibrary(locale);
}

QByteArray ServerTest::classesDump()
{
    QFile f(registry::filePath());
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    const QJsonObject store = QJsonDocument::fromJson(f.readAll()).object();
    QStringList keys = store.keys();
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
            if (type == 1 || type == 2) {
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
