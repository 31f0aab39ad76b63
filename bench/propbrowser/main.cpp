// The property browser over bridged objects: 1,000 objects of four classes that share 40 of
// their 80 properties; the time of SetObjects and of reading every shared value.
#include "designer/browser/ZkPropertyBrowser.h"
#include "platform/com/QObjectDispatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <cstdio>
#include <vector>

using com::FAILED;
using com::HRESULT;
using com::SHORT;
using com::SUCCEEDED;
using com::Variant;
using sarvik2::CZkPropertyBrowser;
using sarvik2::CZkPropertyValues;
using sarvik2::IDispatch;

// The 40 properties every class has.
class Shared : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Shared00 MEMBER m_Shared00)
    Q_PROPERTY(double Shared01 MEMBER m_Shared01)
    Q_PROPERTY(QString Shared02 MEMBER m_Shared02)
    Q_PROPERTY(bool Shared03 MEMBER m_Shared03)
    Q_PROPERTY(int Shared04 MEMBER m_Shared04)
    Q_PROPERTY(double Shared05 MEMBER m_Shared05)
    Q_PROPERTY(QString Shared06 MEMBER m_Shared06)
    Q_PROPERTY(bool Shared07 MEMBER m_Shared07)
    Q_PROPERTY(int Shared08 MEMBER m_Shared08)
    Q_PROPERTY(double Shared09 MEMBER m_Shared09)
    Q_PROPERTY(QString Shared10 MEMBER m_Shared10)
    Q_PROPERTY(bool Shared11 MEMBER m_Shared11)
    Q_PROPERTY(int Shared12 MEMBER m_Shared12)
    Q_PROPERTY(double Shared13 MEMBER m_Shared13)
    Q_PROPERTY(QString Shared14 MEMBER m_Shared14)
    Q_PROPERTY(bool Shared15 MEMBER m_Shared15)
    Q_PROPERTY(int Shared16 MEMBER m_Shared16)
    Q_PROPERTY(double Shared17 MEMBER m_Shared17)
    Q_PROPERTY(QString Shared18 MEMBER m_Shared18)
    Q_PROPERTY(bool Shared19 MEMBER m_Shared19)
    Q_PROPERTY(int Shared20 MEMBER m_Shared20)
    Q_PROPERTY(double Shared21 MEMBER m_Shared21)
    Q_PROPERTY(QString Shared22 MEMBER m_Shared22)
    Q_PROPERTY(bool Shared23 MEMBER m_Shared23)
    Q_PROPERTY(int Shared24 MEMBER m_Shared24)
    Q_PROPERTY(double Shared25 MEMBER m_Shared25)
    Q_PROPERTY(QString Shared26 MEMBER m_Shared26)
    Q_PROPERTY(bool Shared27 MEMBER m_Shared27)
    Q_PROPERTY(int Shared28 MEMBER m_Shared28)
    Q_PROPERTY(double Shared29 MEMBER m_Shared29)
    Q_PROPERTY(QString Shared30 MEMBER m_Shared30)
    Q_PROPERTY(bool Shared31 MEMBER m_Shared31)
    Q_PROPERTY(int Shared32 MEMBER m_Shared32)
    Q_PROPERTY(double Shared33 MEMBER m_Shared33)
    Q_PROPERTY(QString Shared34 MEMBER m_Shared34)
    Q_PROPERTY(bool Shared35 MEMBER m_Shared35)
    Q_PROPERTY(int Shared36 MEMBER m_Shared36)
    Q_PROPERTY(double Shared37 MEMBER m_Shared37)
    Q_PROPERTY(QString Shared38 MEMBER m_Shared38)
    Q_PROPERTY(bool Shared39 MEMBER m_Shared39)
