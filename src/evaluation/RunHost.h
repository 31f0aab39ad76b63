#pragma once

#include <QString>

namespace evaluation {

// Where a run writes its warnings: the protocol list of the main window.
class Protocol {
public:
    virtual ~Protocol() = default;
    virtual void clearProtocol() = 0;
    virtual void addProtocolLine(const QString& line) = 0;
};

// What an evaluation run needs of the window that starts it (the main window implements it).
class RunHost : public Protocol {
public:
    // Shows the evaluation page of the navigation.
    virtual void showEvaluationPage() = 0;
    // Number of nodes of the evaluation-profile tree; 0 means there is no profile.
    virtual int profileNodeCount() const = 0;
    // The hourglass pointer; the callers set it back when their report is written.
    virtual void setHourglass() = 0;
};

} // namespace evaluation
