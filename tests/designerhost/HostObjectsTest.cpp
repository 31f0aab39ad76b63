// The host's report, sections and controls as the designer's property browser sees them.
#include "designer/browser/ZkPropertyBrowser.h"
#include "designerhost/HostObjects.h"
#include "designerhost/SampleReport.h"
#include "platform/com/QObjectDispatch.h"
#include "platform/com/StdFont.h"
#include "reportengine/Report.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace sarvik2 {
using designerhost::ReportFaces;

namespace {

// Names in the order the browser lists them. A browser without a value collection gives an empty
// list, since the loop tests the pointer before it asks for the count.
QStringList valueNames(CZkPropertyBrowser* b)
{
    QStringList out;
    for (int i = 0; b->values() && i < b->values()->count(); ++i)
        out << b->values()->at(i)->info()->name();
    return out;
}

CZkPropertyValue* valueNamed(CZkPropertyBrowser* b, const char* name)
{
    IZkPropertyValue* v = nullptr;
    // The lookup goes through the collection's own Item with a text key, and a name it does not
    // know comes back as null instead of failing the test here.
    if (FAILED(b->values()->Item(Variant::fromText(QLatin1String(name)), &v)))
        return nullptr;
    // The reference from Item is dropped at once, so callers get a borrowed pointer: it is good
    // only while the browser keeps the value, and they must not release it.
    v->Release();
    return static_cast<CZkPropertyValue*>(v);
}

// Two parallel lists in the order of the names: `objects` owns the references, `raw` is the plain
// array SetObjects takes. The raw pointers are good only as long as the Selection lives.
struct Selection {
    std::vector<ComPtr<IDispatch>> objects;
    std::vector<IDispatch*> raw;
    Selection(const ReportFaces& faces, std::initializer_list<const char*> names)
    {
        for (const char* n : names) {
            QObject* face = faces.find(QLatin1String(n));
            EXPECT_TRUE(face) << n;
            // attach takes over the reference that createDispatch returns.
            objects.push_back(ComPtr<IDispatch>::attach(com::createDispatch(face)));
            raw.push_back(objects.back().get());
        }
    }
};

} // namespace

TEST(HostObjects, TwoTextFieldsShareTheirPropertiesAndAWriteReachesBothControls)
{
    auto report = designerhost::makeSampleReport();
    ReportFaces faces(*report);
    Selection fields(faces, {"txtName", "txtSection"});
    auto browser = ComPtr<CZkPropertyBrowser>::attach(CZkPropertyBrowser::create());
    ASSERT_EQ(browser->SetObjects(fields.raw.data(), 2, nullptr), S_OK);
    // Two objects of one class need one type description between them.
    EXPECT_EQ(browser->cachedTypes(), 1);
    // By category, then by name.
    EXPECT_EQ(valueNames(browser.get()),
              (QStringList{"Alignment", "Visible", "DataField", "Font", "Name", "Height", "Left", "Top", "Width", "OutputFormat"}));

    CZkPropertyValue* width = valueNamed(browser.get(), "Width");
    Variant v;
    LONG mixed = 0;
    // Reading a property on which the objects differ still succeeds; the Mixed flag is what tells
    // that the value does not hold for both.
    ASSERT_EQ(width->get_Value(&v), S_OK);
    width->get_Mixed(&mixed);
    EXPECT_EQ(mixed, 1) << "3000 and 2600";
    // 2800 is neither of the old widths, so each control has to change for the checks below to
    // pass.
    ASSERT_EQ(width->put_Value(Variant::fromI4(2800)), S_OK);
    auto& name = report->control<reportengine::TextField>(QStringLiteral("txtName"));
    auto& section = report->control<reportengine::TextField>(QStringLiteral("txtSection"));
    EXPECT_EQ(name.Width, 2800.0f);
    EXPECT_EQ(section.Width, 2800.0f);
    // The same value object is read again without a new SetObjects, so it has to follow its own
    // write.
    ASSERT_EQ(width->get_Value(&v), S_OK);
    EXPECT_EQ(v.lVal, 2800);

    // The font: one value for both (the report's Normal font), and a bold written to both.
    CZkPropertyValue* font = valueNamed(browser.get(), "Font");
    ASSERT_EQ(font->get_Value(&v), S_OK);
    ASSERT_EQ(v.vt, VT_DISPATCH);
    ComPtr<com::IFont> f;
    // The property hands out a dispatch object; size and weight are reached through its IFont
    // interface.
    ASSERT_EQ(v.pdispVal->QueryInterface(IID_IFont, reinterpret_cast<void**>(&f)), S_OK);
    CY size{};
    f->get_Size(&size);
    // CY counts in ten-thousandths, so 100000 is 10 points.
    EXPECT_EQ(size.int64, 100000);
    auto bold = ComPtr<com::IFont>();
    // Bold is set on a clone, so it can reach the controls only through the put_Value below and
    // not through a font object they might share.
    ASSERT_EQ(f->Clone(&bold), S_OK);
    bold->put_Bold(TRUE);
    // IFont is not an IDispatch, so the pointer goes through the implementing class. This holds as
    // long as Clone makes a com::StdFont.
    ASSERT_EQ(font->put_Value(Variant::fromDispatch(static_cast<com::StdFont*>(bold.get()))), S_OK);
    EXPECT_TRUE(name.font.bold);
    EXPECT_TRUE(section.font.bold);
    EXPECT_EQ(name.font.name, QStringLiteral("Arial"));

    CZkPropertyValue* data = valueNamed(browser.get(), "DataField");
    EXPECT_EQ(data->info()->category(), QStringLiteral("Data"));
    ASSERT_EQ(data->put_Value(Variant::fromText(QStringLiteral("points"))), S_OK);
    EXPECT_EQ(name.DataField, QStringLiteral("points"));
    EXPECT_EQ(section.DataField, QStringLiteral("points"));
}

