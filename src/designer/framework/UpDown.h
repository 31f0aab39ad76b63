#pragma once

#include "designer/framework/Dialog.h"

#include <QWidget>

class QToolButton;

// The up-down control of the library's dialogs: an up and a down arrow stacked beside a buddy
// edit. It keeps no value of its own; each click (or repeat while an arrow is held) tells the
// dialog the change asked for as WM_NOTIFY with UDN_DELTAPOS, and the dialog moves the buddy's
// value. As with the system's control in its default range, the up arrow asks for -1 and the down
// arrow for +1.
namespace sarvik2 {

enum : unsigned { WM_NOTIFY = 0x004E };
enum : int { UDN_DELTAPOS = -722 };

struct NMHDR {
    QWidget* hwndFrom = nullptr;
    WPARAM idFrom = 0;
    int code = 0;
};

struct NMUPDOWN {
    NMHDR hdr;
    int iPos = 0;
    int iDelta = 0;
};

class FUpDown : public QWidget {
    Q_OBJECT
public:
    explicit FUpDown(QWidget* parent = nullptr);
    QToolButton* upArrow() const { return m_up; }
    QToolButton* downArrow() const { return m_down; }

signals:
    // One arrow step: -1 for up, +1 for down.
    void deltaPos(int delta);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace sarvik2
