#pragma once

#include <QDate>
#include <QString>
#include <optional>

// A date as a person types it into a date box: day, month and year joined by ".", "/" or "-"
// ("5.7.2008", "05.07.08"), or the stored form "2008-07-05". A two-digit year 00 to 29 lies in
// the 2000s, 30 to 99 in the 1900s. Blanks around the text are ignored. None for any other text
// or a day that does not exist. The date boxes of the editors all read their text through it.
std::optional<QDate> ReadDateText(const QString& text);
