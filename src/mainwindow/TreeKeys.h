#pragma once

#include <QString>
#include <vector>

class QIcon;

// How a node of the main window's trees names its record: Key = four-letter kind prefix followed by
// the record id in plain decimal ("Ausw12"), Tag = the id. The groups-tree root alone is "Prof"
// without id and without Tag. Every piece of code that adds, reads or looks up a node uses these
// prefixes; the same prefix may mean different things in different trees ("Prof").
namespace mainwindow {

namespace keys {
// treProgramm
inline const QString Prog = QStringLiteral("Prog"); // programme, root
inline const QString Subp = QStringLiteral("Subp"); // passage, under Prog
inline const QString Kate = QStringLiteral("Kate"); // weapon category of a programme (durch), under Prog
inline const QString Kran = QStringLiteral("Kran"); // crown limit, under Kate
// treAuswertung
inline const QString Ausw = QStringLiteral("Ausw"); // evaluation profile, root
inline const QString Suba = QStringLiteral("Suba"); // exercise of a profile, under Ausw
// treZahlung
inline const QString Eins = QStringLiteral("Eins"); // double-stake type, root
inline const QString Dopp = QStringLiteral("Dopp"); // double-stake amount, under Eins
inline const QString Barg = QStringLiteral("Barg"); // prize table, root
inline const QString SBar = QStringLiteral("SBar"); // rank prize, under Barg
inline const QString SPun = QStringLiteral("SPun"); // point-wise prize, under Barg
inline const QString Wett = QStringLiteral("Wett"); // competition, root
inline const QString SWet = QStringLiteral("SWet"); // sub-competition, under Wett
// treGruppen ("Prof" is the root, without id)
inline const QString Prof = QStringLiteral("Prof");
inline const QString Feld = QStringLiteral("Feld"); // field, under Prof
inline const QString SubF = QStringLiteral("SubF"); // weapon admitted in a field, under Feld
inline const QString Grup = QStringLiteral("Grup"); // group, under Feld
inline const QString SubG = QStringLiteral("SubG"); // group member (gruppendefinition), under Grup
// trePflicht ("Prof" is a compulsory-results profile here)
inline const QString Defi = QStringLiteral("Defi"); // rule, under Prof
// treSK
inline const QString Skpr = QStringLiteral("Skpr"); // strength-class profile, root
inline const QString Sksu = QStringLiteral("Sksu"); // class, under Skpr
// treSKSpez
inline const QString Bepr = QStringLiteral("Bepr"); // participant-class profile, root
inline const QString Besu = QStringLiteral("Besu"); // definition, under Bepr
// treFaktor
inline const QString Fapr = QStringLiteral("Fapr"); // point-translation profile, root
inline const QString Fasu = QStringLiteral("Fasu"); // entry, under Fapr
} // namespace keys

// "Prog" and 7 give "Prog7".
QString nodeKey(const QString& prefix, qint64 id);

// The image list a tree takes its pictures from.
enum class ImageList { imgsmall, imgAusw, imgBargaben };

// One kind of node: tree, prefix, the parent's prefix ("" for a root), the record and its picture.
struct NodeKind {
    QString tree;
    QString prefix;
    QString parent;
    QString table;
    QString idColumn;
    int image; // index into the tree's image list; 0 where it follows the row (Ausw)
};
// Every kind of node of the main window.
const std::vector<NodeKind>& nodeKinds();
// The image list of a tree (imgAusw for treAuswertung, imgBargaben for treZahlung, else imgsmall).
ImageList imageListOf(const QString& tree);

// The picture of an evaluation-profile node by the profile's report type.
int auswImage(qint64 report);

} // namespace mainwindow
