/*
 * Builds a status bar as a row of panels, each a small widget with an optional picture before a
 * text. The bar's constructor creates the panels from one table and keeps them in table order;
 * both lookups search that list, by position or by key. Callers then change a panel through its
 * own setters.
 */
#include "mainwindow/StatusBar.h"

#include "platform/ui/UiServices.h"

#include <QHBoxLayout>

StatusPanel::StatusPanel(const QString& key, QWidget* parent)
    : QWidget(parent)
    , m_key(key)
    , m_picture(new QLabel(this))
    , m_text(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(3);
    layout->addWidget(m_picture);
    layout->addWidget(m_text, 1);
    m_picture->hide();
    // A long text gives way when the window is narrow, as a status bar panel does.
    m_text->setMinimumWidth(0);
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize StatusPanel::sizeHint() const
{
    const QSize text = m_text->sizeHint();
    const QSize pic = m_picture->isVisible() ? m_picture->sizeHint() : QSize();
    // The 11 covers the side margins of 4 + 4 and the spacing of 3 from the constructor, so a
    // change there belongs here too. A hidden picture counts as QSize(), whose sides are -1: a
    // text 80 wide asks for 80 - 1 + 11 = 90.
    return QSize(text.width() + pic.width() + 11, std::max(text.height(), pic.height()));
}

QSize StatusPanel::minimumSizeHint() const
{
    // The text may shrink to nothing; only the margins and a visible picture keep their width.
    return QSize(m_picture->isVisible() ? m_picture->sizeHint().width() + 8 : 8, m_text->minimumSizeHint().height());
}

void StatusPanel::setPicture(const QPixmap& picture)
{
    m_picture->setPixmap(picture);
    // A null pixmap takes the picture out of the layout, so the text moves to the left margin.
    m_picture->setVisible(!picture.isNull());
}

namespace {
struct PanelDef {
    const char* key;
    const char* text;
    const char* toolTip;
    int stretch;
};
} // namespace

StatusBar::StatusBar(QWidget* parent)
    : QStatusBar(parent)
{
    setObjectName(QStringLiteral("stamirel"));
    setSizeGripEnabled(true);
    static const PanelDef defs[] = {
        {"ausw", "(Pas de profil d'evaluation)", "Aktives Auswertungsprofil", 3},
        {"uebung", "(Pas de programme de tir)", "Aktives Schiessprogramm", 3},
        {"user", "(Pas de tireur)", "Aktiver Schütze", 3},
        {"date", nullptr, "Datum", 0},
        {"", "NUM", "", 0},
        {"", "FEST", "", 0},
        {"", "EINFG", "", 0},
        {"", "0 Connection", "", 0},
    };
    for (const PanelDef& s : defs) {
        auto* p = new StatusPanel(QString::fromUtf8(s.key), this);
        // A null text marks the date panel, which gets the date on which the bar is built.
        p->setText(s.text ? QString::fromUtf8(s.text)
                          : ui::Ui().now().date().toString(QStringLiteral("dd.MM.yyyy")));
        p->setToolTip(QString::fromUtf8(s.toolTip));
        addWidget(p, s.stretch);
        m_panels.push_back(p);
    }
}

StatusPanel* StatusBar::panel(int index) const
{
    if (index < 1 || index > int(m_panels.size()))
        return nullptr;
    return m_panels[index - 1];
}

StatusPanel* StatusBar::panel(const QString& key) const
{
    // The last four panels share the empty key, so without this test an empty key would return the
    // first of them, "NUM".
    if (key.isEmpty())
        return nullptr;
    for (StatusPanel* p : m_panels)
        if (p->key() == key)
            return p;
    return nullptr;
}
