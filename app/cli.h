// The command line: the window with a layout of the user's choice, and the batch modes that
// need no window: the check of element files, the probe of a world point and the export of
// the picture to a file.
#pragma once

#include <string>
#include <vector>

#include "display/display.h"
#include "display/options.h"
#include "mesh/meshcheck.h"

// Exit statuses of the command line.
constexpr int kCliOk = 0;
constexpr int kCliError = 1;       // a usage error, a file that cannot be read or written
constexpr int kCliNotValid = 2;    // --check: an element that is not valid; --repair: one left
                                   // not valid

enum CliMode { kCliWindow, kCliHelp, kCliVersion, kCliCheck, kCliProbe, kCliExport, kCliRepair };
enum CliScale { kCliScaleElement, kCliScaleZero, kCliScaleFixed };

// --export: what the view's menu items of the same names show (the zero level, the minimum's
// marker, the node numbers, the valid region of a node), set where those items set it, and
// the parent view drawn alone. The options of display/options.h go into CliOptions::picture.
struct CliShown {
    bool zeroLine = false;      // --zero-line: "Mostrar a linha det J = 0"
    bool minMark = false;       // --min: "Marcar o mínimo de det J"
    bool numbers = false;       // --numbers: "Números dos nós"
    int regionNode = 0;         // --region NODE: "Região válida do nó" of node NODE; 0 none
    bool parentAlone = false;   // --parent: the parent view instead of the element's picture
};

// What a command line asks for.
struct CliOptions {
    CliMode mode = kCliWindow;
    std::string layout;                 // the window's layout file ("": drvLayoutFile's)
    bool json = false;                  // --check, --repair: a JSON document instead of lines
    bool quality = false;               // --check: the certified minima of SJ and ICN too
    int worst = 20;                     // --check: the worst elements listed per mesh; -1 all
    int by = 0;                         // --check: what a mesh's worst come by (an MckOrder:
                                        // the ratio, sj or icn; either of the last two implies
                                        // --quality for meshes)
    double x = 0.0, y = 0.0;            // --probe: the world point
    std::string out;                    // --export, --repair (-o): the file to write
    int n = 10;                         // --export: subdivisions
    int width = 800, height = 600;      // --export: the canvas in pixels
    CliScale scale = kCliScaleElement;  // --export: the colour scale
    double scaleLo = 0.0, scaleHi = 0.0;
    bool figure = false;                // --export: the figure (canvas, legend, readout, name)
    PicOptions picture;                 // --export: the picture's options (--palette)
    int grid = kDspGridOn;              // --export: the grid lines (--grid)
    std::string points;                 // --check, --export: the rule whose points are checked
                                        // and drawn ("2x2", "6", "nos"); "" for none
    CliShown shown;                     // --export: what the view's items show
    std::vector<std::string> files;     // the element files (and, for --check, meshes; the
                                        // window: at most one element file)
};

// Reads the arguments after the program's name in GNU style: "--n 30" or "--n=30", "--" ends
// the options, and an argument that starts as a negative number ("-3", "-.5") is not an
// option. Returns "" with the options in *out, or the error text to show (Portuguese, without
// the program's name and the hint), *out then undefined.
std::string cliParse(const std::vector<std::string>& args, CliOptions* out);

// Runs the program for a command line with arguments: parses them, reports a usage error on
// standard error ("zemlo: opção desconhecida: --foo", then "Use zemlo --help.") and runs the
// mode asked for. Returns the exit status: kCliError also when the mode ran out of memory
// (kCliMsgNoMemory) or standard output could not be written (cliFinishOutput).
int cliRun(int argc, char** argv);

// The message of a mode that ran out of memory (after "zemlo: ", status kCliError).
extern const char* const kCliMsgNoMemory;

// Ends the writing of standard output as a batch mode must: flushes it and checks that every
// byte written to it arrived (a full disk, a closed output, a pipe whose reader left).
// Returns status when it did; otherwise says so on standard error ("zemlo: não foi possível
// escrever a saída padrão: ...") and returns kCliError, so that output lost is never a success.
int cliFinishOutput(int status);

// The usage text of --help.
std::string cliHelpText();

// --check: one line per element file and a report per mesh (.msh, .inp), or one JSON array
// with an object per element file and per element of a mesh, on standard output; errors on
// standard error. Returns kCliOk when every element is valid, kCliNotValid when one is not,
// kCliError when a file cannot be read (which wins). Creates no application object.
int cliCheck(const CliOptions& options);
// --probe: the readout's answer for the world point on standard output. Returns kCliOk on an
// answer, kCliError when the file cannot be read. Creates no application object.
int cliProbe(const CliOptions& options);
// --export: the picture of the element in a file, drawn without a display on Qt's offscreen
// platform; argv is the program's, of which the application object sees argv[0] only.
// Returns kCliOk when written, else kCliError after a message on standard error.
int cliExport(char** argv, const CliOptions& options);

// --repair: the mesh of options.files[0] repaired by single-node moves (mesh/meshrepair.h),
// written to options.out (-o) with only the moved nodes' coordinates changed, and the report
// per element not valid (fixed, and by which node, or why not) on standard output, in lines or
// JSON. Returns kCliOk when every element of the written mesh is valid, kCliNotValid when one
// is not, kCliError when the mesh cannot be read or the output written. Creates no
// application object.
int cliRepair(const CliOptions& options);

// Reads one element file into the loaded element (elmRead). Returns "" on success, else the
// error to report (the file cannot be opened, or its data are wrong); no element is loaded
// then.
std::string cliLoadElement(const std::string& path);
