/*
 * Stores and recalls the folders last used, and cuts folders and fields out of texts. Both save
 * functions share one helper, and LastPathOrAblage reads what SaveLastPath stored.
 */
#include "app/AppSettings.h"

#include "app/Ablage.h"
#include "app/SettingsKeys.h"
#include "platform/settings/Settings.h"

namespace {

QString folderWithSeparator(const QString& path)
{
    // Only "/" is looked for, so a path written with "\" alone is kept whole.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.left(slash + 1);
}

} // namespace

void SaveLastPathDB(const QString& path)
{
    settings::set(setting::LastPathDB, folderWithSeparator(path));
}

void SaveLastPath(const QString& path)
{
    settings::set(setting::LastPath, folderWithSeparator(path));
}

QString FolderOfPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

QString NthField(const QString& text, const QString& separator, int n)
{
    if (separator.isEmpty() || n < 1)
        return n == 1 ? text : QString();
    qsizetype start = 0; // 0-based
    for (int i = 1; i < n; ++i) {
        const qsizetype found = text.indexOf(separator, start);
        if (found < 0)
            return QString();
        start = found + separator.size();
    }
    // For "a;;b" field 2 starts at index 2 and the search at 3, which gives ";b"; field 3 gives
    // "b".
    const qsizetype end = text.indexOf(separator, start + 1);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

QString LastPathOrAblage()
{
    const QString last = settings::get(setting::LastPath);
    return last.isEmpty() ? AblageFolder() : last;
}
