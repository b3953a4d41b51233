// Modal boxes: message, alarm, question, file dialog, the integer input box and the form. When a
// test has set an answerer, each box hands it the request and takes its answer instead of
// showing anything. The file dialogs share the folder they start in.
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "gui/internal.h"
#include "gui/scan_integer.h"

namespace gui {
namespace detail {
namespace {

// Runs the program's blocking boxes on Qt widgets. A public call fills a ModalRequest and offers
// it to the answerer; only when none is set does it build a dialog on the stack and run it with
// exec(). Both routes then meet the same result rules, so a caller cannot tell them apart. The
// answerer, the remembered folder and the path of the file that stores it live in the shared
// state(). keepDialogFolder has to run before the first file dialog if the folder is to be read
// from, and written to, disk.
QString qs(const std::string& s) { return QString::fromStdString(s); }

// Fills only the fields common to the boxes; the callers set the others, such as buttons, filters
// or labels, before they pass the request to answered().
ModalRequest makeRequest(ModalRequest::Kind kind, const std::string& title,
                         const std::string& text = "") {
    ModalRequest request;
    request.kind = kind;
    request.title = title;
    request.text = text;
    return request;
}

// Returns false with *answer untouched when no answerer is set, which is the caller's cue to show
// the real box. On true the caller must still check the ranges in the answer, since they are
// passed on as given.
bool answered(const ModalRequest& request, ModalAnswer* answer) {
    const ModalAnswerer& answerer = state().answerer;
    if (!answerer) return false;
    *answer = answerer(request);
    return true;
}

// The choice box itself: returns false when cancelled or closed. A list widget of rows of one
// height, so that a list of a hundred thousand items opens at once.
bool showChoiceBox(const std::string& caption, const std::string& label,
                   const std::vector<std::string>& items, int* chosen, bool fixedWidth) {
    // The box lives on the stack, and the widgets made with new pass to it through its layout, so
    // they are destroyed on return and need no delete.
    QDialog box;
    box.setWindowTitle(qs(caption));
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(new QLabel(qs(label)));
    auto* list = new QListWidget;
    list->setUniformItemSizes(true);
    // Set before the texts are measured below, because the width is computed from the list's
    // current font.
    if (fixedWidth) list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QStringList texts;
    texts.reserve(static_cast<int>(items.size()));
    for (const std::string& item : items) texts << qs(item);
    list->addItems(texts);
    // The rows must exist before one can be made current, so this follows addItems.
    list->setCurrentRow(*chosen);
    int widest = 0;
    // Only the first 200 texts are measured, which keeps opening fast for a huge list; a longer
    // text further down does not widen the box.
    for (int k = 0; k < texts.size() && k < 200; ++k)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(texts[k]));
    // The extra 40 pixels leave room around the text, and the cap keeps one long item from
    // stretching the box: a widest text of 300 gives 340, one of 2000 gives 1000.
    list->setMinimumWidth(std::min(widest + 40, 1000));
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText("Cancelar");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    // Activating a row, by double click or Enter for instance, accepts the box just as OK does.
    QObject::connect(list, &QListWidget::itemActivated, &box, &QDialog::accept);
    layout->addWidget(buttons);
    list->setFocus();
    if (box.exec() != QDialog::Accepted) return false;
    const int index = list->currentRow();
    // currentRow() is -1 when no row is current; that counts as a cancel, and *chosen keeps its
    // value.
    if (index < 0) return false;
    *chosen = index;
    return true;
}

// The integer box itself: returns false when cancelled or closed.
bool showIntegerBox(const std::string& caption, const std::string& label, int width,
                    int maxLength, int value, std::string* typed) {
    QDialog box;
    box.setWindowTitle(qs(caption));
    auto* layout = new QVBoxLayout(&box);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(qs(label)));
    auto* field = new QLineEdit(QString::number(value));
    // Zero or a negative maxLength means no limit from the caller, so the field keeps Qt's own.
    if (maxLength > 0) field->setMaxLength(maxLength);
    int chars = std::max(1, width);
    // Sizes the field for one digit more than asked, plus 12 pixels for the frame: width 5 gives
    // room for six zeros, and width 0 is first raised to 1. This sets only what is visible; the
    // number of characters accepted depends on maxLength.
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(QString(chars + 1, QChar('0'))) + 12);
    field->selectAll();
    row->addWidget(field);
    // The label and the field have no parent until this call, which hands the row and its widgets
    // over to the box.
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addWidget(buttons);
    field->setFocus();
    if (box.exec() != QDialog::Accepted) return false;
    *typed = field->text().toStdString();
    return true;
}

