#include "support/TestEnv.h"

#include "platform/db/Connection.h"
#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

namespace testenv {

QString homeDir()
{
    return qEnvironmentVariable("HOME");
}

QString freshDir(const QString& name)
{
    const QString path = QDir(homeDir()).filePath(QStringLiteral("work/") + name + QLatin1Char('-')
                                                 + QUuid::createUuid().toString(QUuid::Id128).left(12));
    QDir().mkpath(path);
    return path;
}

QString sourcePath(const QString& relative)
{
    return QDir(QStringLiteral(VANTREL_TEST_SOURCE_DIR)).filePath(relative);
}

QString emptyDatabase()
{
    QFile schema(sourcePath(QStringLiteral("../templates/schema.sql")));
    if (!schema.open(QIODevice::ReadOnly))
        throw std::runtime_error("schema.sql not found");
    const QString path = freshDir(QStringLiteral("db")) + QStringLiteral("/Vantrel.mdb");
    db::Connection conn(path, db::Connection::Mode::ReadWriteCreate);
    conn.executeScript(QString::fromUtf8(schema.readAll()));
    return path;
}

void UiTest::SetUp()
{
    ui::setUi(&ui);
    settings::setFilePath(freshDir(QStringLiteral("settings")) + QStringLiteral("/Vantrel.ini"));
}

void UiTest::TearDown()
{
    ui::setUi(nullptr);
    settings::setFilePath(QString());
    EXPECT_TRUE(ui.unexpected().isEmpty()) << "Unexpected UI calls: "
                                           << ui.unexpected().join(QStringLiteral(" | ")).toStdString();
}

} // namespace testenv