TEST(HostObjects, AMixedSelectionKeepsTheCommonControlPropertiesAndRefusalsReachTheErrorObject)
{
    auto report = designerhost::makeSampleReport();
    ReportFaces faces(*report);
    // A label, a text field and a line. DataField and OutputFormat, which the two text fields
    // share in the test above, drop out because a property has to be on every selected object to
    // be listed.
    Selection mixed(faces, {"lblTitle", "txtPoints", "linHeader"});
    auto browser = ComPtr<CZkPropertyBrowser>::attach(CZkPropertyBrowser::create());
    ASSERT_EQ(browser->SetObjects(mixed.raw.data(), 3, nullptr), S_OK);
    EXPECT_EQ(valueNames(browser.get()), (QStringList{"Alignment", "Visible", "Font", "Name", "Height", "Left", "Top", "Width"}));

    CZkPropertyValue* height = valueNamed(browser.get(), "Height");
    // The first object of the selection refuses the write; the error's source below names the
    // label's class, and the label keeps its height of 450.
    EXPECT_EQ(height->put_Value(Variant::fromI4(-5)), E_INVALIDARG);
    IZkErrorInfo* error = nullptr;
    // The error is asked of the value that failed and comes with a reference, which is released
    // once both texts are copied out.
    ASSERT_EQ(height->GetErrorInfo(&error), S_OK);
    BStr source, text;
    error->get_Source(&source);
    error->get_Description(&text);
    error->Release();
    EXPECT_EQ(source.toQString(), QStringLiteral("designerhost::LabelObject"));
    EXPECT_EQ(text.toQString(), QStringLiteral("The height cannot be negative."));
    EXPECT_EQ(report->control<reportengine::Label>(QStringLiteral("lblTitle")).Height, 450.0f);

    CZkPropertyValue* alignment = valueNamed(browser.get(), "Alignment");
    EXPECT_EQ(alignment->info()->kind(), ZkKindEnum);
    // An enum is written as its number: 1 arrives in the label as Center.
    ASSERT_EQ(alignment->put_Value(Variant::fromI4(1)), S_OK);
    EXPECT_EQ(report->control<reportengine::Label>(QStringLiteral("lblTitle")).Alignment, reportengine::HAlign::Center);

    // The report and a section.
    auto reportObject = ComPtr<IDispatch>::attach(com::createDispatch(faces.report()));
    IDispatch* one[] = {reportObject.get()};
    // The browser is used again: SetObjects replaces the mixed selection, so values are looked up
    // anew by name after it and the earlier pointers are left alone.
    ASSERT_EQ(browser->SetObjects(one, 1, nullptr), S_OK);
    ASSERT_EQ(valueNamed(browser.get(), "TopMargin")->put_Value(Variant::fromI4(850)), S_OK);
    EXPECT_EQ(report->PageMargins.MarginTop, 850.0f);
    ASSERT_EQ(valueNamed(browser.get(), "Title")->put_Value(Variant::fromText(QStringLiteral("Ranking"))), S_OK);
    EXPECT_EQ(report->Title, QStringLiteral("Ranking"));
    // The faces find a section by name just as they find a control.
    Selection detail(faces, {"Detail"});
    ASSERT_EQ(browser->SetObjects(detail.raw.data(), 1, nullptr), S_OK);
    ASSERT_EQ(valueNamed(browser.get(), "Height")->put_Value(Variant::fromI4(700)), S_OK);
    EXPECT_EQ(report->Detail().Height, 700.0f);
}

