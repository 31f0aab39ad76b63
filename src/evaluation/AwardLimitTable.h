#pragma once

#include "evaluation/Weighting.h"
#include "platform/db/Connection.h"

#include <QString>
#include <optional>
#include <vector>

namespace evaluation {

// What a result earns in an exercise: the limits row that applies to it, the distinctions the
// shooter's wishes reach there, and whether it reached the special-card limit without the card
// (not wished), which a prize table "sans carte spéciale" pays instead. A result of 0 or less
// earns nothing and takes no limits row.
struct AwardJudgement {
    const AwardLimits* limits = nullptr;
    AwardFlags awards;
    bool specialCardCash = false;
};

// The crown, card and special-card limits of an exercise's programme (its kranz rows), and the one
// row that applies to a result: the first row (by id) of the shooter's age category and of the
// weapon's category, or, in a programme that awards by course type (auszeich), of the category
// named as the shooter's course type.
class AwardLimitTable {
public:
    AwardLimitTable(db::Connection& conn, qint64 uebungID);

    // The exercise and its programme exist.
    bool exists() const { return m_exists; }
    bool byType() const { return m_byType; }
    // weaponCategory: the category of the result's weapon (none when the weapon or its category is
    // missing); typ: the shooter's course type.
    const AwardLimits* find(int alterID, const std::optional<int>& weaponCategory, const QString& typ) const;

    // The one judgement of a result that the ranking, the award check and cards, the control list,
    // the receipt at the range and the competition's special-card cash take. alterID: the
    // shooter's age category (none: no limits apply); wishes: the least of his rows' in the exercise.
    AwardJudgement judge(const std::optional<int>& alterID, const std::optional<int>& weaponCategory,
                         const QString& typ, const AwardWishes& wishes, double resultat) const;

private:
    struct Row {
        std::optional<int> kategorieID;
        QString kategorie;
        std::optional<int> alterID;
        AwardLimits limits;
    };
    bool m_exists = false;
    bool m_byType = false;
    std::vector<Row> m_rows;
};

} // namespace evaluation
