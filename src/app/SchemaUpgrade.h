#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

// The schema version this program opens.
inline const QString kSchemaVersion = QStringLiteral("1.009");

// True when table `version` exists and its first row holds kSchemaVersion.
bool hasCurrentSchemaVersion(db::Connection& conn);

// Brings the database of gConnection up to the current schema: adds the fields and tables that
// later versions introduced with their data, seeds the rows that must exist, and adds the station
// list and the database's identity (db::giveIdentity). The version is checked first: a file of
// another version (or a template) is not written at all and false is returned. Each step runs in a
// transaction of its own, so a failing step leaves nothing of itself behind; the error
// (db::DbError) goes to the caller, and a later run resumes with that step. A run on a current file
// changes nothing. What a step did that the person is to be told goes into `told`, one text per step,
// as each step is done (also when a later one fails).
bool UpgradeSchema(QStringList* told = nullptr);

// Gives a text field room for at least size characters, in place: a field declared with a smaller
// length (VARCHAR(2), TEXT(3) ...) becomes a text field without limit (the program's text type);
// its values, its position between its neighbours, the table's indexes, triggers, views and counter
// stay. A field without a declared length already takes any length and is left alone.
void RetypeTextField(db::Connection& conn, const QString& table, const QString& field, int size);

// Makes a field of another type the program's text field, in place and as RetypeTextField does;
// each value stored in it becomes its text. A text field is left alone.
void RetypeToText(db::Connection& conn, const QString& table, const QString& field);

// Gives every shooter without a barcode one: the licence number when it is exactly six digits, else
// the shooter's id.
void FillBarcodes(db::Connection& conn);
