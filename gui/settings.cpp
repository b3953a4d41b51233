// Canvases sized by the program, and the user's settings file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include "gui/canvas_widget.h"
#include "gui/internal.h"

namespace gui {

using detail::canvasOf;

namespace {

// The settings file of program: <config>/<program>/settings; "" when there is no config folder.
QString settingsFile(const std::string& program) {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // An empty QString stands for no file: settingLines then gives no lines, and writeSetting
    // returns false.
    if (config.isEmpty() || program.empty()) return QString();
    return config + "/" + QString::fromStdString(program) + "/settings";
}

// Every "key=value" line of the file, in order.
QStringList settingLines(const QString& file) {
    QFile in(file);
    if (file.isEmpty() || !in.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QStringList lines;
    while (!in.atEnd() && lines.size() < 1000) {
        QString line = QString::fromUtf8(in.readLine(4096));
        // The last line of a file may come without a newline, so the end is checked before
        // anything is cut.
        if (line.endsWith('\n')) line.chop(1);
        if (line.contains('=')) lines << line;
    }
    return lines;
}

}  // namespace

void setCanvasSize(Handle canvas, int w, int h) {
    detail::CanvasWidget* c = canvasOf(canvas);
    // A handle that is no canvas, or a side below 1, leaves everything as it was.
    if (c == nullptr || w < 1 || h < 1) return;
    c->setPreferredSize(QSize(w, h));
}

// The first matching line wins, and the value may itself hold "=": from "a=b=c", key "a" gives
// "b=c". A missing key and an empty value both give "".
std::string readSetting(const std::string& program, const std::string& key) {
    const QString prefix = QString::fromStdString(key) + "=";
    for (const QString& line : settingLines(settingsFile(program)))
        if (line.startsWith(prefix)) return line.mid(prefix.size()).toStdString();
    return "";
}

bool writeSetting(const std::string& program, const std::string& key, const std::string& value) {
    const QString file = settingsFile(program);
    // Key "a=b" with value "c" would be read back as key "a" with value "b=c"; a newline would
    // split the entry in two.
    if (file.isEmpty() || key.empty() || key.find_first_of("=\n") != std::string::npos ||
        value.find('\n') != std::string::npos)
        return false;
    const QString prefix = QString::fromStdString(key) + "=";
    QStringList lines;
    // The old lines must be read before the file is opened below, since Truncate empties it.
    for (const QString& line : settingLines(file))
        if (!line.startsWith(prefix)) lines << line;
    lines << prefix + QString::fromStdString(value);
    // Opening for writing creates the file but not its folders.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
    const QByteArray bytes = (lines.join('\n') + '\n').toUtf8();
    return out.write(bytes) == bytes.size();
}

}  // namespace gui
