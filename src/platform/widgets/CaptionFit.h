#pragma once

#include <QCheckBox>
#include <QRadioButton>
#include <QRect>

#include <type_traits>
#include <vector>

class QWidget;

// Captions of controls placed at fixed places were measured in a narrower screen font than the one
// that stands in for it here. Windows whose controls have fixed places keep their captions whole:
// a caption takes free room beside it, else wraps within the free room above and below it, else
// is set in narrower letters. The main program's forms and the designer's dialog templates both
// use it.
namespace ui {

// A tick box or option at a fixed place: where its place is too narrow for the caption on one
// line, the caption wraps within the place's height, and a click anywhere in the place ticks it.
template <class Button>
class PlacedButton : public Button {
public:
    static constexpr bool kCheck = std::is_same_v<Button, QCheckBox>;

    PlacedButton(const QString& text, QWidget* parent)
        : Button(text, parent)
    {
    }

    // Where the caption goes beside the tick or the circle.
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

using PlacedCheckBox = PlacedButton<QCheckBox>;
using PlacedRadioButton = PlacedButton<QRadioButton>;

// Keeps the caption of each control whole within its container (the window or a frame), in the
// order given. Labels, frames and placed tick boxes and options have captions; other controls are
// left as they are but stand in the way. `windowArea` is the room the window's own controls may
// take; a null one is the room they span (for a window that gets its size after its controls).
void keepCaptionsWhole(QWidget& window, const std::vector<QWidget*>& controls, QRect windowArea = QRect());

} // namespace ui
