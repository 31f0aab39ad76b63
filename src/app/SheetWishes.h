#pragma once

namespace sheets {

// The award wishes and the all-figures flag of one stored row of a stand sheet (punkte: beide,
// kranz, karte, aFigur), each read as a whole number (-1 or 0). The rows of one sheet may
// disagree: the sheet is judged with its least row in this order, the first of their distinct
// combinations as a grouped read returns them. The ranking, the award check, the sheet a window
// shows and the upgrade of stored flags all take that row.
struct RowWishes {
    int beide = 0, kranz = 0, karte = 0, aFigur = 0;
    auto operator<=>(const RowWishes&) const = default;
};

} // namespace sheets
