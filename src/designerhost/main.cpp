// The host of the report designer's library: registers Sarvik2, creates its designer object by
// programmatic id and shows a sample report whose "Designer" menu calls the designer.
#include "designer/server/QnDesign.h"
#include "designerhost/HostDataControls.h"
#include "designerhost/HostWindow.h"
#include "designerhost/LibraryLoader.h"
#include "designerhost/SampleReport.h"
#include "platform/widgets/QtUi.h"
#include "platform/ui/Language.h"
#include "platform/ui/UiServices.h"
#include "reportengine/Report.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    ui::installQtUi();
    ui::setLanguage(ui::Language::English);
    const QString title = QStringLiteral("Sarvik2 host");
    QString failure;
    if (!designerhost::registerLibrary(designerhost::libraryPath(), &failure)) {
        ui::Ui().msgBox(failure, ui::Icon::Critical, ui::Buttons::OK, ui::Answer::None, title);
        return 1;
    }
    sarvik2::IQnDesign* designer = nullptr;
    if (com::FAILED(designerhost::createDesigner(&designer, &failure))) {
        ui::Ui().msgBox(failure, ui::Icon::Critical, ui::Buttons::OK, ui::Answer::None, title);
        return 1;
    }
    designerhost::HostWindow window(designerhost::makeSampleReport(), designer);
    designer->Release();
    for (designerhost::HostKeptControl* kept : designerhost::makeSampleKeptControls())
        window.addKeptControl(kept);
    window.show();
    return app.exec();
}