// The form itself: returns false when cancelled or closed.
bool showForm(const std::string& caption, const std::vector<std::string>& labels,
              std::vector<std::string>* texts, int focus) {
    QDialog box;
    box.setWindowTitle(qs(caption));
    auto* layout = new QVBoxLayout(&box);
    auto* form = new QFormLayout;
    std::vector<QLineEdit*> fields;
    for (size_t i = 0; i < labels.size(); ++i) {
        // The labels decide how many fields there are: with three labels and one text, the last
        // two fields start empty.
        auto* field = new QLineEdit(i < texts->size() ? qs((*texts)[i]) : QString());
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QString(24, QChar('0'))));
        form->addRow(qs(labels[i]), field);
        fields.push_back(field);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText("Cancelar");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addWidget(buttons);
    // A focus outside the fields, such as -1, is ignored and leaves the first focus to Qt.
    if (focus >= 0 && static_cast<size_t>(focus) < fields.size()) {
        fields[focus]->setFocus();
        fields[focus]->selectAll();
    }
    if (box.exec() != QDialog::Accepted) return false;
    // Reached only after OK, so a cancel leaves the caller's texts as they were. Afterwards there
    // is exactly one text per label, and surplus entries are dropped.
    texts->resize(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) (*texts)[i] = fields[i]->text().toStdString();
    return true;
}