namespace {

// A property written through the faces' automation, as the browser writes it; the refusal's text,
// empty when the write was taken.
QString written(QObject* face, const char* property, const VARIANT& value)
{
    auto object = ComPtr<IDispatch>::attach(com::createDispatch(face));
    // Each write gets its own browser, so no selection or error is carried from one case to the
    // next.
    auto browser = ComPtr<CZkPropertyBrowser>::attach(CZkPropertyBrowser::create());
    IDispatch* one[] = {object.get()};
    EXPECT_EQ(browser->SetObjects(one, 1, nullptr), S_OK);
    CZkPropertyValue* v = valueNamed(browser.get(), property);
    EXPECT_NE(v, nullptr) << property;
    // A missing property has already failed the expectation above; returning here keeps the null
    // pointer from being used.
    if (!v || SUCCEEDED(v->put_Value(value)))
        return QString();
    IZkErrorInfo* error = nullptr;
    // A refusal without an error object gets a text of its own, because an empty string would read
    // as a write that was taken.
    if (FAILED(v->GetErrorInfo(&error)) || !error)
        return QStringLiteral("(no error text)");
    BStr text;
    error->get_Description(&text);
    error->Release();
    return text.toQString();
}

} // namespace

TEST(HostObjects, ANameIsRefusedWhenEmptyOrAnotherOnesAndTheFaceFollowsItsControl)
{
    auto report = designerhost::makeSampleReport();
    ReportFaces faces(*report);
    auto& name = report->control<reportengine::TextField>(QStringLiteral("txtName"));
    QObject* face = faces.faceOf(name);
    ASSERT_NE(face, nullptr);
    // The cases run in order on one control, so the order matters: the refused names leave
    // "txtName", then it becomes "TXTNAME" and last "txtShooter", which the checks after the loop
    // rely on. Names are compared without regard to case, and blanks alone count as empty.
    const struct {
        const char* name;
        const char* refusal; // empty: taken
    } cases[] = {
        {"", "The name cannot be empty."},
        {"   ", "The name cannot be empty."},
        {"txtPoints", "The name \"txtPoints\" is already the name of the control \"txtPoints\"."},
        {"TXTPOINTS", "The name \"TXTPOINTS\" is already the name of the control \"txtPoints\"."},
        {"Detail", "The name \"Detail\" is already the name of the section \"Detail\"."},
        {"TXTNAME", ""}, // its own name in other letters
        {"txtShooter", ""},
    };
    for (const auto& c : cases) {
        const QString before = name.Name;
        EXPECT_EQ(written(face, "Name", Variant::fromText(QString::fromLatin1(c.name))).toStdString(), c.refusal) << c.name;
        // An empty refusal begins with the terminating zero, so `*c.refusal` is false for a name
        // that was taken and the new name is expected; otherwise the name from before the write.
        EXPECT_EQ(name.Name, *c.refusal ? before : QString::fromLatin1(c.name)) << c.name;
    }
    // The face is the control's whatever its name: another control that takes the old name has its own.
    auto& points = report->control<reportengine::TextField>(QStringLiteral("txtPoints"));
    // "txtName" is free by now, since the loop renamed its first owner. The lookups below then
    // have to go by the current names, while each control keeps its own face.
    EXPECT_EQ(written(faces.faceOf(points), "Name", Variant::fromText(QStringLiteral("txtName"))), QString());
    EXPECT_EQ(faces.faceOf(name), face);
    EXPECT_EQ(faces.find(QStringLiteral("txtShooter")), face);
    EXPECT_EQ(faces.find(QStringLiteral("txtName")), faces.faceOf(points));
    EXPECT_NE(faces.faceOf(points), face);
    // A section is named once too.
    EXPECT_EQ(written(faces.faceOf(report->Detail()), "Name", Variant::fromText(QStringLiteral("txtShooter"))),
              QStringLiteral("The name \"txtShooter\" is already the name of the control \"txtShooter\"."));
    // Sections and controls share one set of names, and the refused section keeps its own.
    EXPECT_EQ(report->Detail().Name, QStringLiteral("Detail"));
}

