#pragma once

#include "platform/db/Value.h"

#include <QDateTime>
#include <QString>
#include <concepts>
#include <optional>

// The shared value and text converters. Stateless; only CsvField changes an argument.
//
// A flag is an int with True = -1 and False = 0, as Yes/No fields hold it. Passing a C++ bool where
// a flag is expected is refused at compile time: true would arrive as 1, which counts as False
// for BoolToOne, BoolToJaNein and BoolToOuiNon.

inline constexpr int kTrue = -1;
inline constexpr int kFalse = 0;

// A text written in UTF-8 in the source, as a QString.
inline QString S(const char* text)
{
    return QString::fromUtf8(text);
}
inline const QString kCrLf = QStringLiteral("\r\n");

// Text of a field value for the screen: Null and Empty give "", a number plain digits with ".",
// a date "dd.MM.yyyy" followed by " HH:mm:ss" when the time is not midnight.
QString NullToText(const db::Value& value);
// As NullToText, but Null, Empty and "" give " " (one blank).
QString NullToSpace(const db::Value& value);
// "" gives Null; any other text itself.
db::Value TextToNull(const QString& text);
// "" and "(Pas défini)" give Null; any other text itself.
db::Value UndefinedToNull(const QString& text);
inline const QString kPasDefini = QStringLiteral("(Pas défini)");
// 0 gives Null; any other number itself.
db::Value ZeroToNull(qint64 number);
// Null and Empty give none; any other value its number.
inline std::optional<double> optDouble(const db::Value& v)
{
    if (v.isNullOrEmpty())
        return std::nullopt;
    return v.toDouble();
}
// "" gives 0; a number is rounded a half to even. Throws ConversionError for a text that is no
// number or does not fit 32 bits.
qint32 TextToLong(const QString& text);

// Check-box state 1 gives True; every other state False.
int OneToBool(int checkState);
// Flag -1 gives check-box state 1; every other value 0.
int BoolToOne(int flag);
int BoolToOne(const db::Value& flag);
// 1 gives "True", 0 "False", anything else "".
QString OneToTrueText(int number);
// -1 gives "Ja", everything else "Nein".
QString BoolToJaNein(int flag);
QString BoolToJaNein(const db::Value& flag);
// -1 gives "Oui", everything else "Non".
QString BoolToOuiNon(int flag);
QString BoolToOuiNon(const db::Value& flag);
// Any value other than 0 gives "B"; 0 gives "".
QString FlagToB(int flag);
QString FlagToB(const db::Value& flag);
// Exactly "Ja" gives True.
int JaToBool(const QString& text);
// "" (or Empty) and "Ja" give True; everything else, Null included, False.
int JaOrEmptyToBool(const db::Value& value);

template <typename T>
concept CppBool = std::same_as<T, bool>;
int BoolToOne(CppBool auto) = delete;
QString BoolToJaNein(CppBool auto) = delete;
QString BoolToOuiNon(CppBool auto) = delete;
QString FlagToB(CppBool auto) = delete;

// A text of more than `limit` characters is cut to `limit` characters followed by "...". A
// negative limit counts as 0.
QString ShortText(const QString& text, int limit);
// Position (from 1) of the first ":"; 0 when there is none.
int ColonPos(const QString& text);
// The characters 0 to 9 of the text, in order.
QString DigitsOnly(const QString& text);
// The characters that are not 0 to 9, then leading and trailing blanks removed.
QString StripDigits(const QString& text);
// Removes . blank / \ , ? * : " > < | (names of reports, exports, press texts). A file name made
// from data goes through it and is refused when nothing is left.
QString CleanFileName(const QString& text);
// Removes ( ) / \ , ? * : " > < | (names read by the federation import); periods and blanks stay.
QString CleanImportName(const QString& text);
// The n-th ";"-separated field of the line. Appends one ";" to the caller's line on every call.
// Returns ";" when the line has no field n (n <= 0 included) and "" for an empty field.
QString CsvField(QString& line, int n);

// Dates and times as the program shows and writes them, whatever the locale.
QString ShortDate(const QDate& date);     // dd.MM.yyyy
QString LongTime(const QTime& time);      // HH:mm:ss
// A date and time formatted with the date pattern language of the system's texts: d dd ddd dddd,
// m mm mmm mmmm (months; minutes right after an hour or before seconds), yy yyyy, h hh, n nn,
// s ss, letters in either case; "/" stands for the date separator "." and every other character
// is copied. Day and month names are French.
QString FormatDate(const QDateTime& value, const QString& pattern);
QString FormatDate(const db::Value& value, const QString& pattern);
