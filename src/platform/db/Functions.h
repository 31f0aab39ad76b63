#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace db {

// Registers the collations VANTREL_NOCASE and VANTREL_SORT, the LIKE rule and the small SQL
// functions the program's statements use. Every connection calls it.
void registerFunctions(sqlite3* db);

// The magnitude of value rounded to `decimals` decimals as the program's number patterns round it:
// taken to 15 significant digits, then a half away from zero. The digits of |value| * 10^decimals
// as a whole number. The SQL function PATTERNROUND(x, decimals) gives the number so rounded, so that
// a statement compares values as they are printed.
QByteArray patternRoundedDigits(double value, int decimals);

// A sum of points (of shots, passages, exercises, weapons, a group's or a section's results) at the
// precision points carry. Shots carry a decimal or two at most (the scoring system delivers
// tenths), so a sum is taken to kPointSumDecimals decimals: it becomes the number its decimal
// digits write, as a typed or imported result is, and the binary noise of adding goes. Ten shots
// 9.9, 8.4 ... that make 90.0 are 90, not 89.99999999999999, for every limit, prize row and other
// result they are compared with. Every sum of points is taken through it, in C++ and in SQL: the
// function POINTSUM(x) gives the same (Null for Null, a whole number as it is).
inline constexpr int kPointSumDecimals = 6;
double pointSum(double sum);

// A name as a person reads it: no white space around it, a run of white space inside it one blank,
// none of the characters that have no width and no glyph (soft hyphen U+00AD, zero-width space
// U+200B, word joiner U+2060, zero-width no-break space U+FEFF), which only say where a line may
// break, nor the marks that only steer the writing direction (left-to-right and right-to-left mark
// U+200E, U+200F, Arabic letter mark U+061C) or keep marks apart (combining grapheme joiner
// U+034F); and an accent written after its letter is the accented letter (Unicode's composed form,
// NFC). The joiners that shape what is shown (U+200C, U+200D) stay. White space is every character
// QChar::isSpace takes (the blank, the tab and the other control characters of a line, the no-break
// space, the wide Unicode blanks), as the readers of the exchange files take it; a list prints such
// a run as one blank. Names that differ only in what a person cannot see are one name. The SQL
// function NAMETEXT(x) gives the same (Null for Null).
QString nameText(const QString& text);

// Text comparison as the database compares it: equal without regard to case, accents kept apart.
int compareNoCase(const QString& a, const QString& b);
// The text as compareNoCase tells texts apart: two texts give the same key exactly when they
// compare equal, so they can be found in a hash.
QString noCaseKey(const QString& text);
// Order for lists shown to people: case-insensitive, accented letters next to their base letter.
int compareSort(const QString& a, const QString& b);
// The key compareSort orders by first. compareSortKeyed(a, sortTextKey(a), b, sortTextKey(b))
// equals compareSort(a, b): a list that compares the same texts many times makes each key once.
QString sortTextKey(const QString& text);
int compareSortKeyed(const QString& a, const QString& keyA, const QString& b, const QString& keyB);
// The LIKE rule of every connection: % and _ wildcards, the optional escape character, and
// letters compared as compareNoCase does.
bool likeMatch(const QString& pattern, const QString& text, QChar escape = QChar());

// Turns a pattern typed by the user (wildcards * and ?) into a LIKE pattern with escape "\".
// Use it as "col LIKE ? ESCAPE '\'".
QString likePatternFromTyped(const QString& typed);
// A LIKE pattern that matches texts beginning with the given text literally.
QString likePrefix(const QString& text);

} // namespace db
