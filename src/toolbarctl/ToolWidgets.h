#pragma once

#include "toolbarctl/ToolbarControl.h"

#include <QMainWindow>
#include <QWidget>

class QMenu;

// The control's widgets: its window (the bands above and at the left of the client window) and
// the face of one tool in a band.
namespace toolbarctl {

class ControlWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ControlWindow(ToolbarControl* control);
    void forget() { m_control = nullptr; }
    // As narrow as the widest band allows, not as wide as the rows stand now, and as low as the
    // bands at the left allow in more columns (and once shown, no larger than it is): smaller,
    // the bands wrap anew.
    QSize minimumSizeHint() const override;

protected:
    // The bands' context menu: one entry that asks for the default toolbars.
    QMenu* createPopupMenu() override;
    // A band let go of by the person: the control keeps where the bands now stand.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A new size wraps the bands anew.
    void resizeEvent(QResizeEvent* event) override;

private:
    ToolbarControl* m_control;
    bool m_wrapPending = false;
};

// A button-like tool: its custom face when it has one, else its caption; checked tools look
// pressed; a drop button has an arrow part of its own; a tool with a sub-band drops it down when
// pressed; a caption-style tool is plain text.
class ToolFace : public QWidget {
    Q_OBJECT
public:
    explicit ToolFace(Tool* tool, QWidget* parent = nullptr);
    ~ToolFace() override;
    QSize sizeHint() const override;
    Tool* tool() const { return m_tool; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // A drop button or a button that drops its sub-band down.
    bool hasArrow() const;
    bool inArrow(const QPoint& p) const;
    Tool* m_tool;
    bool m_hover = false;
    bool m_pressed = false;
};

// The size a custom face asks for, its tool attached; an empty size without a face.
QSize customSize(Tool* tool);
// The face drawn into a picture of its size (for menu entries).
QImage customPicture(Tool* tool);

} // namespace toolbarctl
