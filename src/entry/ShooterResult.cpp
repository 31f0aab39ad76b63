#include "entry/ShooterResult.h"

#include <limits>

namespace entry {

std::optional<ShooterResult> shooterResult(db::Connection& conn, qint64 exercise, qint64 shooter, ResultChoice choice)
{
    const std::vector<int> one{int(shooter)};
    const evaluation::ExerciseCount count(conn, int(exercise), &one);
    std::optional<ShooterResult> chosen;
    qint64 chosenRow = std::numeric_limits<qint64>::max();
    // By weapon id: the first that exists is the lowest.
    for (const evaluation::WeaponResult& r : count.resultsOf(int(shooter))) {
        // A weapon of zero rows only comes after every weapon he entered rows with.
        const qint64 row = count.firstRow(r.userID, r.gewehrID).value_or(std::numeric_limits<qint64>::max());
        if (chosen && (choice == ResultChoice::LowestWeapon || row >= chosenRow))
            continue;
        const std::optional<db::Row> weapon =
            conn.queryOne(QStringLiteral("SELECT kategorieID, description FROM gewehr WHERE gewehrID = ?"), {r.gewehrID});
        if (!weapon)
            continue;
        ShooterResult s;
        s.gewehrID = r.gewehrID;
        s.resultat = r.resultat;
        if (!weapon->at(0).isNull())
            s.kategorieID = int(weapon->at(0).toInt());
        s.description = weapon->at(1).toString();
        chosen = s;
        chosenRow = row;
    }
    return chosen;
}

} // namespace entry
