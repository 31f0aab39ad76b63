#pragma once

class QDialog;
class QMessageBox;
class QObject;
class QWidget;

// Dialogs are measured for a large screen; on a laptop's 768 pixels some would reach below the
// screen's edge, and a short title bar cuts a long title. Every dialog is fitted to its screen as
// it is shown: a dialog too tall for the screen shrinks where its contents can, else shows them in
// a scroll area; a dialog laid out by a layout grows wide enough for its title; a dialog the program
// placed itself is moved back onto the screen where it would reach beyond it.
namespace ui {

// Object name of the scroll area that holds a dialog's contents when they do not fit the screen.
inline constexpr const char* kScreenFitArea = "scrScreenFit";

// Height and width a window may take on its screen: the screen's available area less the title
// bar and frame that the window manager adds.
int screenRoomHeight(const QWidget& window);
int screenRoomWidth(const QWidget& window);

// Fits the dialog into a room of this height and width (as screenRoomHeight/Width give them).
// Returns whether its contents now scroll.
bool fitDialog(QDialog& dialog, int roomHeight, int roomWidth);

// What is done to a dialog as it is shown: fitDialog to the room on its screen, then a dialog that
// was placed (moved) is moved just far enough to lie whole on that screen, frame and title bar
// with it. Windows that fit themselves whatever the program installed call it on their show.
void fitToScreen(QDialog& dialog);

// Qt sizes a message box to its text, but no wider than a part of its screen: a text of many lines
// would reach below the screen's edge and take the box's buttons with it, and a word wider than the
// box would be cut. Such a text is shown in a scroll area as wide as the box can be, where it wraps
// and scrolls both ways, and which leaves the buttons on the screen; a text that fits is left as Qt
// lays it. Called once the box holds its text and buttons, before it is shown.
void fitMessageText(QMessageBox& box);

// Fits every dialog of the application to its screen whenever it is shown, until the returned
// object (owned by the application) is deleted.
QObject* fitDialogsToScreen();

} // namespace ui