TEST(HostObjects, LengthsBeyondTheLargestPaperOrLeftOfTheSectionAreRefused)
{
    auto report = designerhost::makeSampleReport();
    ReportFaces faces(*report);
    auto& title = report->control<reportengine::Label>(QStringLiteral("lblTitle"));
    QObject* label = faces.faceOf(title);
    QObject* detail = faces.faceOf(report->Detail());
    // 69120 twips are 48 inches of 1440 twips, or 121.92 cm. The limit itself is allowed: 69120 is
    // taken below and 69121 refused.
    const QString beyond = QStringLiteral(" cannot be more than 69120 twips (121.9 cm), the longer side of the largest paper (Architect E).");
    // All cases write to the same report, and a refused one must leave the last accepted value
    // standing. The label's Top, for example, refuses -300 and 80000 and then takes 120, which is
    // what the end of the test finds. The left margin of 20000 fails because 20000 + 567 is more
    // than the 11906 twips of the paper.
    const struct {
        QObject* face;
        const char* property;
        int value;
        QString refusal;
    } cases[] = {
        {faces.report(), "ReportWidth", 2000000000, QStringLiteral("The report width") + beyond},
        {faces.report(), "ReportWidth", 69121, QStringLiteral("The report width") + beyond},
        {faces.report(), "ReportWidth", 69120, QString()},
        {detail, "Height", 70000, QStringLiteral("The height") + beyond},
        {detail, "Height", 9000, QString()},
        {label, "Width", 100000, QStringLiteral("The width") + beyond},
        {label, "Left", -1, QStringLiteral("The left position cannot be negative.")},
        {label, "Top", -300, QStringLiteral("The top position cannot be negative.")},
        {label, "Top", 80000, QStringLiteral("The top position") + beyond},
        {label, "Left", 0, QString()},
        {label, "Top", 120, QString()},
        // A margin is refused as printing would refuse it.
        {faces.report(), "LeftMargin", 20000,
         QStringLiteral("The left margin (20000 twips, 35.27 cm) and the right margin (567 twips, 1.00 cm) leave no room "
                        "across the paper, which is 11906 twips, 21.00 cm wide.")},
        {faces.report(), "TopMargin", -3000, QStringLiteral("The top margin cannot be negative.")},
        {faces.report(), "LeftMargin", 1134, QString()},
    };
    // The texts are compared as std::string so that a failure prints them readably.
    for (const auto& c : cases)
        EXPECT_EQ(written(c.face, c.property, Variant::fromI4(c.value)).toStdString(), c.refusal.toStdString())
            << c.property << " " << c.value;
    EXPECT_EQ(report->ReportWidth, 69120.0f);
    EXPECT_EQ(report->Detail().Height, 9000.0f);
    // The width had only a refused write, so this is still the sample's own value, as is the top
    // margin of 567 below.
    EXPECT_EQ(title.Width, 6000.0f);
    EXPECT_EQ(title.Left, 0.0f);
    EXPECT_EQ(title.Top, 120.0f);
    EXPECT_EQ(report->PageMargins.MarginLeft, 1134.0f);
    EXPECT_EQ(report->PageMargins.MarginTop, 567.0f);
}

} // namespace sarvik2
