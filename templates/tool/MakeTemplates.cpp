// Builds the template databases beside the program from schema.sql and the seed files, as
// templates.txt lists them. The build runs it whenever one of these files changes.
//
//   vantrel_templates <templates source folder> <output folder>

#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <stdexcept>

namespace {

struct TemplateSpec {
    QString file;
    QString dbTemplate;
    QStringList seeds;
    // A database of its own kind: its seed files alone make it (no program schema, no version row).
    bool ownSchema = false;
};

QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1").arg(path).toStdString());
    return QString::fromUtf8(f.readAll());
}

std::vector<TemplateSpec> readManifest(const QString& path)
{
    std::vector<TemplateSpec> specs;
    int lineNo = 0;
    for (const QString& raw : readText(path).split(QLatin1Char('\n'))) {
        ++lineNo;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() < 3)
            throw std::runtime_error(QStringLiteral("%1:%2: expected file, kind and seed files").arg(path).arg(lineNo).toStdString());
        specs.push_back({parts.at(0), parts.at(1) == QLatin1String("-") ? QString() : parts.at(1), parts.mid(2),
                         parts.at(1) == QLatin1String("=")});
    }
    return specs;
}

void runScript(db::Connection& conn, const QString& path)
{
    try {
        conn.executeScript(readText(path));
    } catch (const db::DbError& e) {
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, e.message()).toStdString());
    }
}

// Writes the template under a temporary name and renames it over the old one, so that a failed
// run never leaves half a template.
void buildTemplate(const QDir& source, const QDir& out, const TemplateSpec& spec)
{
    const QString target = out.filePath(spec.file);
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    try {
        {
            db::Connection conn(part, db::Connection::Mode::ReadWriteCreate);
            db::Transaction t(conn);
            if (!spec.ownSchema)
                runScript(conn, source.filePath(QStringLiteral("schema.sql")));
            for (const QString& seed : spec.seeds)
                runScript(conn, source.filePath(QStringLiteral("seed/") + seed));
            if (!spec.ownSchema)
                conn.execute(QStringLiteral("UPDATE version SET dbTemplate = ?"), {spec.dbTemplate});
            t.commit();
            // A template carries no write of its own: each database made from it starts without
            // marks (a script is not marked).
            if (!spec.ownSchema)
                conn.executeScript(QStringLiteral("DELETE FROM writemarks"));
        }
        if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0)
            throw std::runtime_error(QStringLiteral("cannot write %1").arg(target).toStdString());
    } catch (...) {
        QFile::remove(part);
        throw;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vantrel_templates <templates source folder> <output folder>\n");
        return 2;
    }
    const QDir source(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    try {
        if (!QDir().mkpath(out.path()))
            throw std::runtime_error(QStringLiteral("cannot create %1").arg(out.path()).toStdString());
        for (const TemplateSpec& spec : readManifest(source.filePath(QStringLiteral("templates.txt"))))
            buildTemplate(source, out, spec);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vantrel_templates: %s\n", e.what());
        return 1;
    }
    return 0;
}
