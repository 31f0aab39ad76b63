#pragma once

#include <QLabel>
#include <QStatusBar>
#include <vector>

// One panel of the status bar: an optional picture and a text.
class StatusPanel : public QWidget {
    Q_OBJECT
public:
    StatusPanel(const QString& key, QWidget* parent = nullptr);

    QString key() const { return m_key; }
    QString text() const { return m_text->text(); }
    void setText(const QString& text) { m_text->setText(text); }
    void setPicture(const QPixmap& picture);
    QPixmap picture() const { return m_picture->pixmap(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QString m_key;
    QLabel* m_picture;
    QLabel* m_text;
};

// The main window's status bar `stamirel` with its eight panels.
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    int panelCount() const { return int(m_panels.size()); }
    // Panels are counted from 1, as the system counts them.
    StatusPanel* panel(int index) const;
    // The panel with the key ("ausw", "uebung", "user", "date"); null for none.
    StatusPanel* panel(const QString& key) const;

private:
    std::vector<StatusPanel*> m_panels;
};