public:
    // Each member backs the Q_PROPERTY of the same number through MEMBER, so a read of the
    // property takes the field itself, with no getter between. This is the one shared field that
    // main changes: it gets the object's index, while the other 39 keep the values set here in
    // each object.
    int m_Shared00 = 0;
    // The kinds repeat every four numbers: remainder 0 is int, 1 double, 2 QString, 3 bool.
    // Shared38, for example, has 38 % 4 = 2 and is a QString. The 40 properties are thus ten of
    // each kind, and the type here must agree with the one in the Q_PROPERTY line of that number.
    double m_Shared01 = 0.5;
    // QStringLiteral builds its data at compile time, so the text members of 1,000 objects point
    // at static data and need no heap copy each.
    QString m_Shared02 = QStringLiteral("text");
    bool m_Shared03 = true;
    int m_Shared04 = 0;
    double m_Shared05 = 0.5;
    QString m_Shared06 = QStringLiteral("text");
    bool m_Shared07 = true;
    int m_Shared08 = 0;
    double m_Shared09 = 0.5;
    QString m_Shared10 = QStringLiteral("text");
    bool m_Shared11 = true;
    int m_Shared12 = 0;
    double m_Shared13 = 0.5;
    QString m_Shared14 = QStringLiteral("text");
    bool m_Shared15 = true;
    int m_Shared16 = 0;
    double m_Shared17 = 0.5;
    QString m_Shared18 = QStringLiteral("text");
    bool m_Shared19 = true;
    int m_Shared20 = 0;
    double m_Shared21 = 0.5;
    QString m_Shared22 = QStringLiteral("text");
    bool m_Shared23 = true;
    int m_Shared24 = 0;
    double m_Shared25 = 0.5;
    QString m_Shared26 = QStringLiteral("text");
    bool m_Shared27 = true;
    int m_Shared28 = 0;
    double m_Shared29 = 0.5;
    QString m_Shared30 = QStringLiteral("text");
    bool m_Shared31 = true;
    int m_Shared32 = 0;
    double m_Shared33 = 0.5;
    QString m_Shared34 = QStringLiteral("text");
    bool m_Shared35 = true;
    int m_Shared36 = 0;
    double m_Shared37 = 0.5;
    QString m_Shared38 = QStringLiteral("text");
    // A further shared property needs three changes: its Q_PROPERTY line, its member, and the 40
    // that main both compares with and prints in its error message.
    bool m_Shared39 = true;
};

