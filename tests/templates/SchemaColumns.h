/*
 * Holds the expected database layout as constant data, written apart from the SQL that creates it,
 * so that the two can be compared. expectCompleteSchema walks kTables, turns each column text into
 * name and kind pairs, and derives from the kind letter the declared type, the key, the Null rule
 * and the default. The same letter picks the value for a trial row and the checks made on reading
 * it back. A schema change therefore needs the matching edit here, or the check fails.
 */
#pragma once

// Every table of a Vantrel database with its columns in order. Kinds:
//   C counter, L whole number, N number (REAL), B yes/no, T text, D date and time.
namespace schema_columns {

// One entry describes one table completely. For example, {"SubFaktor", "subfaktorID:C faktorID:L
// alt:N neu:N"} demands four columns declared INTEGER, INTEGER, REAL and REAL, with only the first
// as key and AUTOINCREMENT in the CREATE statement. The trial row then names faktorID, alt and
// neu, binds 7, 2.5 and 2.5, and leaves the counter to SQLite. Both members point to string
// literals, so an entry owns nothing and needs no cleanup.
struct TableColumns {
    // Compared with the name in sqlite_master including letter case, so "SubFaktor" and
    // "subfaktor" count as different tables: one would be reported as missing and the other as not
    // in the schema. The name is also put into the INSERT and SELECT statements without quotes, so
    // it has to be a valid bare SQL identifier and not a reserved word such as ORDER.
    const char* table;
    // Position and letter case both count: item i is compared with column i of the table, which is
    // why the spellings "Edit" and "edit" are kept apart. Where a text is split over several
    // literals, each piece but the last must end in a space, because the compiler joins them
    // directly. Without it, "club:B" and "jung:B" would become "club:Bjung:B", which parses as the
    // single column club of kind B; jung would be lost and the column count would no longer match.
    // Extra spaces do no harm, as empty items are skipped.
    const char* columns; // "name:kind name:kind ..."
};

// The order of the entries is free, since table names are compared as sets; it only decides which
// table is checked first. Within an entry, at most one column may be of kind C, because
// AUTOINCREMENT requires a single INTEGER PRIMARY KEY. At least one column must be of another
// kind, or the trial INSERT would have an empty column list, which SQLite rejects. Choose between
// L and N by the declared type and not by the meaning: a count such as anzahl is N where the
// column is REAL. Views and indexes do not belong here, because the check reads only entries of
// type table.
inline constexpr TableColumns kTables[] = {
    // identity and auxiliary tables
    {"version", "Version:T dbTemplate:T kennwort:T printbarcode:B kanton:T bemerkung:T aFigurBereinigt:B aFigurRegel:B distanzLesung:L"},
    {"print", "kartentyp:N distanz:T verein:T"},
    {"settingstandblatt", "kok:B ka:B kk:B"},
    {"etikette", "anzahl:N"},
    {"checknetwork", "userid:L uebungid:L station:T"},
    {"sektionkonv", "Description:T kurz:T"},
    {"stations", "station:T pid:L opened:D lastSeen:D machine:T"},
    {"compactions", "compaction:L changeCounter:L made:D"},
    {"writemarks", "number:L mark:L"},
    // shooters and sections
    {"schuetzen",
     "UserID:C namen:T vorname:T adresse:T Ort:T geb:D mann:B frau:B lizenz:B lizenzNo:T club:B "
     "jung:B aktiv:B passiv:B offen:B typ:T gewehrID:L sektionID:L alterskatid:L AHVA:T AHVB:T "
     "AHVC:T AHVD:T einteilung:T grade:T pflichtig300m:B beitragop300m:B beitragfs300m:B "
     "pflichtig25m:B beitragop25m:B beitragfs25m:B subof:B beitragop50m:B beitragfs50m:B "
     "barcode:L ka:B kk:B ak:B b:B ssv:B geschossen:B gruppenEt:T printkarte:B Edit:D"},
    {"sektion",
     "sektionID:C description:T verein:T ligaID:L ligaSekID:L ak:B durchschnitt:N JahrA:N "
     "JahrB:N JahrC:N auswerten:B ssv:B Edit:D"},
    {"liga", "ligaID:C description:T"},
    {"meldungen", "meldeID:C sektionID:L uebungID:L anzahl:N"},
    // weapons, ammunition and age categories
    {"gewehr", "gewehrID:C description:T kategorieID:L munID:L faktor:N Edit:D"},
    {"kategorie", "KategorieID:C kategorie:T schtyp:B"},
    {"munition", "munID:C description:T kaliber:T preis:N"},
    {"altersstufen",
     "alterID:C description:T kurz:T von:N bis:N sortiertyp:L sortierwert:L sortabsolut:L "
     "pflicht:B offen:B Edit:D"},
    {"schemas",
     "schemaname:T description:T kurz:T von:L bis:L sortierwert:L sortiertyp:L sortabsolut:L "
     "pflicht:B offen:B"},
    {"ZugelasseneWaffen", "ZgWaffenid:C uebungID:L gewehrID:L"},
    // programmes, exercises and crown limits
    {"wertung", "wertungID:C description:T scheibe:T wertung:N figur:N Edit:D"},
    {"programme", "progID:C description:T probe:N SKID:L nopflicht:N auszeich:B Edit:D"},
    {"subprogramme",
     "subID:C progID:L description:T res:B detail:B wertungID:L schuesse:N resschuesse:N "
     "total:N unbegrenzt:B auswerten_alle:B auswerten_kriterien:B kriterium_typ:T "
     "kriterum_Schuss:N lcount:B lbest:B Edit:D"},
    {"uebungen",
     "uebungID:C progID:L description:T Datum:D platz:T aktiv:B fremd:B fremdUebungID:L "
     "fremdprogID:L verfahren:T vTabelle:L verweigern:B mfach:B sektion:N anzschuetzen:L "
     "anzPflicht:L sumPflicht:N anzmin:L sumNoPflicht:N proNoPflicht:N sk:L sorta:T sortb:N "
     "sortc:N sortd:N Edit:D"},
    {"kranz", "kranzID:C progID:L kategorieID:L alterID:L kranz:N karte:N akarte:L Edit:D"},
    {"settingKranz", "namen:T kategorieID:L alterID:L kurz:T kranz:N karte:N akarte:L edit:D"},
    {"durch", "durchID:C progID:L kategorieID:L zwingend:B Edit:D"},
    // results
    {"punkte",
     "punktID:C userID:L uebungID:L subID:L gewehrID:L pos:L punkte:N tiefschuss:N kranz:B "
     "karte:B beide:B aFigur:B splatz:T oldwert:N changewert:B printabloesung:B Edit:D"},
    // evaluation profiles
    {"auswertung",
     "auswID:C description:T report:L schuetzen:T streich:N pro:N kehren:B nullwert:B stellen:N "
     "divisor:L detail:B statistik:B abbrechen:N showsum:B wohnort:B schtyp:B tiefschuss:B "
     "sektionID:L kat:L styp:T splatzausw:T alterID:L alteridUnd:L maennlich:B weiblich:B amt:T "
     "kanton:T bezirk:T Edit:D"},
    {"subauswertung",
     "subID:C auswID:L uebungID:L feldID:L mUebungID:L faktorID:L namesumme:T hoch:B punkte:N "
     "gewehr:B nokill:B auswkranz:B setkranz:B auswsektion:B auswSekundar:B sumFlag:B "
     "effektiv:B gemeldet:B flagSport:B flagOrdonanz:B divmin:B divNull:B sk:B Edit:D"},
    {"rangprofil",
     "auswID:L typ1:T typ2:T typ3:T typ4:T parent1:L parent2:L parent3:L parent4:L subID1:L "
     "subID2:L subID3:L subID4:L strukturgrp1:L strukturgrp2:L strukturgrp3:L strukturgrp4:L "
     "Edit:D"},
    {"faktorprofil", "faktorID:C description:T"},
    {"SubFaktor", "subfaktorID:C faktorID:L alt:N neu:N"},
    // compulsory results, strength and participant classes
    {"profilPflicht", "pflichtid:C description:T art:L Edit:D"},
    {"settingPflicht",
     "settingID:C pflichtid:L bereich:B start:N ende:N anzahl:N startschritt:N schritt:N "
     "zusatz:N flag:B Edit:D"},
    {"linkPflicht", "linkID:C progID:L ligaID:L pflichtid:L Edit:D"},
    {"minpflicht", "minID:C progID:L ligaID:L anzahl:N Edit:D"},
    {"skprofil", "skprofilID:C description:T basis:N"},
    {"skdef", "skdefID:C skprofilID:L sk:N von:N bis:N abstufung:N minimal:N spez:B spezID:L"},
    {"spezprofil", "spezprofilID:C description:T"},
    {"spezdef", "spezdefID:C spezprofilID:L teilnehmer:N minimal:N"},
    // evaluation work tables
    {"punkte_ausgewertet", "zufall:L uebungID:L subID:L userID:L gewehrID:L punkte:N"},
    {"punkte_rang", "zufall:L uebungID:L subID:L userID:L gewehrID:L punkte:N"},
    {"resultat_rang",
     "zufall:L uebungID:L userID:L gewehrID:L resultat:N resultatber:N faktorP:N progewehr:N"},
    {"resultat_auswertung",
     "zufall:L uebungID:L userID:L gewehrID:L resultat:N resultatber:N faktorP:N progewehr:N "
     "faktorkranz:N kategorie:T streich:B sektionadd:B kranz:B karte:B akarte:B tiefschuss:L "
     "oldwert:N"},
    {"rangierung",
     "zufall:L UserID:L total:N subTotal:N streichTotal:N resultat:N rang:L sort2:N sort3:N "
     "sort4:N sort5:N stringsort2:T stringsort3:T stringsort4:T stringsort5:T"},
    {"sort", "wert:N"},
    {"stringSort", "sstring1:T sstring2:T sstring3:T sstring4:T"},
    {"sektionsrangliste",
     "sektionID:L uebungid:L sektion:N rang:L anzschuetzen:L anzPflicht:L sumPflicht:N anzmin:L "
     "sumNoPflicht:N proNoPflicht:N ak:B sk:L sorta:T sortb:N sortc:N sortd:N"},
    {"batchkarte", "Schuetze:T Verein:T Jahrgang:T Reusltat:T Distanz:T Datum:T"},
    // group competitions
    {"feld", "feldID:C uebungid:L Feldname:T anzahl:N alterid:L"},
    {"felddefinition", "felddefid:C feldid:L gewehrid:L"},
    {"gruppen",
     "gruppenid:C feldid:L gruppenname:T kanton:T resultatgrp:N sort1:N sort2:N sort3:N sort4:N "
     "stringsort1:T stringsort2:T stringsort3:T stringsort4:T"},
    {"gruppendefinition", "gruppendefid:C gruppenid:L userid:L"},
    {"gruppen_ausgewertet", "uebungID:L gruppenname:T resultatber:N streich:B"},
    {"gruppenrang",
     "gruppenname:T total:N subTotal:N streichTotal:N resultat:N rang:L sort2:N sort3:N sort4:N "
     "sort5:N stringsort2:T stringsort3:T stringsort4:T stringsort5:T"},
    // competitions and payouts
    {"wettkampf", "wettkampfID:C description:T AuszeichnungMehrfach:L"},
    {"subwettkampf",
     "subwettID:C wettkampfid:L auswID:L bargabenid:L doppelID:L sponsor:N munition:B anwendf:B "
     "proanw:N prorang:N prodoppel:N wettlink:L reihe:N plotten:B rangliste:N abrplot:B "
     "zaehlen:B restbetrag:N kostenmun:N doppelgeld:N ausbezahlt:N"},
    {"bargaben", "bargabenID:C description:T katweise:B punktweise:B akatid:B akarte:B"},
    {"subbargaben", "subbargabenID:C bargabenID:L kategorieID:L rang:N preisgeld:N apply:B"},
    {"subpunktweise",
     "punktwID:C bargabenID:L punkte:N bis:N preis:N gewehrID:L mann:B frau:B anzahl:N"},
    {"doppel", "doppelID:C typ:T preis:N"},
    {"doppelgeld", "geldid:C doppelid:L alterid:L betrag:N"},
    // competition work tables
    {"resultat_bschiessen",
     "zufall:L uebungID:L userID:L gewehrID:L resultat:N resultatber:N faktorP:N progewehr:N "
     "kategorie:T streich:B sektionadd:B kranz:B karte:B faktorkranz:N oldwert:N akarte:B "
     "subWettID:L auszahlung:N"},
    {"rangierung_bschiessen",
     "zufall:L UserID:L total:N subTotal:N streichTotal:N resultat:N rang:L sort2:N sort3:N "
     "sort4:N sort5:N subWettID:L auszahlung:N"},
    {"sektionsrangliste_bschiessen",
     "sektionID:L uebungid:L sektion:N rang:L anzschuetzen:L anzPflicht:L sumPflicht:N anzmin:L "
     "sumNoPflicht:N proNoPflicht:N ak:B sk:L sorta:T sortb:N sortc:N sortd:N subWettID:L "
     "auszahlung:N"},
    {"gruppen_bschiessen",
     "gruppenid:L resultat:N rang:L sort2:N sort3:N sort4:N sort5:N subWettID:L auszahlung:N"},
    {"punktauszahlung", "subWettID:L punkte:N bis:N gewehrID:L preis:N anzahl:N"},
};

} // namespace schema_columns
