/*
 * Stacks two arrow buttons and turns their clicks into the signal deltaPos. The buttons are
 * children of the control, so Qt deletes them with it, and resizeEvent places them whenever the
 * size changes.
 */
#include "designer/framework/UpDown.h"

#include <QToolButton>

namespace sarvik2 {

namespace {

QToolButton* arrow(QWidget* parent, Qt::ArrowType type)
{
    auto* b = new QToolButton(parent);
    b->setArrowType(type);
    b->setAutoRepeat(true);
    // A click leaves the keyboard focus where it was, such as in the edit beside the arrows.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

FUpDown::FUpDown(QWidget* parent)
    : QWidget(parent)
    , m_up(arrow(this, Qt::UpArrow))
    , m_down(arrow(this, Qt::DownArrow))
{
    connect(m_up, &QToolButton::clicked, this, [this] { emit deltaPos(-1); });
    connect(m_down, &QToolButton::clicked, this, [this] { emit deltaPos(1); });
}

void FUpDown::resizeEvent(QResizeEvent*)
{
    const int top = height() / 2;
    m_up->setGeometry(0, 0, width(), top);
    // The lower arrow takes the odd pixel: a height of 21 gives 10 and 11.
    m_down->setGeometry(0, top, width(), height() - top);
}

} // namespace sarvik2