// Adds 40 properties that no other part declares; together with the inherited ones that makes the
// 80 of this class. The prefix OwnA keeps the names apart: a property added under one name to all
// four parts would be common to the whole selection and raise the expected 40 to 41. Q_OBJECT is
// needed in each part as well as in the base, since without it metaObject() would return that of
// Shared and the own properties would not be found.
class PartA : public Shared {
    Q_OBJECT
    Q_PROPERTY(int OwnA00 MEMBER m_OwnA00)
    Q_PROPERTY(double OwnA01 MEMBER m_OwnA01)
    Q_PROPERTY(QString OwnA02 MEMBER m_OwnA02)
    Q_PROPERTY(bool OwnA03 MEMBER m_OwnA03)
    Q_PROPERTY(int OwnA04 MEMBER m_OwnA04)
    Q_PROPERTY(double OwnA05 MEMBER m_OwnA05)
    Q_PROPERTY(QString OwnA06 MEMBER m_OwnA06)
    Q_PROPERTY(bool OwnA07 MEMBER m_OwnA07)
    Q_PROPERTY(int OwnA08 MEMBER m_OwnA08)
    Q_PROPERTY(double OwnA09 MEMBER m_OwnA09)
    Q_PROPERTY(QString OwnA10 MEMBER m_OwnA10)
    Q_PROPERTY(bool OwnA11 MEMBER m_OwnA11)
    Q_PROPERTY(int OwnA12 MEMBER m_OwnA12)
    Q_PROPERTY(double OwnA13 MEMBER m_OwnA13)
    Q_PROPERTY(QString OwnA14 MEMBER m_OwnA14)
    Q_PROPERTY(bool OwnA15 MEMBER m_OwnA15)
    Q_PROPERTY(int OwnA16 MEMBER m_OwnA16)
    Q_PROPERTY(double OwnA17 MEMBER m_OwnA17)
    Q_PROPERTY(QString OwnA18 MEMBER m_OwnA18)
    Q_PROPERTY(bool OwnA19 MEMBER m_OwnA19)
    Q_PROPERTY(int OwnA20 MEMBER m_OwnA20)
    Q_PROPERTY(double OwnA21 MEMBER m_OwnA21)
    Q_PROPERTY(QString OwnA22 MEMBER m_OwnA22)
    Q_PROPERTY(bool OwnA23 MEMBER m_OwnA23)
    Q_PROPERTY(int OwnA24 MEMBER m_OwnA24)
    Q_PROPERTY(double OwnA25 MEMBER m_OwnA25)
    Q_PROPERTY(QString OwnA26 MEMBER m_OwnA26)
    Q_PROPERTY(bool OwnA27 MEMBER m_OwnA27)
    Q_PROPERTY(int OwnA28 MEMBER m_OwnA28)
    Q_PROPERTY(double OwnA29 MEMBER m_OwnA29)
    Q_PROPERTY(QString OwnA30 MEMBER m_OwnA30)
    Q_PROPERTY(bool OwnA31 MEMBER m_OwnA31)
    Q_PROPERTY(int OwnA32 MEMBER m_OwnA32)
    Q_PROPERTY(double OwnA33 MEMBER m_OwnA33)
    Q_PROPERTY(QString OwnA34 MEMBER m_OwnA34)
    Q_PROPERTY(bool OwnA35 MEMBER m_OwnA35)
    Q_PROPERTY(int OwnA36 MEMBER m_OwnA36)
    Q_PROPERTY(double OwnA37 MEMBER m_OwnA37)
    Q_PROPERTY(QString OwnA38 MEMBER m_OwnA38)
    Q_PROPERTY(bool OwnA39 MEMBER m_OwnA39)
public:
    // The own members repeat the int, double, QString, bool cycle of the base, so every part has
    // the same mix of kinds and differs from its siblings in property names only.
    int m_OwnA00 = 0;
    double m_OwnA01 = 0.5;
    QString m_OwnA02 = QStringLiteral("text");
    bool m_OwnA03 = true;
    int m_OwnA04 = 0;
    double m_OwnA05 = 0.5;
    QString m_OwnA06 = QStringLiteral("text");
    bool m_OwnA07 = true;
    int m_OwnA08 = 0;
    double m_OwnA09 = 0.5;
    QString m_OwnA10 = QStringLiteral("text");
    bool m_OwnA11 = true;
    int m_OwnA12 = 0;
    double m_OwnA13 = 0.5;
    QString m_OwnA14 = QStringLiteral("text");
    bool m_OwnA15 = true;
    int m_OwnA16 = 0;
    double m_OwnA17 = 0.5;
    QString m_OwnA18 = QStringLiteral("text");
    bool m_OwnA19 = true;
    int m_OwnA20 = 0;
    double m_OwnA21 = 0.5;
    QString m_OwnA22 = QStringLiteral("text");
    bool m_OwnA23 = true;
    int m_OwnA24 = 0;
    double m_OwnA25 = 0.5;
    QString m_OwnA26 = QStringLiteral("text");
    bool m_OwnA27 = true;
    int m_OwnA28 = 0;
    double m_OwnA29 = 0.5;
    QString m_OwnA30 = QStringLiteral("text");
    bool m_OwnA31 = true;
    int m_OwnA32 = 0;
    double m_OwnA33 = 0.5;
    QString m_OwnA34 = QStringLiteral("text");
    bool m_OwnA35 = true;
    int m_OwnA36 = 0;
    double m_OwnA37 = 0.5;
    QString m_OwnA38 = QStringLiteral("text");
    bool m_OwnA39 = true;
};

