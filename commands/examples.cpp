// Arquivo → Exemplos: the shipped element files, listed and opened.
#include "commands/examples.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "display/message.h"
#include "element/actions/element_actions.h"
#include "element/actions/unsaved_actions.h"

namespace fs = std::filesystem;

// Both candidates start from the parent of the program's folder, so for /usr/bin the first tried
// is /usr/share/zemlo/examples and the second /usr/examples. The order matters: when both folders
// exist, the installed one wins.
std::string exmFolder(const std::string& program) {
    if (program.empty()) return "";
    std::error_code ec;
    for (const fs::path& candidate : {fs::path(program) / ".." / "share" / "zemlo" / "examples",
                                     fs::path(program) / ".." / "examples"}) {
        // With ec passed, a path that is missing or cannot be examined counts as false instead of
        // throwing, and the loop goes on to the next candidate.
        if (fs::is_directory(candidate, ec)) return candidate.lexically_normal().string();
    }
    return "";
}

std::vector<std::string> exmFiles(const std::string& folder) {
    std::vector<std::string> names;
    if (folder.empty()) return names;
    std::error_code ec;
    // Errors go into ec rather than exceptions. A folder that cannot be opened gives the end
    // iterator at once, and a failed increment stops the loop, keeping the names found so far. A
    // plain ++ could throw here.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        // The comparison is case-sensitive, so a name ending in .DAT is left out, as is a folder
        // named like an example. Only the file name is kept; exmOpenFrom puts the folder back in
        // front.
        if (path.extension() == ".dat" && it->is_regular_file(ec)) names.push_back(path.filename());
    }
    // A directory is read in no particular order. Sorting by character puts q10.dat before q4.dat.
    std::sort(names.begin(), names.end());
    return names;
}

void exmOpenFrom(const std::string& folder) {
    if (!unsMayDiscard("abrir outro arquivo")) return;
    const std::vector<std::string> names = exmFiles(folder);
    if (names.empty()) {
        gui::message(kMsgErrorTitle, "\n Não foram encontrados os exemplos do programa. \n");
        return;
    }
    int chosen = 0;
    if (gui::askChoice("Zemlo: exemplos", "Escolha o exemplo a abrir:", names, chosen) != 1) return;
    drvHelpShown = 0;
    // chosen indexes the same vector the box listed, so names must stay unchanged between the
    // question and this line.
    elmLoadPath((fs::path(folder) / names[chosen]).string());
}

int drvExamples(gui::Handle) {
    // When no folder is found, the empty path passes through exmFiles as an empty list and ends in
    // the message box of exmOpenFrom.
    exmOpenFrom(exmFolder(gui::programFolder()));
    return gui::kDefault;
}
