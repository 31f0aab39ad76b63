// The designer's property grid over a selection of 20 bridged objects of one class with 300
// properties in 12 categories, shown offscreen: the deferred refresh after SetSelectionContainer
// with one paint (the first one of the grid apart), Page Down to the end of the list (the slowest key), a switch between the
// alphabetic and the categorised view (the slower way) and one value typed and committed, each
// with the list painted again. Each is one person's action.
#include "designer/browser/PropGrid.h"
#include "designer/browser/PropSheet.h"
#include "designer/framework/WndMessage.h"
#include "designer/server/Module.h"
#include "platform/com/QObjectDispatch.h"
#include "platform/settings/Registry.h"
#include "platform/ui/ScriptedUi.h"

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QObject>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using com::DWORD;
using com::E_NOINTERFACE;
using com::FAILED;
using com::GETOBJS_SELECTED;
using com::HRESULT;
using com::HWND;
using com::IID_ISelectionContainer;
using com::IID_IUnknown;
using com::ISelectionContainer;
using com::IUnknown;
using com::REFIID;
using com::S_OK;
using com::ULONG;
using sarvik2::CPropGrid;
using sarvik2::CPropSheet;
using sarvik2::IDispatch;
using sarvik2::MakePropSheetList;
using sarvik2::SendWndMessage;
using sarvik2::WM_COMMAND;
using sarvik2::attachLibrary;
using sarvik2::detachLibrary;
using sarvik2::kViewAlphabetic;
using sarvik2::kViewCategorised;