// The same shape as PartA under the prefix OwnB. It is a sibling and not a subclass of PartA, so
// the two have nothing in common but what Shared and QObject give them.
class PartB : public Shared {
    Q_OBJECT
    Q_PROPERTY(int OwnB00 MEMBER m_OwnB00)
    Q_PROPERTY(double OwnB01 MEMBER m_OwnB01)
    Q_PROPERTY(QString OwnB02 MEMBER m_OwnB02)
    Q_PROPERTY(bool OwnB03 MEMBER m_OwnB03)
    Q_PROPERTY(int OwnB04 MEMBER m_OwnB04)
    Q_PROPERTY(double OwnB05 MEMBER m_OwnB05)
    Q_PROPERTY(QString OwnB06 MEMBER m_OwnB06)
    Q_PROPERTY(bool OwnB07 MEMBER m_OwnB07)
    Q_PROPERTY(int OwnB08 MEMBER m_OwnB08)
    Q_PROPERTY(double OwnB09 MEMBER m_OwnB09)
    Q_PROPERTY(QString OwnB10 MEMBER m_OwnB10)
    Q_PROPERTY(bool OwnB11 MEMBER m_OwnB11)
    Q_PROPERTY(int OwnB12 MEMBER m_OwnB12)
    Q_PROPERTY(double OwnB13 MEMBER m_OwnB13)
    Q_PROPERTY(QString OwnB14 MEMBER m_OwnB14)
    Q_PROPERTY(bool OwnB15 MEMBER m_OwnB15)
    Q_PROPERTY(int OwnB16 MEMBER m_OwnB16)
    Q_PROPERTY(double OwnB17 MEMBER m_OwnB17)
    Q_PROPERTY(QString OwnB18 MEMBER m_OwnB18)
    Q_PROPERTY(bool OwnB19 MEMBER m_OwnB19)
    Q_PROPERTY(int OwnB20 MEMBER m_OwnB20)
    Q_PROPERTY(double OwnB21 MEMBER m_OwnB21)
    Q_PROPERTY(QString OwnB22 MEMBER m_OwnB22)
    Q_PROPERTY(bool OwnB23 MEMBER m_OwnB23)
    Q_PROPERTY(int OwnB24 MEMBER m_OwnB24)
    Q_PROPERTY(double OwnB25 MEMBER m_OwnB25)
    Q_PROPERTY(QString OwnB26 MEMBER m_OwnB26)
    Q_PROPERTY(bool OwnB27 MEMBER m_OwnB27)
    Q_PROPERTY(int OwnB28 MEMBER m_OwnB28)
    Q_PROPERTY(double OwnB29 MEMBER m_OwnB29)
    Q_PROPERTY(QString OwnB30 MEMBER m_OwnB30)
    Q_PROPERTY(bool OwnB31 MEMBER m_OwnB31)
    Q_PROPERTY(int OwnB32 MEMBER m_OwnB32)
    Q_PROPERTY(double OwnB33 MEMBER m_OwnB33)
    Q_PROPERTY(QString OwnB34 MEMBER m_OwnB34)
    Q_PROPERTY(bool OwnB35 MEMBER m_OwnB35)
    Q_PROPERTY(int OwnB36 MEMBER m_OwnB36)
    Q_PROPERTY(double OwnB37 MEMBER m_OwnB37)
    Q_PROPERTY(QString OwnB38 MEMBER m_OwnB38)
    Q_PROPERTY(bool OwnB39 MEMBER m_OwnB39)
public:
    // These values equal those of the other parts, yet that makes none of them shared: the names
    // differ from class to class. They add to what a class has to offer, not to the count that
    // main checks.
    int m_OwnB00 = 0;
    double m_OwnB01 = 0.5;
    QString m_OwnB02 = QStringLiteral("text");
    bool m_OwnB03 = true;
    int m_OwnB04 = 0;
    double m_OwnB05 = 0.5;
    QString m_OwnB06 = QStringLiteral("text");
    bool m_OwnB07 = true;
    int m_OwnB08 = 0;
    double m_OwnB09 = 0.5;
    QString m_OwnB10 = QStringLiteral("text");
    bool m_OwnB11 = true;
    int m_OwnB12 = 0;
    double m_OwnB13 = 0.5;
    QString m_OwnB14 = QStringLiteral("text");
    bool m_OwnB15 = true;
    int m_OwnB16 = 0;
    double m_OwnB17 = 0.5;
    QString m_OwnB18 = QStringLiteral("text");
    bool m_OwnB19 = true;
    int m_OwnB20 = 0;
    double m_OwnB21 = 0.5;
    QString m_OwnB22 = QStringLiteral("text");
    bool m_OwnB23 = true;
    int m_OwnB24 = 0;
    double m_OwnB25 = 0.5;
    QString m_OwnB26 = QStringLiteral("text");
    bool m_OwnB27 = true;
    int m_OwnB28 = 0;
    double m_OwnB29 = 0.5;
    QString m_OwnB30 = QStringLiteral("text");
    bool m_OwnB31 = true;
    int m_OwnB32 = 0;
    double m_OwnB33 = 0.5;
    QString m_OwnB34 = QStringLiteral("text");
    bool m_OwnB35 = true;
    int m_OwnB36 = 0;
    double m_OwnB37 = 0.5;
    QString m_OwnB38 = QStringLiteral("text");
    bool m_OwnB39 = true;
};