// The extension of a named filter's first pattern, "png" for "Imagem PNG (*.png *.PNG)";
// empty when it has none.
QString suffixOf(const QString& filter) {
    // Letters and digits only, so "*.*" gives no match and thus no suffix, and "*.tar.gz" gives
    // "tar".
    static const QRegularExpression pattern("\\*\\.([A-Za-z0-9]+)");
    const QRegularExpressionMatch m = pattern.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The remembered folder while it still exists, else "".
QString startFolder() {
    // The folder is tested at each call, since it can vanish while the program runs. The stored
    // value is not cleared, so it counts again if the folder comes back.
    const QString folder = qs(state().dialogFolder);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

// Remembers the folder of a chosen file, and writes it where keepDialogFolder said. A failed
// write costs only the next run's starting folder, so it goes unreported.
void rememberFolderOf(const std::string& path) {
    State& s = state();
    // An empty path names no folder, so the remembered one stays.
    if (path.empty()) return;
    // Set before the check on folderFile, so the folder is shared within this run even when
    // keepDialogFolder was never called.
    s.dialogFolder = QFileInfo(qs(path)).absolutePath().toStdString();
    if (s.folderFile.empty()) return;
    const QString file = qs(s.folderFile);
    // Opening a file for writing does not create its folders, so they are made first.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        out.write((s.dialogFolder + "\n").c_str());
}

// Both file dialogs. A plain filter is a pattern list ("*.dat"), shown with "*" beside it;
// named filters ("Imagem PNG (*.png)") are shown as they are, and in a save dialog a name
// without an extension takes the chosen filter's.
FileChoice showFileDialog(bool save, const std::string& title,
                          const std::vector<std::string>& filters, bool named,
                          const std::string& file) {
    // The result's status is 0 for a file that exists and 1 for a new one; a cancel returns choice
    // as it was constructed.
    ModalRequest request =
        makeRequest(save ? ModalRequest::Kind::FileSave : ModalRequest::Kind::FileOpen, title);
    request.filters = filters;
    // Joins the filters in Qt's notation: "A (*.a)" and "B (*.b)" become "A (*.a);;B (*.b)". The
    // separate list goes along in request.filters.
    for (size_t i = 0; i < filters.size(); ++i)
        request.filter += (i > 0 ? ";;" : "") + filters[i];
    request.file = file;
    const QString folder = startFolder();
    request.folder = folder.toStdString();
    ModalAnswer answer;
    FileChoice choice;
    if (answered(request, &answer)) {
        if (answer.status < 0) return choice;
        choice.status = answer.status > 0 ? 1 : 0;
        // A relative path is resolved against the current directory, so that callers get an
        // absolute path here as they do from the real dialog.
        choice.path = answer.path.empty() ? "" : QFileInfo(qs(answer.path)).absoluteFilePath().toStdString();
        rememberFolderOf(choice.path);
        return choice;
    }

    // Qt's own dialog, the same on every platform, driven by the keyboard as well. It does not
    // change the current directory.
    QFileDialog dialog(nullptr, qs(title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList names;
    // Qt separates the patterns of one filter by blanks, so a plain "*.dat;*.txt" becomes "*.dat
    // *.txt". Named filters pass unchanged, because a semicolon could belong to their text. Empty
    // filters are skipped.
    for (const std::string& f : filters)
        if (!f.empty()) names << (named ? qs(f) : qs(f).replace(';', ' '));
    if (!named) names << "*";
    dialog.setNameFilters(names);
    // The signal comes only when the user picks a filter, so the suffix of the first one, which is
    // selected at the start, has to be set by hand.
    if (named && save && !names.isEmpty()) {
        dialog.setDefaultSuffix(suffixOf(names.first()));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& f) { dialog.setDefaultSuffix(suffixOf(f)); });
    }
    QString proposed = qs(file);
    // A proposal with a wildcard is a pattern and no file name, so it is not preselected and its
    // folder is not used.
    if (!proposed.isEmpty() && !proposed.contains('*') && !proposed.contains('?')) {
        QFileInfo info(proposed);
        // The remembered folder wins over the one in the proposed path; only the bare file name is
        // then selected, within the directory just set.
        dialog.setDirectory(folder.isEmpty() ? info.absolutePath() : folder);
        dialog.selectFile(info.fileName());
    } else {
        dialog.setDirectory(folder.isEmpty() ? QDir::currentPath() : folder);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return choice;
    QFileInfo chosen(dialog.selectedFiles().first());
    choice.path = chosen.absoluteFilePath().toStdString();
    // Existence decides the status in an open dialog as well as in a save dialog, where 0 tells
    // the caller that the file would be overwritten.
    choice.status = chosen.exists() ? 0 : 1;
    rememberFolderOf(choice.path);
    return choice;
}

}  // namespace
}  // namespace detail

using namespace detail;

// An empty answerer brings the real boxes back, because answered() tests it at each call.
void setModalAnswerer(ModalAnswerer answerer) { state().answerer = std::move(answerer); }

void message(const std::string& title, const std::string& text, bool fixedWidth) {
    ModalRequest request = makeRequest(ModalRequest::Kind::Message, title, text);
    request.fixedWidth = fixedWidth;
    ModalAnswer answer;
    // A message has no result, so the answer is not looked at.
    if (answered(request, &answer)) return;
    QMessageBox box(QMessageBox::NoIcon, qs(title), qs(text), QMessageBox::Ok);
    if (fixedWidth) {
        // Without this Qt guesses the format, and text that looks like markup would be shown as
        // rich text instead of character by character.
        box.setTextFormat(Qt::PlainText);
        QFont face(kFixedWidthFace);
        // The hint and the fixed pitch steer Qt to another monospaced font when the named face is
        // not installed.
        face.setStyleHint(QFont::TypeWriter);
        face.setFixedPitch(true);
        // This is the object name Qt gives its own text label. If the lookup finds nothing, the
        // box still opens, in the default font.
        if (auto* label = box.findChild<QLabel*>("qt_msgbox_label")) label->setFont(face);
    }
    box.exec();
}

int alarm(const std::string& title, const std::string& text, const std::string& b1,
          const std::string& b2, const std::string& b3) {
    ModalRequest request = makeRequest(ModalRequest::Kind::Alarm, title, text);
    request.buttons[0] = b1;
    request.buttons[1] = b2;
    request.buttons[2] = b3;
    // The last label that is not empty sets the count. With b1 and b3 given and b2 empty there are
    // three buttons, and the middle one reads "OK".
    int count = b3.empty() ? (b2.empty() ? 1 : 2) : 3;
    ModalAnswer answer;
    // An answer out of range is clamped to the nearest button: with two buttons, 0 becomes 1 and 7
    // becomes 2.
    if (answered(request, &answer)) return std::min(std::max(answer.button, 1), count);

    QMessageBox box(QMessageBox::NoIcon, qs(title), qs(text));
    QPushButton* buttons[3] = {};
    for (int i = 0; i < count; ++i) {
        std::string label = request.buttons[i].empty() ? "OK" : request.buttons[i];
        buttons[i] = box.addButton(qs(label), QMessageBox::AcceptRole);
    }
    box.setDefaultButton(buttons[0]);
    // Escape and the close box count as the last button; with a single button that is also the
    // default one.
    box.setEscapeButton(buttons[count - 1]);
    box.exec();
    for (int i = 0; i < count; ++i)
        if (box.clickedButton() == buttons[i]) return i + 1;
    return count;
}

int question(const std::string& title, const std::string& text, const std::string& b1,
             const std::string& b2, const std::string& b3) {
    ModalRequest request = makeRequest(ModalRequest::Kind::Question, title, text);
    request.buttons[0] = b1;
    request.buttons[1] = b2;
    request.buttons[2] = b3;
    ModalAnswer answer;
    // Unlike in alarm, an answer out of range is not clamped: both 0 and 9 become 3, the button
    // that Escape stands for.
    if (answered(request, &answer)) return answer.button >= 1 && answer.button <= 3 ? answer.button : 3;

    // The roles let the platform's style order the buttons; the escape button also answers
    // the close box. Each answer's first letter picks it from the keyboard.
    QMessageBox box(QMessageBox::Question, qs(title), qs(text));
    // Qt underlines the letter after '&' and makes it the shortcut: "Yes" becomes "&Yes", while
    // "Sa&ve" already names its letter and stays.
    auto label = [](const std::string& b) {
        return b.find('&') == std::string::npos ? "&" + qs(b) : qs(b);
    };
    QPushButton* first = box.addButton(label(b1), QMessageBox::AcceptRole);
    QPushButton* second = box.addButton(label(b2), QMessageBox::DestructiveRole);
    QPushButton* third = box.addButton(label(b3), QMessageBox::RejectRole);
    box.setDefaultButton(first);
    box.setEscapeButton(third);
    box.exec();
    if (box.clickedButton() == first) return 1;
    // Whatever is neither the first nor the second button gives 3, so closing the box can never
    // read as a yes.
    return box.clickedButton() == second ? 2 : 3;
}

void keepDialogFolder(const std::string& program) {
    State& s = state();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty() || program.empty()) return;
    // Set before the file is opened: on a first run there is nothing to read, yet rememberFolderOf
    // must know where to write.
    s.folderFile = (config + "/" + qs(program) + "/last-folder").toStdString();
    QFile in(qs(s.folderFile));
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    QString folder = QString::fromUtf8(in.readLine(4096));
    if (folder.endsWith('\n')) folder.chop(1);
    // The stored line is used only if it is an absolute path to a folder that exists now; a
    // relative one would depend on the current directory. Otherwise the folder held in state
    // stays.
    if (!folder.isEmpty() && QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir())
        s.dialogFolder = folder.toStdString();
}