// One property with its member; its category named by number.
#define BENCH_PROPERTY(type, n, category)                                                                              \
    Q_PROPERTY(type P##n MEMBER m_P##n)                                                                                \
    Q_CLASSINFO("Category:P" #n, category)                                                                             \
    type m_P##n{};
// Five properties of the kinds a control has, named after the group.
#define BENCH_GROUP(g, category)                                                                                       \
    BENCH_PROPERTY(int, g##0, category)                                                                                \
    BENCH_PROPERTY(QString, g##1, category)                                                                            \
    BENCH_PROPERTY(bool, g##2, category)                                                                               \
    BENCH_PROPERTY(double, g##3, category)                                                                             \
    BENCH_PROPERTY(QColor, g##4, category)
// 25 properties of one category.
#define BENCH_CATEGORY(c)                                                                                              \
    Q_CLASSINFO("CategoryName:" #c, "Category " #c)                                                                    \
    BENCH_GROUP(c##0, #c) BENCH_GROUP(c##1, #c) BENCH_GROUP(c##2, #c) BENCH_GROUP(c##3, #c) BENCH_GROUP(c##4, #c)

class Wide : public QObject {
    Q_OBJECT
    BENCH_CATEGORY(10)
    BENCH_CATEGORY(11)
    BENCH_CATEGORY(12)
    BENCH_CATEGORY(13)
    BENCH_CATEGORY(14)
    BENCH_CATEGORY(15)
    BENCH_CATEGORY(16)
    BENCH_CATEGORY(17)
    BENCH_CATEGORY(18)
    BENCH_CATEGORY(19)
    BENCH_CATEGORY(20)
    BENCH_CATEGORY(21)
};

namespace {

constexpr int kObjects = 20;
constexpr int kProperties = 300;

// Every object, the first `selected` of them selected.
class Selection final : public ISelectionContainer {
public:
    Selection(const std::vector<IDispatch*>& objects, size_t selected) : m_objects(objects), m_selected(selected) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid != IID_IUnknown && riid != IID_ISelectionContainer) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<ISelectionContainer*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override { return --m_refs; }
    HRESULT CountObjects(DWORD flags, ULONG* count) override
    {
        *count = ULONG(flags & GETOBJS_SELECTED ? m_selected : m_objects.size());
        return S_OK;
    }
    HRESULT GetObjects(DWORD flags, ULONG count, IUnknown** out) override
    {
        const size_t n = flags & GETOBJS_SELECTED ? m_selected : m_objects.size();
        for (ULONG i = 0; i < count && i < n; ++i) {
            out[i] = m_objects[i];
            out[i]->AddRef();
        }
        return S_OK;
    }
    HRESULT SelectObjects(ULONG, IUnknown**, DWORD) override { return S_OK; }

private:
    std::vector<IDispatch*> m_objects;
    size_t m_selected;
    ULONG m_refs = 1;
};

double seconds(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

void key(QWidget* to, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(to, &release);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    registry::setFilePath(folder.filePath(QStringLiteral("registry.json")));
    ui::ScriptedUi ui;
    ui::setUi(&ui);
    attachLibrary(QLocale(QLocale::English, QLocale::UnitedStates));

    std::vector<std::unique_ptr<Wide>> objects;
    std::vector<IDispatch*> dispatch;
    for (int i = 0; i < kObjects; ++i) {
        objects.push_back(std::make_unique<Wide>());
        objects.back()->setProperty("P1000", i); // one property differs between the objects
        dispatch.push_back(com::createDispatch(objects.back().get()));
    }
    Selection one(dispatch, 1);
    Selection all(dispatch, dispatch.size());

    QWidget frame;
    frame.resize(300, 700);
    CPropGrid* grid = CPropGrid::create(nullptr, MakePropSheetList);
    if (!grid || FAILED(grid->Create(&frame))) {
        std::fprintf(stderr, "propgrid: the grid cannot be made\n");
        return 1;
    }
    HWND window = nullptr;
    grid->GetWindow(&window);
    window->setGeometry(frame.rect());
    frame.show();
    QApplication::processEvents();
    auto* sheet = dynamic_cast<CPropSheet*>(grid->list());
    QWidget* list = sheet ? sheet->ListWindow() : nullptr;
    if (!list) {
        std::fprintf(stderr, "propgrid: the grid has no property list\n");
        return 1;
    }

    // The refresh after a selection is handed over, with the grid painted: the first one, which
    // reads the class's type and meets the grid's font; then one of every object, as a person
    // selects again in a grid in use.
    QElapsedTimer timer;
    double firstRefresh = 0;
    double refresh = 0;
    for (Selection* selection : {&one, &all}) {
        timer.start();
        grid->SetSelectionContainer(selection);
        QApplication::processEvents();
        list->repaint();
        (selection == &one ? firstRefresh : refresh) = seconds(timer);
    }
    const int rows = sheet->visibleCount();

    // Page Down from the first row to the last.
    sheet->Select(0);
    double page = 0;
    int presses = 0;
    while (sheet->selection() < sheet->visibleCount() - 1 && presses < rows) {
        timer.restart();
        key(list, Qt::Key_PageDown);
        list->repaint();
        page = std::max(page, seconds(timer));
        ++presses;
    }
    const bool reachedEnd = sheet->selection() == sheet->visibleCount() - 1;

    // Alphabetic to categorised and back.
    double switching = 0;
    for (int command : {kViewCategorised, kViewAlphabetic}) {
        timer.restart();
        SendWndMessage(window, WM_COMMAND, command);
        list->repaint();
        switching = std::max(switching, seconds(timer));
    }
    const bool categorisedBack = !sheet->categorised();

    // A number typed into the first integer row and committed with Enter.
    int row = -1;
    for (int i = 0; i < sheet->visibleCount() && row < 0; ++i)
        if (sheet->visibleRow(i)->name() == QLatin1String("P1000"))
            row = i;
    sheet->Select(row);
    sheet->MakeVisible(row);
    sheet->ActivateEditor();
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    double commit = 0;
    if (edit) {
        edit->setText(QStringLiteral("4242"));
        timer.restart();
        key(edit, Qt::Key_Return);
        list->repaint();
        commit = seconds(timer);
    }
    const bool written = std::all_of(objects.begin(), objects.end(), [](const auto& o) { return o->property("P1000").toInt() == 4242; });

    grid->Destroy();
    grid->Release();
    for (IDispatch* d : dispatch)
        d->Release();
    detachLibrary();
    registry::setFilePath(QString());
    ui::setUi(nullptr);

    if (rows != kProperties || !reachedEnd || !categorisedBack || !edit || !written) {
        std::fprintf(stderr, "propgrid: %d rows (expected %d), end reached %d, view back %d, editor %d, written %d\n",
                     rows, kProperties, reachedEnd, categorisedBack, edit != nullptr, written);
        return 1;
    }
    std::printf("objects=%d properties=%d categories=12 page_presses=%d propgrid_first_refresh_s=%.4f "
                "propgrid_refresh_s=%.4f propgrid_page_s=%.4f propgrid_switch_s=%.4f propgrid_commit_s=%.4f\n",
                kObjects, kProperties, presses, firstRefresh, refresh, page, switching, commit);
    return 0;
}

#include "main.moc"