// A third distinct metaobject, with the prefix OwnC. Each such class is one more type for the
// browser to read, which is why the number of parts and the 4 expected by main have to change
// together.
class PartC : public Shared {
    Q_OBJECT
    Q_PROPERTY(int OwnC00 MEMBER m_OwnC00)
    Q_PROPERTY(double OwnC01 MEMBER m_OwnC01)
    Q_PROPERTY(QString OwnC02 MEMBER m_OwnC02)
    Q_PROPERTY(bool OwnC03 MEMBER m_OwnC03)
    Q_PROPERTY(int OwnC04 MEMBER m_OwnC04)
    Q_PROPERTY(double OwnC05 MEMBER m_OwnC05)
    Q_PROPERTY(QString OwnC06 MEMBER m_OwnC06)
    Q_PROPERTY(bool OwnC07 MEMBER m_OwnC07)
    Q_PROPERTY(int OwnC08 MEMBER m_OwnC08)
    Q_PROPERTY(double OwnC09 MEMBER m_OwnC09)
    Q_PROPERTY(QString OwnC10 MEMBER m_OwnC10)
    Q_PROPERTY(bool OwnC11 MEMBER m_OwnC11)
    Q_PROPERTY(int OwnC12 MEMBER m_OwnC12)
    Q_PROPERTY(double OwnC13 MEMBER m_OwnC13)
    Q_PROPERTY(QString OwnC14 MEMBER m_OwnC14)
    Q_PROPERTY(bool OwnC15 MEMBER m_OwnC15)
    Q_PROPERTY(int OwnC16 MEMBER m_OwnC16)
    Q_PROPERTY(double OwnC17 MEMBER m_OwnC17)
    Q_PROPERTY(QString OwnC18 MEMBER m_OwnC18)
    Q_PROPERTY(bool OwnC19 MEMBER m_OwnC19)
    Q_PROPERTY(int OwnC20 MEMBER m_OwnC20)
    Q_PROPERTY(double OwnC21 MEMBER m_OwnC21)
    Q_PROPERTY(QString OwnC22 MEMBER m_OwnC22)
    Q_PROPERTY(bool OwnC23 MEMBER m_OwnC23)
    Q_PROPERTY(int OwnC24 MEMBER m_OwnC24)
    Q_PROPERTY(double OwnC25 MEMBER m_OwnC25)
    Q_PROPERTY(QString OwnC26 MEMBER m_OwnC26)
    Q_PROPERTY(bool OwnC27 MEMBER m_OwnC27)
    Q_PROPERTY(int OwnC28 MEMBER m_OwnC28)
    Q_PROPERTY(double OwnC29 MEMBER m_OwnC29)
    Q_PROPERTY(QString OwnC30 MEMBER m_OwnC30)
    Q_PROPERTY(bool OwnC31 MEMBER m_OwnC31)
    Q_PROPERTY(int OwnC32 MEMBER m_OwnC32)
    Q_PROPERTY(double OwnC33 MEMBER m_OwnC33)
    Q_PROPERTY(QString OwnC34 MEMBER m_OwnC34)
    Q_PROPERTY(bool OwnC35 MEMBER m_OwnC35)
    Q_PROPERTY(int OwnC36 MEMBER m_OwnC36)
    Q_PROPERTY(double OwnC37 MEMBER m_OwnC37)
    Q_PROPERTY(QString OwnC38 MEMBER m_OwnC38)
    Q_PROPERTY(bool OwnC39 MEMBER m_OwnC39)
public:
    // Set once at construction and not touched by main afterwards, so all objects of this class
    // carry identical own values.
    int m_OwnC00 = 0;
    double m_OwnC01 = 0.5;
    QString m_OwnC02 = QStringLiteral("text");
    bool m_OwnC03 = true;
    int m_OwnC04 = 0;
    double m_OwnC05 = 0.5;
    QString m_OwnC06 = QStringLiteral("text");
    bool m_OwnC07 = true;
    int m_OwnC08 = 0;
    double m_OwnC09 = 0.5;
    QString m_OwnC10 = QStringLiteral("text");
    bool m_OwnC11 = true;
    int m_OwnC12 = 0;
    double m_OwnC13 = 0.5;
    QString m_OwnC14 = QStringLiteral("text");
    bool m_OwnC15 = true;
    int m_OwnC16 = 0;
    double m_OwnC17 = 0.5;
    QString m_OwnC18 = QStringLiteral("text");
    bool m_OwnC19 = true;
    int m_OwnC20 = 0;
    double m_OwnC21 = 0.5;
    QString m_OwnC22 = QStringLiteral("text");
    bool m_OwnC23 = true;
    int m_OwnC24 = 0;
    double m_OwnC25 = 0.5;
    QString m_OwnC26 = QStringLiteral("text");
    bool m_OwnC27 = true;
    int m_OwnC28 = 0;
    double m_OwnC29 = 0.5;
    QString m_OwnC30 = QStringLiteral("text");
    bool m_OwnC31 = true;
    int m_OwnC32 = 0;
    double m_OwnC33 = 0.5;
    QString m_OwnC34 = QStringLiteral("text");
    bool m_OwnC35 = true;
    int m_OwnC36 = 0;
    double m_OwnC37 = 0.5;
    QString m_OwnC38 = QStringLiteral("text");
    bool m_OwnC39 = true;
};

