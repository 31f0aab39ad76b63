// The host's selection container: every face of the report, the selected ones, and the browser
// moving the host's selection.
#include "designerhost/HostObjects.h"
#include "designerhost/HostSelection.h"
#include "designerhost/SampleReport.h"
#include "platform/com/QObjectDispatch.h"
#include "reportengine/Report.h"

#include <gtest/gtest.h>

namespace designerhost {

TEST(HostSelection, AllFacesTheSelectedOnesAndSelectingFromTheBrowser)
{
    auto report = designerhost::makeSampleReport();
    ReportFaces faces(*report);
    std::vector<QObject*> told;
    auto* container = HostSelection::create(faces.all(), [&told](const std::vector<QObject*>& f) { told = f; });
    ISelectionContainer* s = container;

    ULONG all = 0, selected = 7;
    ASSERT_EQ(s->CountObjects(GETOBJS_ALL, &all), S_OK);
    EXPECT_EQ(all, ULONG(faces.all().size()));
    ASSERT_EQ(s->CountObjects(GETOBJS_SELECTED, &selected), S_OK);
    EXPECT_EQ(selected, 0u);

    QObject* name = faces.find(QStringLiteral("txtName"));
    QObject* title = faces.find(QStringLiteral("lblTitle"));
    container->setSelected({title, name});
    ASSERT_EQ(s->CountObjects(GETOBJS_SELECTED, &selected), S_OK);
    ASSERT_EQ(selected, 2u);
    IUnknown* first[2] = {};
    IUnknown* again[2] = {};
    ASSERT_EQ(s->GetObjects(GETOBJS_SELECTED, 2, first), S_OK);
    ASSERT_EQ(s->GetObjects(GETOBJS_SELECTED, 2, again), S_OK);
    // The browser sees the same object for a face every time.
    EXPECT_EQ(first[0], again[0]);
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(s->GetObjects(GETOBJS_SELECTED, 3, again), E_INVALIDARG);

    // Choosing the text field in the browser selects it in the host.
    ASSERT_EQ(s->SelectObjects(1, &first[1], 0), S_OK);
    EXPECT_EQ(told, std::vector<QObject*>{name});
    ASSERT_EQ(s->CountObjects(GETOBJS_SELECTED, &selected), S_OK);
    EXPECT_EQ(selected, 1u);

    // An object that is none of the host's is refused and changes nothing.
    QObject stranger;
    IDispatch* foreign = createDispatch(&stranger);
    IUnknown* f = foreign;
    told.clear();
    EXPECT_EQ(s->SelectObjects(1, &f, 0), E_INVALIDARG);
    EXPECT_TRUE(told.empty());
    ASSERT_EQ(s->CountObjects(GETOBJS_SELECTED, &selected), S_OK);
    EXPECT_EQ(selected, 1u);
    foreign->Release();

    for (IUnknown* u : first)
        u->Release();
    for (IUnknown* u : again)
        u->Release();
    s->Release();
}

} // namespace designerhost
