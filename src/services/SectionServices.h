#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <optional>

// The sections and their registrations, without any window: each change is one transaction with its
// checks inside and every value bound.

// Gives a section one registration row per exercise (no count yet), in one statement. Whoever
// creates a section (its editor, the imports) calls it in the transaction that creates the row.
// Returns the number of rows added.
int addSectionRegistrations(db::Connection& conn, qint64 sektionID);

// Whether another section than `ownID` (-1 for a new section) holds this club number.
bool clubNumberTaken(db::Connection& conn, const QString& verein, qint64 ownID);

// Why a section cannot be deleted: the lines naming each link (results of its shooters, its
// shooters in groups, else its shooters at all, evaluation profiles restricted to it), "" when it
// may go.
QString sectionDeleteRefusal(db::Connection& conn, qint64 sektionID, const QString& name);

// Deletes a section that has no shooters with its registrations, checks repeated inside the
// transaction. Returns the refusal text; "" when the section is gone.
QString deleteSection(db::Connection& conn, qint64 sektionID, const QString& name);

// A typed number of registrations: the whole number, or the message that refuses the text.
struct RegistrationCount {
    std::optional<qint64> count;
    QString message;
};
RegistrationCount parseRegistrationCount(const QString& text);

// Stores the number of registered shooters of one registration row; false when the row is gone.
bool setRegistrationCount(db::Connection& conn, qint64 meldeID, qint64 count);

inline const QString kMeldungNotNumeric = QStringLiteral("Le nombre d'inscriptions doit être numérique!");
inline const QString kMeldungNegative = QStringLiteral("Nombre d'inscriptions: secteur d'évaluation doit être >=0!");
