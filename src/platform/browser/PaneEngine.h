#pragma once

// The browser engine under the report pane. It lives in a library of its own that the pane loads
// when it first needs the engine, so a process that never shows a report never loads Qt WebEngine.
// Only the pane, that library and the pane's tests see this header.

#include <QString>

#include <functional>

class QByteArray;
class QPageLayout;
class QPrinter;
class QUrl;
class QWidget;

namespace browser {

class PaneEngine {
public:
    virtual ~PaneEngine() = default;

    // The engine's view, a child of the widget it was created for.
    virtual QWidget* view() const = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void clearHistory() = 0;
    // Paints the shown document on the printer as it is set up; printFinished follows.
    virtual void print(QPrinter* printer) = 0;
    // The shown document as PDF bytes with its text; done gets them later, empty when it failed.
    virtual void printToPdf(const QPageLayout& layout, std::function<void(const QByteArray&)> done) = 0;

    // A load has finished (its start is not announced): the loaded address, whether it showed its
    // document, and the engine's text when not.
    std::function<void(const QUrl& url, bool ok, const QString& error)> loadFinished;
    std::function<void(bool ok)> printFinished;
};

// The engine library's one entry point, an extern "C" function of this name and type.
using CreatePaneEngine = PaneEngine* (*)(QWidget* parent);
inline constexpr const char* kPaneEngineFactory = "vantrel_create_pane_engine";
inline constexpr const char* kPaneEngineLibrary = "libvantrel_webengine.so";

// Creates the engine for the pane, loading its library from the folder of this library the first
// time. nullptr and *error set when it cannot be loaded.
PaneEngine* createPaneEngine(QWidget* parent, QString* error);

// Tests: the engine library's path to load instead of the usual one (empty for it).
void setEngineLibraryForTests(const QString& path);

} // namespace browser

// The engine library's entry point of that name, defined there and looked up by it.
extern "C" Q_DECL_EXPORT browser::PaneEngine* vantrel_create_pane_engine(QWidget* parent);
