/*
 * Keeps the library's attach state and serves its strings and resources. Attaching picks a
 * satellite resource file by locale, mounts it beside the compiled-in resources and reads both
 * string tables. String lookups then try the satellite first and fall back to the library's own
 * data; resource lookups do so on request. Detaching unmounts the satellite and tears down the
 * library parts. A separate atomic counter adds up objects and server locks.
 */
#include "designer/server/Module.h"

#include "designer/server/LibraryLock.h"
#include "platform/ui/Faces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QLocale>
#include <QResource>

#include <atomic>
#include <dlfcn.h>

// The library's own resources are compiled in; this keeps them when the library is linked
// statically into a test as well.
static void registerOwnResources()
{
    // The macro declares a function in the enclosing scope, so it must be expanded outside any
    // namespace; hence this helper stands before sarvik2 opens.
    Q_INIT_RESOURCE(sarvik2);
}

namespace sarvik2 {

void initLibraryParts();
void teardownLibraryParts();

namespace {

const QString kOwnRoot = QStringLiteral(":/sarvik2");
const QString kSatelliteMount = QStringLiteral("/sarvik2-satellite");
const QString kSatelliteRoot = QStringLiteral(":/sarvik2-satellite");

QString resourceFile(const QString& root, const QString& type, const QString& name)
{
    return root + QLatin1Char('/') + type + QLatin1Char('/') + name;
}

struct ModuleState {
    bool attached = false;
    // Path of the mounted file, needed again to unregister it; empty means that no satellite is
    // mounted.
    QString satellite;
    bool japanese = false;
    bool guiFont = false;
    // The string tables, read once per attach.
    QHash<int, QString> ownStrings;
    QHash<int, QString> satelliteStrings;
};

ModuleState& moduleState()
{
    static ModuleState s;
    return s;
}

std::atomic<long>& count()
{
    static std::atomic<long> c{0};
    return c;
}

// Each line holds a decimal id, a tab and the text; lines without a tab or a numeric id are
// skipped. The text spells tabs and line breaks as \t and \n, so an entry 12 with the text A\nB
// yields two lines. A repeated id keeps its last text, and an unreadable file gives an empty
// table.
QHash<int, QString> readStrings(const QString& path)
{
    QHash<int, QString> table;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return table;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        const int tab = line.indexOf('\t');
        if (tab <= 0)
            continue;
        bool ok = false;
        const int id = line.left(tab).toInt(&ok);
        if (!ok)
            continue;
        QString text = QString::fromUtf8(line.mid(tab + 1));
        text.replace(QLatin1String("\\t"), QLatin1String("\t")).replace(QLatin1String("\\n"), QLatin1String("\n"));
        table.insert(id, text);
    }
    return table;
}

// A satellite file that is damaged or no resource file counts as none.
bool loadSatellite(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    if (!QResource::registerResource(path, kSatelliteMount))
        return false;
    // Recorded only once the mount has succeeded, so detachLibrary unregisters nothing that was
    // never registered.
    moduleState().satellite = path;
    return true;
}

} // namespace

QString modulePath()
{
    // Looks up the binary that contains this very function: the shared library, or the executable
    // when linked statically.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&modulePath), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
    return QString();
}

int languageId(const QLocale& locale)
{
    struct Entry {
        QLocale::Language language;
        QLocale::Territory territory;
        int id;
    };
    static const Entry kTable[] = {
        {QLocale::English, QLocale::UnitedStates, 1033},  {QLocale::English, QLocale::UnitedKingdom, 2057},
        {QLocale::German, QLocale::Germany, 1031},         {QLocale::German, QLocale::Switzerland, 2055},
        {QLocale::German, QLocale::Austria, 3079},         {QLocale::French, QLocale::France, 1036},
        {QLocale::French, QLocale::Switzerland, 4108},     {QLocale::French, QLocale::Belgium, 2060},
        {QLocale::Italian, QLocale::Italy, 1040},          {QLocale::Italian, QLocale::Switzerland, 2064},
        {QLocale::Japanese, QLocale::Japan, 1041},         {QLocale::Spanish, QLocale::Spain, 3082},
        {QLocale::Dutch, QLocale::Netherlands, 1043},      {QLocale::Portuguese, QLocale::Brazil, 1046},
        {QLocale::Portuguese, QLocale::Portugal, 2070},    {QLocale::Chinese, QLocale::China, 2052},
        {QLocale::Chinese, QLocale::Taiwan, 1028},         {QLocale::Korean, QLocale::SouthKorea, 1042},
    };
    // Primary language ids; the default sublanguage is 1 (shifted by ten bits).
    static const std::pair<QLocale::Language, int> kPrimary[] = {
        {QLocale::English, 0x09},  {QLocale::German, 0x07},     {QLocale::French, 0x0c},
        {QLocale::Italian, 0x10},  {QLocale::Japanese, 0x11},   {QLocale::Spanish, 0x0a},
        {QLocale::Dutch, 0x13},    {QLocale::Portuguese, 0x16}, {QLocale::Chinese, 0x04},
        {QLocale::Korean, 0x12},   {QLocale::Russian, 0x19},    {QLocale::Polish, 0x15},
        {QLocale::Swedish, 0x1d},  {QLocale::Danish, 0x06},     {QLocale::NorwegianBokmal, 0x14},
        {QLocale::Finnish, 0x0b},  {QLocale::Czech, 0x05},      {QLocale::Hungarian, 0x0e},
    };
    // Exact pairs go first because the fallback knows only the language: Swiss German is 2055 here
    // but would become 0x07 | 1024 = 1031 below. Russian has no pair and gives 0x19 | 1024 = 1049;
    // a language in neither table gives 1033.
    for (const Entry& e : kTable)
        if (e.language == locale.language() && e.territory == locale.territory())
            return e.id;
    for (const auto& [language, primary] : kPrimary)
        if (language == locale.language())
            return primary | (1 << 10);
    return 1033;
}