// The fourth part, with the prefix OwnD; main makes it in the default branch of its switch, for
// the indexes whose remainder is 3.
class PartD : public Shared {
    Q_OBJECT
    Q_PROPERTY(int OwnD00 MEMBER m_OwnD00)
    Q_PROPERTY(double OwnD01 MEMBER m_OwnD01)
    Q_PROPERTY(QString OwnD02 MEMBER m_OwnD02)
    Q_PROPERTY(bool OwnD03 MEMBER m_OwnD03)
    Q_PROPERTY(int OwnD04 MEMBER m_OwnD04)
    Q_PROPERTY(double OwnD05 MEMBER m_OwnD05)
    Q_PROPERTY(QString OwnD06 MEMBER m_OwnD06)
    Q_PROPERTY(bool OwnD07 MEMBER m_OwnD07)
    Q_PROPERTY(int OwnD08 MEMBER m_OwnD08)
    Q_PROPERTY(double OwnD09 MEMBER m_OwnD09)
    Q_PROPERTY(QString OwnD10 MEMBER m_OwnD10)
    Q_PROPERTY(bool OwnD11 MEMBER m_OwnD11)
    Q_PROPERTY(int OwnD12 MEMBER m_OwnD12)
    Q_PROPERTY(double OwnD13 MEMBER m_OwnD13)
    Q_PROPERTY(QString OwnD14 MEMBER m_OwnD14)
    Q_PROPERTY(bool OwnD15 MEMBER m_OwnD15)
    Q_PROPERTY(int OwnD16 MEMBER m_OwnD16)
    Q_PROPERTY(double OwnD17 MEMBER m_OwnD17)
    Q_PROPERTY(QString OwnD18 MEMBER m_OwnD18)
    Q_PROPERTY(bool OwnD19 MEMBER m_OwnD19)
    Q_PROPERTY(int OwnD20 MEMBER m_OwnD20)
    Q_PROPERTY(double OwnD21 MEMBER m_OwnD21)
    Q_PROPERTY(QString OwnD22 MEMBER m_OwnD22)
    Q_PROPERTY(bool OwnD23 MEMBER m_OwnD23)
    Q_PROPERTY(int OwnD24 MEMBER m_OwnD24)
    Q_PROPERTY(double OwnD25 MEMBER m_OwnD25)
    Q_PROPERTY(QString OwnD26 MEMBER m_OwnD26)
    Q_PROPERTY(bool OwnD27 MEMBER m_OwnD27)
    Q_PROPERTY(int OwnD28 MEMBER m_OwnD28)
    Q_PROPERTY(double OwnD29 MEMBER m_OwnD29)
    Q_PROPERTY(QString OwnD30 MEMBER m_OwnD30)
    Q_PROPERTY(bool OwnD31 MEMBER m_OwnD31)
    Q_PROPERTY(int OwnD32 MEMBER m_OwnD32)
    Q_PROPERTY(double OwnD33 MEMBER m_OwnD33)
    Q_PROPERTY(QString OwnD34 MEMBER m_OwnD34)
    Q_PROPERTY(bool OwnD35 MEMBER m_OwnD35)
    Q_PROPERTY(int OwnD36 MEMBER m_OwnD36)
    Q_PROPERTY(double OwnD37 MEMBER m_OwnD37)
    Q_PROPERTY(QString OwnD38 MEMBER m_OwnD38)
    Q_PROPERTY(bool OwnD39 MEMBER m_OwnD39)
public:
    // As in the other parts, numbers 00 to 39 must each stay paired with a Q_PROPERTY line,
    // because moc generates code that names the member directly and a missing one fails to
    // compile.
    int m_OwnD00 = 0;
    double m_OwnD01 = 0.5;
    QString m_OwnD02 = QStringLiteral("text");
    bool m_OwnD03 = true;
    int m_OwnD04 = 0;
    double m_OwnD05 = 0.5;
    QString m_OwnD06 = QStringLiteral("text");
    bool m_OwnD07 = true;
    int m_OwnD08 = 0;
    double m_OwnD09 = 0.5;
    QString m_OwnD10 = QStringLiteral("text");
    bool m_OwnD11 = true;
    int m_OwnD12 = 0;
    double m_OwnD13 = 0.5;
    QString m_OwnD14 = QStringLiteral("text");
    bool m_OwnD15 = true;
    int m_OwnD16 = 0;
    double m_OwnD17 = 0.5;
    QString m_OwnD18 = QStringLiteral("text");
    bool m_OwnD19 = true;
    int m_OwnD20 = 0;
    double m_OwnD21 = 0.5;
    QString m_OwnD22 = QStringLiteral("text");
    bool m_OwnD23 = true;
    int m_OwnD24 = 0;
    double m_OwnD25 = 0.5;
    QString m_OwnD26 = QStringLiteral("text");
    bool m_OwnD27 = true;
    int m_OwnD28 = 0;
    double m_OwnD29 = 0.5;
    QString m_OwnD30 = QStringLiteral("text");
    bool m_OwnD31 = true;
    int m_OwnD32 = 0;
    double m_OwnD33 = 0.5;
    QString m_OwnD34 = QStringLiteral("text");
    bool m_OwnD35 = true;
    int m_OwnD36 = 0;
    double m_OwnD37 = 0.5;
    QString m_OwnD38 = QStringLiteral("text");
    bool m_OwnD39 = true;
};

