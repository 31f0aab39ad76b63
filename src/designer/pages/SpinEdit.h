#pragma once

#include "designer/framework/Base.h"
#include "designer/framework/Dialog.h"
#include "designer/framework/Wnd.h"
#include "designer/framework/Geometry.h"

#include <QPointer>

#include <functional>
#include <vector>

class QLineEdit;

// The library's numeric spin edit: an edit field with an up and a down arrow button beside it.
// An arrow click adds or takes away the step (never going below 0); the owner hears of a change
// as WM_COMMAND (EN_CHANGE << 16 | the control's id, 0) after each click and when the edit loses
// the focus, not while the user types.
namespace sarvik2 {

class FSpinEdit : public FWnd {
public:
    // What the owner receives: the message, wParam and lParam it would get as a window.
    using Notify = std::function<void(unsigned message, WPARAM wParam, LPARAM lParam)>;

    FSpinEdit();
    ~FSpinEdit() override;

    // Makes the control as a child of parent at rect, named by its id.
    BOOL Create(QWidget* parent, const QRect& rect, int id);
    // Shows the value truncated toward zero.
    void SetValue(float value);
    // The edit's text (at most 199 characters) read as a whole decimal number, as atol reads it:
    // "12.9" is 12, text without a number 0.
    float GetValue() const;
    // Whether the edit's text begins with a number GetValue reads: a sign alone ("-"), an erased
    // field or a word reads as 0 without being one.
    bool HasNumber() const;
    // Shows or hides the edit and enables or disables the control.
    void Enable(BOOL enable);
    // Puts the control right behind window in the stacking and tab order, without moving it: the
    // parent's controls follow their stacking when Tab moves the focus.
    void PlaceAfter(QWidget* window);
    void SetStep(float step) { m_step = step; }
    float Step() const { return m_step; }
    void SetNotify(Notify notify) { m_notify = std::move(notify); }
    QLineEdit* edit() const { return m_edit; }
    bool upPressed() const { return m_upPressed; }
    bool downPressed() const { return m_downPressed; }

    // Where the parts lie in a client rectangle (right and bottom just outside).
    struct Layout {
        RECT inner, column, up, down, edit;
    };
    static Layout LayoutFor(const RECT& client);
    // The areas the two arrows are drawn in.
    static RECT ArrowArea(const Layout& layout, bool up, bool pressed);
    // The rows of an arrow's triangle in its area, top row first: (left, y, width).
    struct Row {
        int left, y, width;
    };
    static std::vector<Row> ArrowRows(const RECT& area, bool up);

    bool WindowProc(QObject* target, QEvent* event) override;

private:
    void paint();
    void finishClick();
    void notifyOwner();

    QLineEdit* m_edit = nullptr;
    // Goes with the spin edit: the edit may outlive it (a page's window deletes the page before
    // its controls) and must not tell a spin edit that is gone.
    QPointer<QObject> m_editWatch;
    bool m_upPressed = false;
    bool m_downPressed = false;
    float m_step = 360.0f;
    int m_id = 0;
    Notify m_notify;
};

} // namespace sarvik2