void attachLibrary(const QLocale& locale)
{
    registerOwnResources();
    ModuleState& s = moduleState();
    // A second attach would overwrite the satellite path and leave the earlier file mounted, so
    // the old state is detached first.
    if (s.attached)
        detachLibrary();
    // Set before initLibraryParts runs, so an ensureAttached call made from there would not attach
    // again.
    s.attached = true;
    // The font database needs a QGuiApplication, which must therefore exist before attaching.
    s.guiFont = QFontDatabase::families().contains(ui::resolvedFamily(QStringLiteral("MS Sans Serif")));
    s.satellite.clear();
    const int language = languageId(locale);
    const QDir folder = QFileInfo(modulePath()).absoluteDir();
    const QString name = QStringLiteral("QnDIntl.rcc");
    // A German locale looks for 1031/QnDIntl.rcc beside the module. Only Japanese also tries
    // QnDIntl.rcc in the module's own folder.
    if (!loadSatellite(folder.filePath(QString::number(language) + QLatin1Char('/') + name)) && language == 1041)
        loadSatellite(folder.filePath(name));
    // Follows the locale alone, so it is true even if no satellite was loaded.
    s.japanese = language == 1041;
    const QString table = QStringLiteral("table"), type = QStringLiteral("STRING");
    s.ownStrings = readStrings(resourceFile(kOwnRoot, type, table));
    s.satelliteStrings = s.satellite.isEmpty() ? QHash<int, QString>()
                                               : readStrings(resourceFile(kSatelliteRoot, type, table));
    // Comes last so that the parts can already look up strings and resources.
    initLibraryParts();
}

void ensureAttached()
{
    // An earlier attach keeps its locale; the default one counts only when nothing is attached.
    if (!moduleState().attached)
        attachLibrary(QLocale());
}

void detachLibrary()
{
    ModuleState& s = moduleState();
    if (!s.attached)
        return;
    if (!s.satellite.isEmpty())
        QResource::unregisterResource(s.satellite, kSatelliteMount);
    s.satellite.clear();
    s.satelliteStrings.clear();
    // The satellite is gone by now, so lookups during the teardown reach only the library's own
    // data. Its own strings stay loaded until the next attach replaces them.
    teardownLibraryParts();
    s.attached = false;
}

bool isAttached()
{
    return moduleState().attached;
}

QString satellitePath()
{
    return moduleState().satellite;
}

bool japaneseInterface()
{
    return moduleState().japanese;
}

bool guiFontAvailable()
{
    return moduleState().guiFont;
}

bool satelliteHas(const QString& type, int id)
{
    return !moduleState().satellite.isEmpty()
           && QFileInfo::exists(resourceFile(kSatelliteRoot, type, QString::number(id)));
}

bool findResource(const QString& type, int id, QByteArray* data, bool fromSatellite)
{
    // Registering here lets the library's own resources be found even before an attach.
    registerOwnResources();
    // An empty root marks a satellite that is not wanted or not mounted, and the loop skips it. If
    // neither root has the resource, *data stays untouched.
    const QString roots[] = {fromSatellite && !moduleState().satellite.isEmpty() ? kSatelliteRoot : QString(), kOwnRoot};
    for (const QString& root : roots) {
        if (root.isEmpty())
            continue;
        QFile f(resourceFile(root, type, QString::number(id)));
        if (f.open(QIODevice::ReadOnly)) {
            *data = f.readAll();
            return true;
        }
    }
    return false;
}

bool loadResourceString(int id, QString* text)
{
    const ModuleState& s = moduleState();
    // The fallback works per id, so a satellite may translate only some strings. Before the first
    // attach both tables are empty and the call returns false.
    for (const QHash<int, QString>* table : {&s.satelliteStrings, &s.ownStrings}) {
        const auto it = table->find(id);
        if (it != table->end()) {
            *text = *it;
            return true;
        }
    }
    return false;
}

long objectCount()
{
    return count().load();
}

void addObject()
{
    ++count();
}

void releaseObject()
{
    --count();
}

void lockServer(bool lock)
{
    // A lock counts as one more object, so objectCount includes it and each lock needs its
    // matching unlock.
    if (lock)
        addObject();
    else
        releaseObject();
}

namespace {

// The library detaches when it is unloaded while the application runs; at the end of the process
// there is nothing left to tear down.
struct DetachAtUnload {
    ~DetachAtUnload()
    {
        if (QCoreApplication::instance())
            detachLibrary();
    }
} g_detachAtUnload;

} // namespace

} // namespace sarvik2
