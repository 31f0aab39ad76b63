/*
 * Holds the fixed facts about tree nodes: how a key is put together, which record and picture
 * belong to each kind, and which image list a tree uses. The table and the key format belong
 * together, since a node's kind is read back as the first four characters of its key.
 */
#include "mainwindow/TreeKeys.h"

namespace mainwindow {

// The id follows without padding or separator, so the prefix must be exactly four characters long
// for nodeKind to split the key again.
QString nodeKey(const QString& prefix, qint64 id)
{
    return prefix + QString::number(id);
}

// Built on the first call and shared from then on. Within a tree a parent's row comes before those
// of its children. A prefix alone does not identify a row: "Prof" stands under treGruppen without
// table or id column and under trePflicht with profilPflicht, so a lookup needs the tree as well.
const std::vector<NodeKind>& nodeKinds()
{
    using namespace keys;
    auto S = [](const char* s) { return QString::fromUtf8(s); };
    static const std::vector<NodeKind> kinds = {
        {S("treProgramm"), Prog, {}, S("programme"), S("progID"), 20},
        {S("treProgramm"), Subp, Prog, S("subprogramme"), S("subID"), 21},
        {S("treProgramm"), Kate, Prog, S("durch"), S("durchID"), 3},
        {S("treProgramm"), Kran, Kate, S("kranz"), S("kranzID"), 16},
        {S("treAuswertung"), Ausw, {}, S("auswertung"), S("auswID"), 0},
        {S("treAuswertung"), Suba, Ausw, S("subauswertung"), S("subID"), 21},
        {S("treZahlung"), Eins, {}, S("doppel"), S("doppelID"), 1},
        {S("treZahlung"), Dopp, Eins, S("doppelgeld"), S("geldid"), 3},
        {S("treZahlung"), Barg, {}, S("bargaben"), S("bargabenID"), 2},
        {S("treZahlung"), SBar, Barg, S("subbargaben"), S("subbargabenID"), 3},
        {S("treZahlung"), SPun, Barg, S("subpunktweise"), S("punktwID"), 3},
        {S("treZahlung"), Wett, {}, S("wettkampf"), S("wettkampfID"), 4},
        {S("treZahlung"), SWet, Wett, S("subwettkampf"), S("subwettID"), 5},
        {S("treGruppen"), Prof, {}, {}, {}, 18},
        {S("treGruppen"), Feld, Prof, S("feld"), S("feldID"), 20},
        {S("treGruppen"), SubF, Feld, S("felddefinition"), S("felddefid"), 3},
        {S("treGruppen"), Grup, Feld, S("gruppen"), S("gruppenid"), 8},
        {S("treGruppen"), SubG, Grup, S("gruppendefinition"), S("gruppendefid"), 6},
        {S("trePflicht"), Prof, {}, S("profilPflicht"), S("pflichtid"), 20},
        {S("trePflicht"), Defi, Prof, S("settingPflicht"), S("settingID"), 21},
        {S("treSK"), Skpr, {}, S("skprofil"), S("skprofilID"), 20},
        {S("treSK"), Sksu, Skpr, S("skdef"), S("skdefID"), 21},
        {S("treSKSpez"), Bepr, {}, S("spezprofil"), S("spezprofilID"), 20},
        {S("treSKSpez"), Besu, Bepr, S("spezdef"), S("spezdefID"), 21},
        {S("treFaktor"), Fapr, {}, S("faktorprofil"), S("faktorID"), 20},
        {S("treFaktor"), Fasu, Fapr, S("SubFaktor"), S("subfaktorID"), 21},
    };
    return kinds;
}

// A tree name not tested here gets imgsmall without any error, so a new tree with its own pictures
// needs a branch.
ImageList imageListOf(const QString& tree)
{
    if (tree == QLatin1String("treAuswertung"))
        return ImageList::imgAusw;
    if (tree == QLatin1String("treZahlung"))
        return ImageList::imgBargaben;
    return ImageList::imgsmall;
}

int auswImage(qint64 report)
{
    // By report type 0 to 8; an unknown type shows the information sign.
    static const int images[] = {10, 12, 6, 29, 32, 33, 12, 6, 12};
    // The range test comes first, so neither a negative nor a too large type reads outside the
    // array: 3 gives 29, while -1 and 9 give 21. A further type needs both a new array entry and a
    // higher bound.
    return report >= 0 && report < 9 ? images[report] : 21;
}

} // namespace mainwindow
