/*
 * Reads the stored card type, margin and printer of one card kind, whose enum value indexes the
 * three key arrays.
 */
#include "printing/KartenSettings.h"

#include "app/Numbers.h"
#include "platform/settings/Settings.h"

namespace printing {

std::optional<CardSettings> readCardSettings(CardKind kind)
{
    const QString typ = settings::get(key::Kartentyp[size_t(kind)]);
    const QString rand = settings::get(key::SeitenrandKarte[size_t(kind)]);
    if (!IsNumeric(typ) || !IsNumeric(rand))
        return std::nullopt;
    CardSettings s;
    // A numeric text may still not fit its type, such as a margin of 40000 for the 16-bit rand.
    try {
        s.kartenTyp = CLng(ParseNumber(typ));
        s.rand = CInt(ParseNumber(rand));
    } catch (const ConversionError&) {
        return std::nullopt;
    }
    if (s.kartenTyp < 1 || s.kartenTyp > int(kCardTypeNames.size()))
        return std::nullopt;
    s.drucker = settings::get(key::Kartendrucker[size_t(kind)]);
    return s;
}

} // namespace printing