// Builds the objects and their dispatch wrappers untimed, times one SetObjects call with the reads
// that follow, then frees everything before it judges the result. The exit code is 0 only if the
// call succeeded and both counts are as expected, so a fast but wrong run does not pass as a
// measurement.
int main(int argc, char** argv)
{
    // Declared first and so destroyed last, after the vectors of objects. No window is opened here
    // and exec() is not called: whatever is measured has to happen inside the direct calls below.
    QCoreApplication app(argc, argv);
    // The count is later converted to SHORT, a 16-bit signed type in COM, so it must stay at or
    // below 32,767.
    constexpr int kObjects = 1000;
    // Sole owner of the objects, which are made without a QObject parent. Holding them by pointer
    // keeps their addresses fixed while the vector grows, and deleting through Shared is correct
    // because the destructor of QObject is virtual.
    std::vector<std::unique_ptr<Shared>> objects;
    // Plain pointers, with no release of their own: the loop near the end of main must release
    // each one.
    std::vector<IDispatch*> dispatch;
    for (int i = 0; i < kObjects; ++i) {
        // Deals the classes out in turn: 0 gives PartA, 1 PartB, 2 PartC, 3 PartD, then 4 gives
        // PartA again. With 1,000 objects that is 250 of each, and neighbours in the selection are
        // never of the same class.
        switch (i % 4) {
        case 0: objects.push_back(std::make_unique<PartA>()); break;
        case 1: objects.push_back(std::make_unique<PartB>()); break;
        case 2: objects.push_back(std::make_unique<PartC>()); break;
        default: objects.push_back(std::make_unique<PartD>()); break;
        }
        // Gives Shared00 a different value in every object, 0 to 999, so the selection has no
        // single value for it. It is set before the browser sees the object, and the read of this
        // property must succeed like the others for the count to reach 40.
        objects.back()->m_Shared00 = i; // one mixed value
        // The pointer passed has the type of the base, but metaObject() is virtual, so the
        // properties of the actual part can still be found through it.
        dispatch.push_back(com::createDispatch(objects.back().get()));
    }

    // The reference taken here is given back by the Release below, once the values and the type
    // count have been read.
    auto* browser = CZkPropertyBrowser::create();
    QElapsedTimer timer;
    // Started only now, so that making 1,000 objects, their wrappers and the browser stays out of
    // the figure.
    timer.start();
    // The result is kept and not tested at once: a failure still passes through the releases below
    // and is reported after them.
    const HRESULT hr = browser->SetObjects(dispatch.data(), SHORT(dispatch.size()), nullptr);
    // May be null, in which case the loop below makes no pass, read stays 0 and the run ends as
    // failed.
    CZkPropertyValues* values = browser->values();
    int read = 0;
    for (int i = 0; values && i < values->count(); ++i) {
        // A new Variant for each pass, so that no read starts with the result of the one before.
        Variant v;
        // Counts successful reads and not entries: 40 entries with one failed read give 39, and
        // the run is rejected.
        if (SUCCEEDED(values->at(i)->get_Value(&v)))
            ++read;
    }
    // Taken before the type count and the releases, so teardown is not timed. Nanoseconds become
    // seconds: 12,000,000 ns gives 0.012.
    const double seconds = timer.nsecsElapsed() / 1e9;
    // Must be asked for before the browser is released. The count tells whether types are read
    // once per class: 4 is expected for 1,000 objects.
    const int types = browser->cachedTypes();
    browser->Release();
    // The wrappers go while the objects they were made for still exist, as the vector of objects
    // is destroyed only when main returns.
    for (IDispatch* d : dispatch)
        d->Release();
    // QObject itself declares the property objectName, which every part inherits; the expected 40
    // holds only as long as that one is not among the shared values.
    if (FAILED(hr) || read != 40 || types != 4) {
        // The result code is not printed: a message that shows 40 and 4 means that SetObjects
        // itself failed.
        std::fprintf(stderr, "propbrowser: %d shared values read, %d types read (expected 40 and 4)\n", read, types);
        return 1;
    }
    // One line of key=value pairs on stdout, while errors go to stderr. The number of classes is a
    // literal, so it has to be changed by hand with the switch above. With three decimals, a time
    // under half a millisecond shows as 0.000.
    std::printf("objects=%d classes=%d shared=%d types_read=%d propbrowser_s=%.3f\n", kObjects, 4, read, types, seconds);
    return 0;
}

#include "main.moc"
