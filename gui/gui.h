// The window layer: the program's window is described by a layout file, its controls and
// canvas call the program's actions by name, and modal boxes ask the user things. Everything
// the program needs from the window system goes through here.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/led.h"

namespace gui {

// A named element of the loaded layout; null for none.
using Handle = Element*;

// Results of an action.
constexpr int kDefault = -2;  // go on as usual
constexpr int kClose = -3;    // end the main loop

// Key codes delivered to a canvas's K_ANY action besides the printable characters.
constexpr int kKeyUp = 328;
constexpr int kKeyLeft = 331;
constexpr int kKeyRight = 333;
constexpr int kKeyDown = 336;

// The fixed-width face of texts lined up with blanks: the help screen and the information box.
constexpr const char* kFixedWidthFace = "DejaVu Sans Mono";

// Mouse buttons delivered to a canvas's BUTTON_CB action.
constexpr int kButtonLeft = '1';
constexpr int kButtonMiddle = '2';
constexpr int kButtonRight = '3';

// ---- Life of the window system -----------------------------------------------------------

// Creates the application object (once per process) and keeps the C library's numeric
// locale at "C" whatever the user's environment. Returns 1.
int open(int& argc, char** argv);
// Destroys every window built from the layout and forgets the layout, the actions and the
// file dialogs' folder (keepDialogFolder).
void close();

// The folder that holds the running program's executable, as a full path (the system's
// /proc/self/exe); "" when the system does not tell it. Needs no open().
std::string programFolder();

// Loads a layout file. Returns "" on success, else the error text (file, line, fault);
// after a failure nothing of that file is registered.
std::string load(const std::string& fileName);

// The element defined under name by the last successful load, or null.
Handle getHandle(const std::string& name);

// Builds the widgets of a dialog (and of everything inside it) without showing them.
void map(Handle dialog);
// Shows a mapped dialog centred on the screen.
void showCentered(Handle dialog);
// Runs events until an action returns kClose or no dialog is visible. Returns 0.
int mainLoop();
// Handles the events that are waiting, then returns (for tests and modal loops).
void processEvents();

// ---- Attributes ------------------------------------------------------------------------

// Sets an attribute. These show at once: TITLE of a dialog (its title bar), a label, a button
// or a menu item; ACTIVE ("YES" or "NO") of a control or menu item; VALUE ("ON" or "OFF") of
// an on/off menu item; FGCOLOR of a label, its text colour as "R G B" bytes ("255 0 0"; any
// other value gives the default colour back). Unknown names are kept.
//
// Menu items take two more attributes from the layout: AUTOTOGGLE=YES makes an on/off item
// whose VALUE flips before its action runs, and ACCEL gives its keyboard accelerators in the
// desktop's notation, several separated by "; " ("Ctrl+Shift+Z; Ctrl+Y"). Accelerators are
// taken by the window before any canvas sees the key.
//
// Canvases take EXPAND=VERTICAL (fixed width, the height follows the window), HORIZONTAL or
// NO besides the default YES, and CANFOCUS=NO for a canvas that never takes the keyboard
// focus (one that only shows things).
void setAttribute(Handle element, const std::string& name, const std::string& value);
// The attribute's value, or "" when unset.
std::string getAttribute(Handle element, const std::string& name);

// ---- Actions -----------------------------------------------------------------------------

using CommandAction = int (*)(Handle);                                   // ACTION of a control
using RepaintAction = int (*)(Handle, float, float);                     // canvas ACTION
using ResizeAction = int (*)(Handle, int, int);                          // RESIZE_CB
using ButtonAction = int (*)(Handle, int, int, int, int, const char*);   // BUTTON_CB
using MotionAction = int (*)(Handle, int, int, const char*);             // MOTION_CB
using KeyAction = int (*)(Handle, int);                                  // K_ANY
using WheelAction = int (*)(Handle, float, int, int, const char*);       // WHEEL_CB

// Registers an action under a name. Callback attributes are looked up each time their event
// happens; a name with nothing registered, or registered with a different kind of action than
// the event needs, does nothing.
void setFunction(const std::string& name, CommandAction fn);
void setFunction(const std::string& name, RepaintAction fn);
void setFunction(const std::string& name, ResizeAction fn);
void setFunction(const std::string& name, ButtonAction fn);
void setFunction(const std::string& name, MotionAction fn);
void setFunction(const std::string& name, KeyAction fn);
void setFunction(const std::string& name, WheelAction fn);

// ---- Canvas events, as the window system delivers them -----------------------------------
// The status text of BUTTON_CB and MOTION_CB has seven characters, "SCA123D": Shift, Ctrl,
// Alt, then the left, middle and right buttons held, then 'D' on the second press of a
// double click; each is a blank when it does not hold.
// The widgets call these; tests call them too, to act as the user would. Each looks up the
// callback attribute of the canvas, calls the action registered under it and returns its
// result (kDefault when nothing is called). A kClose result ends the main loop.

int canvasRepaint(Handle canvas);                  // ACTION, then the window shows the image
int canvasResize(Handle canvas, int w, int h);     // resizes the canvas image, then RESIZE_CB
int canvasButton(Handle canvas, int button, int pressed, int x, int y);
// The second press of a double click: BUTTON_CB with pressed 1 and 'D' in the status text.
int canvasDoubleClick(Handle canvas, int button, int x, int y);
int canvasMotion(Handle canvas, int x, int y);
int canvasKey(Handle canvas, int code);
// WHEEL_CB(delta, x, y, status): delta in notches of the wheel, positive when turned away
// from the user, fractions from fine-grained wheels and touchpads; x, y the pointer's pixel.
int canvasWheel(Handle canvas, float delta, int x, int y);
// LEAVEWINDOW_CB (a CommandAction): the pointer has left the canvas.
int canvasLeave(Handle canvas);
// The CommandAction named by any callback attribute of the canvas (DOUBLECLICK_CB, say), run
// with the canvas as its handle: how the program hands a canvas event it recognised itself to
// the action the layout binds to it. Nothing when the attribute names no such action.
int canvasCommand(Handle canvas, const std::string& attribute);
// A control's ACTION (button or menu item), as a click would run it.
int activate(Handle control);
// CLOSE_CB of a dialog (a CommandAction): the user asks to close its window, with the close
// box or the window manager's keys. The window closes only when the action returns kClose,
// which also ends a running main loop; any other result keeps it open. Without CLOSE_CB, or
// with no such action registered, the window closes at once. The window calls this on every
// close request, and tests call it as the close box would; returns kClose when the window
// may close.
int closeRequest(Handle dialog);

// ---- Canvas sizes and settings ---------------------------------------------------------
// A canvas's preferred size in pixels; a canvas of EXPAND=NO takes it as its fixed size, its
// RESIZE_CB following. Nothing for anything but a canvas or for a size below 1.
void setCanvasSize(Handle canvas, int w, int h);
// A value the user's configuration keeps for program under key: the line "key=value" of
// <configuration folder>/<program>/settings; "" when there is none.
std::string readSetting(const std::string& program, const std::string& key);
// Keeps value under key in that file, the other keys as they were. Returns false, keeping
// nothing, when the file cannot be written or the key or value cannot be kept in a line.
bool writeSetting(const std::string& program, const std::string& key, const std::string& value);

// ---- Splits ------------------------------------------------------------------------------
// A split element, split(first, second), shows its two children side by side (ORIENTATION=
// VERTICAL: one above the other) with a handle between them, BARSIZE pixels thick, that the
// user drags. The first pane takes the room the window gives or takes; the second keeps its
// size until the handle moves. Neither pane is made smaller than its contents were when the
// window was built, nor does it vanish. Before anything is dragged the split gives its panes
// exactly the room a box would give the same two children with a gap of BARSIZE between
// them. After every move of the handle by the user (and after splitDrag) the split's MOVE_CB,
// a ResizeAction, gets the sizes in pixels the two panes took: (handle, first, second); its
// RESIZE_CB gets them each time the window lays the split out in a new size.

// The sizes in pixels of a split's two panes along its direction (widths side by side);
// 0 and 0 for anything but a mapped split.
void getSplitSizes(Handle split, int* first, int* second);
// Moves the handle so that the first pane is `first` pixels, as near as the panes' least
// sizes allow, the second pane taking the rest; no MOVE_CB. Nothing for anything but a split.
void setSplitPosition(Handle split, int first);
// The user drags the handle so that the first pane is `first` pixels: the handle moves as
// setSplitPosition moves it, then MOVE_CB is called. Returns the action's result (kDefault
// when nothing is called).
int splitDrag(Handle split, int first);
// The most the handle, or a new size of the window, may give the second pane, in pixels; 0
// for no limit (the start). A second pane larger now is brought down to it when the window
// next lays the split out. Nothing for anything but a split.
void setSplitLimit(Handle split, int most);

// ---- Busy indicator ----------------------------------------------------------------------

// While one lives with `show` true, the pointer shows the busy cursor over the program's
// windows; nested ones keep it until the outermost one ends. The cursor goes to the window
// system at once, since no events are handled while the program works. One with `show` false
// does nothing, so that callers can decide by the size of the work.
class BusyCursor {
public:
    explicit BusyCursor(bool show);
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool shown_;
};

// What tests watch instead of the screen: called with true when the busy cursor appears and
// with false when it goes. An empty function removes it.
void setBusyObserver(std::function<void(bool)> observer);

// ---- Modal boxes -------------------------------------------------------------------------

// A message box: title, text, one OK button. fixedWidth shows the text in the fixed-width
// face, so that lines lined up with blanks stay lined up.
void message(const std::string& title, const std::string& text, bool fixedWidth = false);
// An alarm: title, text and up to three buttons (empty text = no such button); Enter picks
// the first, Esc the last. Returns the number (1..3) of the button pressed.
int alarm(const std::string& title, const std::string& text, const std::string& b1,
          const std::string& b2 = "", const std::string& b3 = "");

// A question with three answers, such as "Salvar", "Descartar" and "Cancelar": Enter picks
// the first; Esc and the box's close button pick the third, the answer that leaves things as
// they are; an answer's first letter, underlined, picks it as well. Returns the number (1..3)
// of the answer; the answerer's button 0, or any number outside 1..3, stands for the box
// closed without an answer and gives 3.
int question(const std::string& title, const std::string& text, const std::string& b1,
             const std::string& b2, const std::string& b3);

struct FileChoice {
    int status = -1;    // 0 an existing file, 1 a new file, -1 cancelled
    std::string path;   // full path of the chosen file
};
// A file dialog. save false: open an existing file; save true: choose a file to write.
FileChoice fileDialog(bool save, const std::string& title, const std::string& filter,
                      const std::string& file);
// The same with several named filters ("Imagem PNG (*.png)", ...), the first one chosen at
// first. In a save dialog a name given without an extension takes the chosen filter's.
FileChoice fileDialog(bool save, const std::string& title, const std::vector<std::string>& filters,
                      const std::string& file);

// Every file dialog starts in the folder of the file chosen last in any of them, while that
// folder exists; before any choice, in the folder of the proposed file, else in the current
// one. The proposed file's name is offered in that folder. close() forgets the folder.
//
// keepDialogFolder makes the folder outlast the run: it takes the folder that earlier runs of
// the program kept in the file "last-folder" of the program's configuration folder (that of
// the user's configuration, $XDG_CONFIG_HOME or ~/.config, followed by the program's name),
// and writes the folder there after every choice. A missing or unreadable file, or a folder
// that no longer exists, is passed over; a file that cannot be written is not an error.
void keepDialogFolder(const std::string& program);
// The folder the next file dialog starts in, as a full path; "" when none is remembered.
std::string dialogFolder();

// The integer input box: a caption, a label before one text field of `width` characters
// that takes at most `maxLength` characters, pre-filled with value. On confirmation the field
// is read as "%d" does (leading blanks, optional sign, digits; the rest ignored).
// Returns 1 and sets value when an integer was read, 0 when the text is not an integer
// (value unchanged), -1 when the box was cancelled or closed.
int askInteger(const std::string& caption, const std::string& label, int width, int maxLength,
               int& value);

// A form: a caption, then one text field per label, pre-filled with texts, and OK and
// Cancel; focus names the field that has the keyboard first. Returns 1 with the confirmed
// texts in texts, or -1, texts unchanged, when the box was cancelled or closed.
int askTexts(const std::string& caption, const std::vector<std::string>& labels,
             std::vector<std::string>& texts, int focus = 0);

// A choice from a list: a caption, a label above the list of items, and OK and Cancel; the
// item `chosen` is selected at first; fixedWidth shows the items in the fixed-width face, so
// that columns lined up with blanks stay lined up. Returns 1 with the index of the confirmed
// item in chosen, or -1, chosen unchanged, when the box was cancelled or closed or the list is
// empty.
int askChoice(const std::string& caption, const std::string& label,
              const std::vector<std::string>& items, int& chosen, bool fixedWidth = false);

// What tests put in place of a person. When an answerer is set, every modal box calls it
// instead of showing itself.
struct ModalRequest {
    enum class Kind { Message, Alarm, FileOpen, FileSave, Integer, Form, Question, Choice } kind;
    std::string title;
    std::string text;     // message text; the label of an integer box
    std::string buttons[3];
    std::string filter;   // file dialogs: the filter, or the named filters joined by ";;"
    std::vector<std::string> filters;   // file dialogs: the filter or filters one by one
    std::string file;     // file dialogs: the proposed file
    std::string folder;   // file dialogs: the remembered folder they start in, or ""
    int value = 0;        // integer box: the pre-filled value; form: the field with the focus;
                          // choice: the item selected at first
    int maxLength = 0;    // integer box
    std::vector<std::string> labels;   // form: the field labels; choice: the items
    std::vector<std::string> texts;    // form: the pre-filled texts
    bool fixedWidth = false;   // message, choice: the text in the fixed-width face
};
struct ModalAnswer {
    int button = 1;       // alarm: 1..3; question: 1..3, or 0 for the box closed
    int status = -1;      // file dialogs: 0, 1 or -1
    std::string path;     // file dialogs
    bool cancel = false;  // integer box, form, choice
    int chosen = 0;       // choice: the index of the confirmed item
    std::string typed;    // integer box: the text in the field when confirmed
    // Form: the texts of the first fields when confirmed; the fields beyond keep their
    // pre-filled texts (so an empty list confirms the form as it came).
    std::vector<std::string> texts;
};
using ModalAnswerer = std::function<ModalAnswer(const ModalRequest&)>;
void setModalAnswerer(ModalAnswerer answerer);  // an empty function restores real boxes

// Every action runs behind one guard: a failed allocation (std::bad_alloc) inside it ends that
// action, never the program, and then calls this handler, which tells the user. An empty
// function: the action ends without a word.
void setOutOfMemoryHandler(std::function<void()> handler);

}  // namespace gui
