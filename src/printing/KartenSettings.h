#pragma once

#include <QString>
#include <array>
#include <optional>

namespace printing {

// The four card kinds, in the order of the card print settings.
enum CardKind { CardSimple = 0, CardTriple = 1, CardSpecial = 2, CardSpecialTriple = 3 };

// Settings keys of the card printing (section "Settings"), by card kind.
namespace key {
inline const std::array<QString, 4> Kartentyp = {QStringLiteral("Kartentyp"), QStringLiteral("Kartentyp_Dreifach"),
                                                 QStringLiteral("Anerkennungskarte"),
                                                 QStringLiteral("Anerkennungskarte_Dreifach")};
inline const std::array<QString, 4> Kartendrucker = {QStringLiteral("Kartendrucker"), QStringLiteral("Kartendrucker_Dreifach"),
                                                     QStringLiteral("Anerkennungsdrucker"),
                                                     QStringLiteral("Anerkennungsdrucker_Dreifach")};
inline const std::array<QString, 4> SeitenrandKarte = {QStringLiteral("Seitenrand_Karte"),
                                                       QStringLiteral("Seitenrand_Karte_Dreifach"),
                                                       QStringLiteral("Seitenrand_Anerkennung"),
                                                       QStringLiteral("Seitenrand_Anerkennung_Dreifach")};
} // namespace key

// The list texts of the card types 1 to 10.
inline constexpr std::array<const char*, 10> kCardTypeNames = {
    "Tir en campagne / obligatoire (2004)", "Carte de prime LKSV", "Tir en campagne / obligatoire (2006)",
    "Tir en campagne / obligatoire (2004) format vertical", "Carte de prime ZKSV", "Carte de prime SHKSV",
    "Carte de prime SKSG", "Communication d'honneur Forch", "Carte de prime GKSV", "Carte de prime Romande"};

// What a card kind prints with: card type, printer (as stored) and margin in millimetres.
struct CardSettings {
    qint32 kartenTyp = 0;
    QString drucker;
    qint16 rand = 0;
};

// The stored triple of a card kind, checked: nothing when the card type or the margin is empty, no
// whole number or out of range, or the card type names none of the layouts 1 to 10 (the award
// dialogs then ask the user to review the settings: such a card would print nothing).
std::optional<CardSettings> readCardSettings(CardKind kind);

} // namespace printing
