#pragma once

#include "designer/controls/LightTool.h"
#include "designer/framework/Wnd.h"

#include <QString>

class QLineEdit;

namespace sarvik2 {

// The light text box: painted text while it has no focus, a real edit window while it has.
class ZkTextbox : public ComCounted<ILightTool>, public PreTranslateClient, public FWnd {
public:
    ZkTextbox(WORD id, IToolHost* host);
    ~ZkTextbox() override;

    HRESULT QueryInterface(REFIID, void**) override { return E_NOTIMPL; }

    BOOL Draw(HDC dc, const RECT* r) override;
    BOOL HitTest(const POINT*, ILightTool**) override { return 1; }
    BOOL OnLButtonDown(WPARAM keys, const POINT* pt) override;
    BOOL OnLButtonUp(WPARAM, const POINT*) override { return 1; }
    bool WindowProc(QObject* target, QEvent* event) override;
    BOOL SetFocus(BOOL focus) override;
    QWidget* CreateToolWindow() override;
    BOOL SetVisible(BOOL) override { return 1; }
    BOOL Measure(const RECT*, BOOL) override { return 1; }
    const char* GetText() override;
    BOOL PreTranslate(QObject* target, QEvent* event) override;

    QLineEdit* editWindow() const;
    BOOL m_readOnly = 0;
    // Whether the text differs from the one the edit window started with at its last focus;
    // true for a box that never had the focus.
    bool edited() const;

private:
    // Reports code 0 unless a commit is under way already.
    void commit();
    // Takes the edit window's whole text as the tool's text.
    void readBack();
    // Lets the edit window handle the event itself, past this object's handler.
    void defaultHandling(QEvent* event);

    BOOL m_commitGuard = 0;
    // The event handed to the edit window itself, which this handler lets pass.
    QEvent* m_defaultEvent = nullptr;
    // The text the edit window was given when it took the focus, or last committed since.
    QString m_startText;
    bool m_started = false;
};

} // namespace sarvik2