std::string dialogFolder() { return startFolder().toStdString(); }

// The single filter is treated as a plain pattern list, so "*" is offered beside it; an empty
// filter leaves "*" alone.
FileChoice fileDialog(bool save, const std::string& title, const std::string& filter,
                      const std::string& file) {
    return showFileDialog(save, title, {filter}, false, file);
}

// Named filters get no added "*" entry, so a caller who wants all files offered must list such a
// filter.
FileChoice fileDialog(bool save, const std::string& title, const std::vector<std::string>& filters,
                      const std::string& file) {
    return showFileDialog(save, title, filters, true, file);
}

// Returns 1 when the text reads as an integer, 0 when it does not and -1 on cancel, which leaves
// value alone. Typed text and a test's answer go through the same scanInteger call.
int askInteger(const std::string& caption, const std::string& label, int width, int maxLength,
               int& value) {
    ModalRequest request = makeRequest(ModalRequest::Kind::Integer, caption, label);
    request.value = value;
    request.maxLength = maxLength;
    ModalAnswer answer;
    std::string typed;
    if (answered(request, &answer)) {
        if (answer.cancel) return -1;
        typed = answer.typed;
    } else if (!showIntegerBox(caption, label, width, maxLength, value, &typed)) {
        return -1;
    }
    return scanInteger(typed, &value) ? 1 : 0;
}

int askChoice(const std::string& caption, const std::string& label,
              const std::vector<std::string>& items, int& chosen, bool fixedWidth) {
    // An empty list counts as a cancel before any request is made, so an answerer does not see it.
    if (items.empty()) return -1;
    // A start index outside the list falls back to the first row: 7 with three items starts at 0.
    const int first = chosen >= 0 && chosen < static_cast<int>(items.size()) ? chosen : 0;
    ModalRequest request = makeRequest(ModalRequest::Kind::Choice, caption, label);
    request.labels = items;
    request.value = first;
    request.fixedWidth = fixedWidth;
    ModalAnswer answer;
    int index = first;
    if (answered(request, &answer)) {
        // An index outside the items counts as a cancel, so chosen is changed only to a valid row.
        if (answer.cancel || answer.chosen < 0 || answer.chosen >= static_cast<int>(items.size()))
            return -1;
        index = answer.chosen;
    } else if (!showChoiceBox(caption, label, items, &index, fixedWidth)) {
        return -1;
    }
    chosen = index;
    return 1;
}

int askTexts(const std::string& caption, const std::vector<std::string>& labels,
             std::vector<std::string>& texts, int focus) {
    ModalRequest request = makeRequest(ModalRequest::Kind::Form, caption);
    request.labels = labels;
    request.texts = texts;
    request.value = focus;
    ModalAnswer answer;
    if (!answered(request, &answer)) return showForm(caption, labels, &texts, focus) ? 1 : -1;
    if (answer.cancel) return -1;
    // Sizes texts by the labels, as showForm does. An answer with fewer texts replaces only the
    // leading ones: with three labels and one answered text, entries 1 and 2 keep what they held.
    // Surplus answers are ignored.
    texts.resize(labels.size());
    for (size_t i = 0; i < texts.size() && i < answer.texts.size(); ++i) texts[i] = answer.texts[i];
    return 1;
}

}  // namespace gui
