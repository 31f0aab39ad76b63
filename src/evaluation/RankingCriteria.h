#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The vocabulary of the tie-break criteria of the 2nd to 5th ranking priority. A ranking rule
// stores each criterion as its French text; the engine, the group rankings and the rule editor
// compare those texts character for character, so this table is part of the database format.
namespace evaluation {

// What a criterion asks for besides its text.
enum class CriterionNeed {
    None,     // neither exercise nor passage
    Exercise, // an exercise, no passage (the low-shot criteria)
    Passage,  // an exercise and, optionally, a passage of it
};

struct CriterionInfo {
    QString text;
    // The report types (0-8) whose list offers the criterion.
    std::vector<int> reportTypes;
    CriterionNeed need;
    // In a profile of report type 4: the criterion takes a group structure.
    bool groupStructure;
};

// The 29 criteria, "(Pas défini)" first.
const std::vector<CriterionInfo>& rankingCriteria();
// The criterion of this exact text; null for any other text.
const CriterionInfo* rankingCriterion(const QString& text);

// The list the rule editor offers at every priority for a report type, in its order.
QStringList criterionList(int reportType);

// The kinds that the editor and the rule's validation use; an unknown text is none of them.
bool takesExercise(const QString& text);
bool takesPassage(const QString& text);
bool takesGroupStructure(const QString& text);

inline const QString kNoCriterion = QStringLiteral("(Pas défini)");

} // namespace evaluation
