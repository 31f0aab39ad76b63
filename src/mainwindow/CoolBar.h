#pragma once

#include <QWidget>
#include <vector>

class QFrame;
class QLabel;
class QVBoxLayout;

namespace mainwindow {

// The cool bar `colmirel`: eleven bands in a fixed order along the window's top. A band starts a
// new row when its flag says so; a hidden band frees its place, and the bands after it move up as
// far as their own row flags allow. A band without a given width fills what is left of its row.
class CoolBar : public QWidget {
    Q_OBJECT
public:
    explicit CoolBar(QWidget* parent = nullptr);

    int bandCount() const { return int(m_bands.size()); }
    // The band's frame (1-based); nullptr outside 1..bandCount().
    QFrame* band(int index) const;
    QString bandCaption(int index) const;
    // Puts a tool bar (or any widget) into a band; the band owns it.
    void setBandChild(int index, QWidget* child);
    QWidget* bandChild(int index) const;

    void setBandVisible(int index, bool visible);
    bool isBandVisible(int index) const;
    void setBandWidth(int index, int twips);
    int bandWidth(int index) const;
    void setBandMinWidth(int index, int twips);
    int bandMinWidth(int index) const;
    // The band's row (0-based) as laid out now; -1 for a hidden band.
    int bandRow(int index) const;

    // Lays the bands out again and repaints.
    void refresh();

    // As wide as it is given: bands that do not fit are cut, they never widen the window.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The cool bar's height changed, in twips.
    void heightChanged(int heightTwips);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Band {
        QFrame* frame = nullptr;
        QLabel* caption = nullptr;
        QWidget* child = nullptr;
        int widthTwips = 0;
        int minWidthTwips = 0;
        int heightTwips = 0;
        bool newRow = false;
        bool visible = true;
        int row = -1;
    };
    const Band* at(int index) const;
    void relayout();
    void applyWidth(Band& b);
    int pixels(int twips) const;

    std::vector<Band> m_bands;
    QVBoxLayout* m_rows = nullptr;
    int m_lastHeight = -1;
};

} // namespace mainwindow
