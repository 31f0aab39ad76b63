#pragma once

#include "evaluation/RunHost.h"

#include <QString>

class frmmirel;

namespace mainwindow {

// Picture numbers of the protocol list's lines.
inline constexpr int kProtocolWarning = 25;
inline constexpr int kProtocolSuccess = 28;

// Adds a line at the end of the protocol list with its picture number.
void addProtocolLine(frmmirel& w, const QString& text, int picture = kProtocolWarning);

// The main window as the host of an evaluation run: its protocol list, its evaluation page, its
// profile tree and the hourglass, which it takes back when it goes (or on restoreCursor()).
class WindowRunHost : public evaluation::RunHost {
public:
    explicit WindowRunHost(frmmirel& w);
    ~WindowRunHost() override;
    WindowRunHost(const WindowRunHost&) = delete;
    WindowRunHost& operator=(const WindowRunHost&) = delete;

    void clearProtocol() override;
    void addProtocolLine(const QString& line) override;
    void showEvaluationPage() override;
    int profileNodeCount() const override;
    void setHourglass() override;

    void restoreCursor();
    int protocolCount() const;

private:
    frmmirel& m_w;
    bool m_hourglass = false;
};

} // namespace mainwindow
