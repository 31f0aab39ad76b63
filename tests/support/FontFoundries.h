#pragma once

#include <QString>
#include <vector>

namespace testenv {

// A family that two foundries install, on any machine: DejaVu Sans (which the test machines have)
// under the family name "Vantrel Fix", added to the application's fonts twice, with the vendors
// "VTRA" and "VTRB". The font lists then name it once for each foundry ("Vantrel Fix [VTRA]"), as
// they name P052 where both its URW sets are installed. The fonts go with the object.
class FamilyOfTwoFoundries {
public:
    FamilyOfTwoFoundries();
    ~FamilyOfTwoFoundries();
    FamilyOfTwoFoundries(const FamilyOfTwoFoundries&) = delete;
    FamilyOfTwoFoundries& operator=(const FamilyOfTwoFoundries&) = delete;

    // False when DejaVu Sans could not be read or a copy was refused; the reason is in error().
    bool added() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    static QString family() { return QStringLiteral("Vantrel Fix"); }

private:
    std::vector<int> m_ids;
    QString m_error;
};

// Two families made from DejaVu Sans and its oblique, as the font lists show some installed ones:
// "Vantrel Ita", whose one style is oblique (Z003's one style is "Medium Italic"), and "Vantrel
// Two", whose upright style is called "Roma" and listed after its oblique one (P052 lists "Italic"
// before "Roman"). The fonts go with the object.
class FamiliesOfOddStyles {
public:
    FamiliesOfOddStyles();
    ~FamiliesOfOddStyles();
    FamiliesOfOddStyles(const FamiliesOfOddStyles&) = delete;
    FamiliesOfOddStyles& operator=(const FamiliesOfOddStyles&) = delete;

    bool added() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    static QString slantedOnly() { return QStringLiteral("Vantrel Ita"); }
    static QString uprightLast() { return QStringLiteral("Vantrel Two"); }

private:
    std::vector<int> m_ids;
    QString m_error;
};

} // namespace testenv
