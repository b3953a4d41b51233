// The command line: GNU-style options, the usage text and the dispatch to the modes.
#include "app/cli.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <new>

#include "app/startup.h"
#include "element/numtext.h"
#include "element/quadrature.h"
#include "element/shape.h"
#include "mesh/mesh.h"

#ifndef ZEMLO_VERSION
// Used only when the build defines no version. Any definition must be a quoted string literal,
// because runMode joins it to "zemlo " by literal concatenation.
#define ZEMLO_VERSION "0"
#endif

namespace {

// The grid's limits are those of the subdivision box: at least 2, at most five digits.
constexpr int kMinN = 2;
// The error text for --n in takeValue and the help text spell this range out as digits, so a new
// limit has to be changed there too.
constexpr int kMaxN = 99999;
// A canvas side takes what a layout's SIZE may ask for.
constexpr int kMaxSide = 16384;

// One option the parser accepts, spelled with its dashes. takesValue decides whether cliParse
// consumes a value for it or refuses one given after "=".
struct Flag {
    const char* name;
    bool takesValue;
};

// An option missing here is reported as unknown. An entry alone is not enough: one with a value
// needs its branch in takeValue, one without needs its line in cliParse. -h is absent because
// cliParse turns it into --help before the lookup.
const Flag kFlags[] = {
    {"--help", false}, {"--version", false}, {"--check", false},  {"--json", false},
    {"--probe", false}, {"--export", true},  {"--n", true},       {"--size", true},
    {"--scale", true},  {"--figure", false}, {"--layout", true}, {"--points", true},
    {"--worst", true},  {"--palette", true}, {"--grid", true}, {"--quality", false},
    {"--by", true},
    // The picture's options of --export, named as the menu items that show them.
    {"--zero-line", false}, {"--min", false}, {"--numbers", false}, {"--region", true},
    {"--negative", false}, {"--parent", false},
    {"--repair", false}, {"-o", true},
};

// The options of --export alone: the canvas, the scale and the picture's options.
const char* const kExportOptions[] = {"--n",         "--size",     "--scale", "--figure",
                                      "--palette",   "--grid",     "--zero-line", "--min",
                                      "--numbers",   "--region",   "--negative",  "--parent"};

// The picture's on/off options of --export that the view's items show, and where each goes.
struct ShownFlag {
    const char* name;
    // A pointer to member, so that cliParse can set the right field of CliOptions::shown in one
    // loop, without a branch per option.
    bool CliShown::*field;
};
const ShownFlag kShownFlags[] = {{"--zero-line", &CliShown::zeroLine},
                                 {"--min", &CliShown::minMark},
                                 {"--numbers", &CliShown::numbers},
                                 {"--parent", &CliShown::parentAlone}};

// Serves twice: cliParse uses it to decide which names to remember, and checkCombination to demand
// the export mode for them. --points is left out of the list because --check takes it as well.
bool exportOption(const std::string& name) {
    for (const char* e : kExportOptions)
        if (name == e) return true;
    return false;
}

// Matches the whole name, so abbreviations such as "--vers" are not found. The pointer returned
// leads into the static table and stays valid; it is null for an unknown name.
const Flag* findFlag(const std::string& name) {
    for (const Flag& s : kFlags)
        if (name == s.name) return &s;
    return nullptr;
}

// "-3", "-.5": a negative coordinate of --probe, not an option.
bool looksNegative(const std::string& a) {
    if (a.size() < 2 || a[0] != '-') return false;
    // The index where a digit must stand: 1 for "-3", 2 for "-.5". With "-." the index equals the
    // length, so the answer is no, and "-o" fails because 'o' is no digit.
    const std::size_t k = a[1] == '.' ? 2 : 1;
    // The cast matters: isdigit is undefined for a negative char, which the bytes of UTF-8 text
    // can be.
    return k < a.size() && std::isdigit(static_cast<unsigned char>(a[k]));
}

// Builds the one form shared by the errors about values: option --n with value 1 gives "valor
// inválido para --n: 1 (de 2 a 99999)". An empty reason drops the parentheses.
std::string invalid(const std::string& option, const std::string& value,
                    const std::string& why = "") {
    return "valor inválido para " + option + ": " + value + (why.empty() ? "" : " (" + why + ")");
}

// A whole number of decimal digits only, within lo..hi.
bool readCount(const std::string& text, int lo, int hi, int* value) {
    // Nine digits at most keep the sum below at 999999999 or less, which fits a 32-bit long, so it
    // cannot overflow. Leading zeros count towards the nine.
    if (text.empty() || text.size() > 9) return false;
    long v = 0;
    for (char c : text) {
        // Signs, spaces and a decimal point end here too, so "+5" and "5 " are refused.
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        v = v * 10 + (c - '0');
    }
    // On failure *value keeps what it had; it is written only once the range is known to hold.
    if (v < lo || v > hi) return false;
    *value = static_cast<int>(v);
    return true;
}

// Only the text is folded to lower case, so tail has to be given in lower case.
bool endsWithNoCase(const std::string& text, const char* tail) {
    const std::string t(tail);
    // Without this test the unsigned subtraction below would wrap round for a text shorter than
    // the tail. For "A.PNG" and ".png" the comparison starts at 5 - 4 = 1.
    if (text.size() < t.size()) return false;
    for (std::size_t k = 0; k < t.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - t.size() + k])) != t[k])
            return false;
    return true;
}

// The value of one option into the options; "" or the error.
std::string takeValue(const std::string& name, const std::string& value, CliOptions* o) {
    if (name == "--n") {
        if (!readCount(value, kMinN, kMaxN, &o->n)) return invalid(name, value, "de 2 a 99999");
    } else if (name == "--size") {
        // Splits at the first 'x': "800x600" gives 800 and 600, while "8x6x4" leaves "6x4" for the
        // height, which readCount refuses. The width may already be stored when the height fails;
        // that does no harm, as cliParse drops its options on an error.
        const std::size_t x = value.find('x');
        if (x == std::string::npos || !readCount(value.substr(0, x), 1, kMaxSide, &o->width) ||
            !readCount(value.substr(x + 1), 1, kMaxSide, &o->height))
            return invalid(name, value, "LxA em pixels, de 1 a 16384");
    } else if (name == "--scale") {
        // The two words are tried first; anything else must be two decimals around the first
        // colon, such as "-1:2.5". The bounds are read inside the conditions of this chain, so
        // both are in place when their order is compared.
        const std::size_t colon = value.find(':');
        if (value == "elemento") {
            o->scale = kCliScaleElement;
        } else if (value == "zero") {
            o->scale = kCliScaleZero;
        } else if (colon == std::string::npos ||
                   !numReadDecimal(value.substr(0, colon), &o->scaleLo) ||
                   !numReadDecimal(value.substr(colon + 1), &o->scaleHi)) {
            return invalid(name, value, "elemento, zero ou MÍN:MÁX");
        } else if (!(o->scaleLo < o->scaleHi)) {
            // The negated comparison refuses equal bounds, such as 1:1, and would refuse a NaN as
            // well, which a plain >= would let through.
            return invalid(name, value, "o mínimo deve ficar abaixo do máximo");
        } else {
            o->scale = kCliScaleFixed;
        }
    } else if (name == "--palette") {
        if (!palFromName(value, &o->picture.palette))
            return invalid(name, value, "arco-íris, sequencial ou divergente");
        // Set even when the palette named is the default one, so that an explicit choice can be
        // told from none. The help text promises a different default under --scale zero.
        o->picture.paletteChosen = true;
    } else if (name == "--grid") {
        if (value == "on") o->grid = kDspGridOn;
        else if (value == "off") o->grid = kDspGridOff;
        else if (value == "auto") o->grid = kDspGridAuto;
        else return invalid(name, value, "on, off ou auto");
    } else if (name == "--export") {
        if (!endsWithNoCase(value, ".png") && !endsWithNoCase(value, ".svg") &&
            !endsWithNoCase(value, ".pdf"))
            return invalid(name, value, "o nome deve terminar em .png, .svg ou .pdf");
        // The same field as for -o. The two cannot collide: -o is accepted only with --repair,
        // which cannot be combined with --export.
        o->out = value;
    } else if (name == "-o") {
        if (value.empty()) return invalid(name, value);
        o->out = value;
    } else if (name == "--region") {
        // The node as the picture numbers it; whether the element has it is known once read.
        if (!readCount(value, 1, kShpMaxNodes, &o->shown.regionNode))
            return invalid(name, value, "o número de um nó, de 1 a " +
                                            std::to_string(kShpMaxNodes));
    } else if (name == "--worst") {
        // -1 cannot be reached by typing a number, since readCount refuses the sign; it is free to
        // stand for all. The upper limit is the largest number of nine digits that readCount
        // takes.
        if (value == "all") o->worst = -1;
        else if (!readCount(value, 0, 999999999, &o->worst))
            return invalid(name, value, "um número de 0 em diante, ou all");
    } else if (name == "--by") {
        if (value == "ratio") o->by = kMckByRatio;
        else if (value == "sj") o->by = kMckByScaledJacobian;
        else if (value == "icn") o->by = kMckByInverseCondition;
        else return invalid(name, value, "ratio, sj ou icn");
    } else if (name == "--layout") {
        // An empty name would be indistinguishable from no --layout at all, for which runMode
        // falls back on drvLayoutFile().
        if (value.empty()) return invalid(name, value);
        o->layout = value;
    } else if (name == "--points") {
        // The accented spelling is accepted but stored as "nos", so later code has a single name
        // to look up.
        const std::string rule = value == "nós" ? "nos" : value;
        bool known = false;
        // Both families are searched because no element has been read yet; a rule of the wrong
        // family is therefore accepted here, and pointsPart in the check answers it with null
        // figures. Each list of names ends with a null pointer.
        for (int family = 0; family <= 1; ++family)
            for (const char* const* r = qdrRuleNames(family); *r != nullptr; ++r)
                known = known || rule == *r;
        if (!known) return invalid(name, value, "1x1, 2x2, 3x3, 4x4, 1, 3, 6, 7, 12 ou nos");
        o->points = rule;
    }
    // Reached on success, and also by a name that has no branch above: its value would be dropped
    // without an error.
    return "";
}

// The empty default is never shown: cliParse asks only for a mode already set by one of the four
// options, and checkCombination words the window's case itself.
const char* modeOption(CliMode mode) {
    switch (mode) {
        case kCliCheck: return "--check";
        case kCliProbe: return "--probe";
        case kCliExport: return "--export";
        case kCliRepair: return "--repair";
        default: return "";
    }
}

// The options that belong to one mode only, and the positional arguments each mode takes.
std::string checkCombination(const std::vector<std::string>& given, CliOptions* o) {
    // The names come in the order of the command line, so the first misplaced option is the one
    // reported.
    for (const std::string& name : given) {
        // Each arm gives the modes in which that option is allowed. With "--probe --json" the mode
        // is kCliProbe, the first arm is false and the error reads "a opção --json não vale com
        // --probe".
        const bool ok = name == "--json" ? o->mode == kCliCheck || o->mode == kCliRepair
                        : name == "--worst" || name == "--quality" || name == "--by"
                            ? o->mode == kCliCheck
                        : name == "-o" ? o->mode == kCliRepair
                        : name == "--layout" ? o->mode == kCliWindow
                        : exportOption(name) ? o->mode == kCliExport
                        : name == "--points" ? o->mode == kCliCheck || o->mode == kCliExport
                                             : true;
        if (!ok)
            return "a opção " + name + " não vale " +
                   (o->mode == kCliWindow ? std::string("sem --check, --probe, --export ou --repair")
                                          : std::string("com ") + modeOption(o->mode));
    }
    // Both belong to --export, so after the loop above this can be true only in that mode.
    if (o->figure && o->shown.parentAlone)
        return "as opções --parent e --figure não podem ser usadas juntas";
    const std::size_t count = o->files.size();
    switch (o->mode) {
        case kCliWindow:
            if (count > 1) return "argumento inesperado: " + o->files[1];
            break;
        case kCliCheck:
            if (count == 0) return "--check precisa de ao menos um arquivo de elemento ou malha";
            break;
        // X and Y arrive as positional arguments, which is why looksNegative matters to cliParse.
        // For "--probe 0.5 -3 quad" files holds "0.5", "-3" and "quad"; x becomes 0.5, y becomes
        // -3.
        case kCliProbe:
            if (count != 3) return "--probe precisa de X, Y e um arquivo de elemento";
            if (!numReadDecimal(o->files[0], &o->x)) return invalid("X", o->files[0]);
            if (!numReadDecimal(o->files[1], &o->y)) return invalid("Y", o->files[1]);
            // Leaves the element file alone in the list, because cliProbe opens files[0].
            o->files.erase(o->files.begin(), o->files.begin() + 2);
            break;
        case kCliExport:
            if (count != 1) return "--export precisa de um arquivo de elemento";
            break;
        case kCliRepair:
            // The count is tested first so that files[0] is not touched when the list is empty.
            if (count != 1 || !mshIsMeshPath(o->files[0]))
                return "--repair precisa de um arquivo de malha (.msh, .inp)";
            if (o->out.empty()) return "--repair precisa de -o SAÍDA";
            break;
        default: break;
    }
    return "";
}

// Runs the mode asked for. A lack of memory anywhere in it ends the mode with the message and
// status 1, whatever the mode had written.
int runMode(char** argv, const CliOptions& options) {
    // Only std::bad_alloc is turned into a message and a status; an exception of another type
    // passes through to the caller.
    try {
        switch (options.mode) {
            case kCliHelp: std::fputs(cliHelpText().c_str(), stdout); return kCliOk;
            case kCliVersion: std::puts("zemlo " ZEMLO_VERSION); return kCliOk;
            case kCliCheck: return cliCheck(options);
            case kCliProbe: return cliProbe(options);
            case kCliExport: return cliExport(argv, options);
            case kCliRepair: return cliRepair(options);
            case kCliWindow: break;
        }
        // The window system sees the program's name only: the options are the program's own.
        int windowArgc = 1;
        // Kept in a named string so that the pointer handed to drvRun stays valid for the whole
        // run of the window.
        const std::string layout = options.layout.empty() ? drvLayoutFile() : options.layout;
        return drvRun(windowArgc, argv, layout.c_str(),
                      options.files.empty() ? nullptr : options.files[0].c_str());
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "zemlo: %s\n", kCliMsgNoMemory);
        return kCliError;
    }
}

// Why standard output could not be written, in words.
std::string writeErrorText(int error) {
    // Takes an errno value; 0 stands for a failure whose cause was no longer known when the output
    // was flushed.
    switch (error) {
        case ENOSPC: return "não há espaço no dispositivo";
        case EDQUOT: return "a cota de disco acabou";
        case EBADF: return "a saída padrão está fechada";
        case EPIPE: return "o leitor fechou o canal";
        case EIO: return "erro de entrada e saída";
        case 0: return "a escrita falhou";
        default: return "erro " + std::to_string(error) + " do sistema";
    }
}

}  // namespace

// The extern declaration in cli.h gives this constant external linkage; a namespace-scope const is
// otherwise private to its own source file.
const char* const kCliMsgNoMemory = "não há memória suficiente para concluir esta operação";

int cliFinishOutput(int status) {
    // Cleared so that a value left by some earlier, unrelated call is not reported as the cause.
    errno = 0;
    // A flush that succeeds is not enough: the stream's error flag stays set after a write that
    // failed when the buffer was emptied earlier, so it is tested as well.
    const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    if (!failed) return status;
    // Saved before fprintf, which may itself change errno.
    const int error = errno;   // 0 when the failure happened in an earlier write
    std::fprintf(stderr, "zemlo: não foi possível escrever a saída padrão: %s\n",
                 writeErrorText(error).c_str());
    // Replaces whatever the mode had concluded: even a kCliNotValid (2) becomes 1 when the report
    // did not arrive.
    return kCliError;
}

// Reads the line in one pass into a local copy, storing each value through takeValue as it comes,
// and judges combinations only at the end, when the mode is known. *out is assigned just on the
// two successful exits.
std::string cliParse(const std::vector<std::string>& args, CliOptions* out) {
    CliOptions o;
    std::vector<std::string> given;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        // A lone "-" and an empty argument count as file names. The test for empty comes before
        // a[0] is looked at, and after "--" even "--check" is taken as a file.
        if (optionsEnded || a.empty() || a[0] != '-' || a == "-" || looksNegative(a)) {
            o.files.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t eq = a.find('=');
        // Without an "=" eq is npos and substr returns the whole argument.
        const std::string name = a == "-h" ? "--help" : a.substr(0, eq);
        // The short options must stand alone: "-o" takes its value from the next argument, while
        // "-o=file" and "-ofile" are unknown options.
        const Flag* flag = a.rfind("--", 0) == 0 || a == "-h" || a == "-o" ? findFlag(name) : nullptr;
        if (flag == nullptr) return "opção desconhecida: " + a.substr(0, eq);
        if (!flag->takesValue && eq != std::string::npos)
            return "a opção " + name + " não leva valor";
        std::string value;
        if (flag->takesValue) {
            if (eq != std::string::npos) {
                // Only the first "=" separates, so "--layout=a=b" names the file "a=b". "--n="
                // gives an empty value, which readCount refuses.
                value = a.substr(eq + 1);
            } else if (k + 1 < args.size()) {
                // The next argument is taken as it stands, even if it begins with a dash, so
                // "--scale -1:1" works. Advancing k keeps the loop from reading it again as an
                // argument of its own.
                value = args[++k];
            } else {
                return "falta o valor de " + name;
            }
            const std::string error = takeValue(name, value, &o);
            if (!error.empty()) return error;
        }
        if (name == "--help") help = true;
        if (name == "--version") version = true;
        if (name == "--json") o.json = true;
        if (name == "--quality") o.quality = true;
        if (name == "--figure") o.figure = true;
        for (const ShownFlag& f : kShownFlags)
            if (name == f.name) o.shown.*f.field = true;
        if (name == "--negative") o.picture.hatchNegative = true;
        // Only remembered here, since the mode may come later on the line, as in "--json --check
        // file". An option that is tied to a mode must be named in this condition, or
        // checkCombination never sees it.
        if (name == "--json" || name == "--worst" || name == "--quality" || name == "--by" ||
            name == "--layout" || name == "--points" || name == "-o" || exportOption(name))
            given.push_back(name);
        const CliMode mode = name == "--check"    ? kCliCheck
                             : name == "--probe"  ? kCliProbe
                             : name == "--export" ? kCliExport
                             : name == "--repair" ? kCliRepair
                                                  : kCliWindow;
        if (mode == kCliWindow) continue;
        // Repeating the same mode is harmless; a second, different one is an error.
        if (o.mode != kCliWindow && o.mode != mode)
            return std::string("as opções ") + modeOption(o.mode) + " e " + name +
                   " não podem ser usadas juntas";
        o.mode = mode;
    }
    // Help and version answer whatever else the line holds, once it could be read.
    if (help || version) {
        // Help wins when both are given. This exit skips checkCombination, so "--help --json" is
        // accepted, but a bad value or two clashing modes have already returned an error from the
        // loop.
        o.mode = help ? kCliHelp : kCliVersion;
        *out = o;
        return "";
    }
    // Besides checking, this call completes the options of --probe, so it has to run before the
    // copy to *out.
    const std::string error = checkCombination(given, &o);
    if (!error.empty()) return error;
    *out = o;
    return "";
}

// The defaults and limits quoted in the text (10, 800x600, 20, 2 to 99999) are plain words, not
// taken from CliOptions or the constants, and must be kept in step by hand. The final newline is
// needed because runMode prints the text with fputs, which adds none.
std::string cliHelpText() {
    return "Uso: zemlo [--layout ARQUIVO] [ELEMENTO|MALHA]\n"
           "     zemlo --check [--json] [--points REGRA] [--worst K|all] [--by ratio|sj|icn]\n"
           "           [--quality] ARQUIVO...\n"
           "     zemlo --probe X Y ARQUIVO\n"
           "     zemlo --export SAÍDA.png|svg|pdf [--n N] [--size LxA]\n"
           "           [--scale elemento|zero|MÍN:MÁX] [--palette PALETA]\n"
           "           [--grid on|off|auto] [--figure] [--points REGRA] [--zero-line] [--min]\n"
           "           [--numbers] [--region NÓ] [--negative] [--parent] ARQUIVO\n"
           "     zemlo --repair [--json] MALHA -o SAÍDA\n"
           "\n"
           "Sem opções abre a janela com o leiaute zemlo.led da pasta atual (ou o instalado,\n"
           "quando ali não há um) e, com um arquivo ELEMENTO, com esse elemento aberto; com uma\n"
           "MALHA (.msh, .inp), com a lista dos elementos da malha, os piores primeiro.\n"
           "\n"
           "  --layout ARQUIVO   abre a janela com este arquivo de leiaute\n"
           "  --check            para cada arquivo de elemento: tipo, faixa certificada de\n"
           "                     det J, razão mín/máx e veredito; para cada malha (.msh do\n"
           "                     gmsh, .inp do Abaqus/CalculiX): cada elemento 2D certificado,\n"
           "                     contagens por veredito, distribuição da razão e os piores\n"
           "                     elementos primeiro\n"
           "  --worst K          com --check, quantos piores elementos de cada malha listar\n"
           "                     (20 se omitido; all: todos)\n"
           "  --by ORDEM         com --check, os piores de cada malha pela razão mín/máx\n"
           "                     (ratio, com o veredito; se omitido), pelo jacobiano escalado\n"
           "                     (sj) ou pelo ICN (icn), que trazem --quality\n"
           "  --json             com --check, um documento JSON (uma lista de objetos; numa\n"
           "                     malha, um objeto por elemento); com --repair, um objeto\n"
           "                     com os nós movidos e cada elemento que não era válido\n"
           "  --quality          com --check, também os mínimos certificados do jacobiano\n"
           "                     escalado (JE) e do inverso do número de condição (ICN) de\n"
           "                     cada arquivo de elemento e de cada elemento de uma malha\n"
           "  --repair MALHA     para cada elemento não válido da malha, tenta mover um dos\n"
           "                     seus nós sozinho para a melhor posição sobre os elementos\n"
           "                     que o têm, sem nunca tornar inválido um elemento válido;\n"
           "                     grava a malha reparada em SAÍDA (no mesmo formato, só as\n"
           "                     coordenadas dos nós movidos mudam) e diz de cada elemento\n"
           "                     se foi consertado, por qual nó, ou por que não\n"
           "  -o SAÍDA           com --repair, o arquivo da malha reparada\n"
           "  --probe X Y        os pontos do elemento pai que o elemento leva ao ponto (X, Y),\n"
           "                     com det J em cada um\n"
           "  --export SAÍDA     grava a figura do elemento, sem tela, em PNG, SVG ou PDF\n"
           "  --n N              subdivisões por lado (de 2 a 99999; 10 se omitido)\n"
           "  --size LxA         tamanho da figura em pixels (800x600 se omitido); com\n"
           "                     --figure, o da figura inteira\n"
           "  --scale ESCALA     escala de cores: elemento (a do elemento), zero (centrada em\n"
           "                     zero) ou MÍN:MÁX (fixa)\n"
           "  --palette PALETA   cores das faixas: arco-íris (a do início; com --scale zero,\n"
           "                     divergente se omitida), sequencial ou divergente\n"
           "  --grid on|off|auto linhas da grade: todas (on, o padrão), nenhuma (off) ou só\n"
           "                     enquanto as células têm ao menos 4 pixels (auto)\n"
           "  --figure           a figura completa: elemento e elemento pai lado a lado,\n"
           "                     legenda, leitura e nome do arquivo\n"
           "  --zero-line        com --export, a linha det J = 0\n"
           "  --min              com --export, a marca do mínimo de det J\n"
           "  --numbers          com --export, os números dos nós\n"
           "  --region NÓ        com --export, a região válida do nó NÓ (1, 2, ...)\n"
           "  --negative         com --export, as hachuras onde det J < 0\n"
           "  --parent           com --export, o elemento pai sozinho (não vale com --figure)\n"
           "  --points REGRA     com --check, det J nos pontos da regra e o que concluiria um\n"
           "                     programa que só verifica aí; com --export, os pontos na\n"
           "                     figura. REGRA: 1x1, 2x2, 3x3, 4x4 (quadriláteros), 1, 3, 6,\n"
           "                     7, 12 (triângulos) ou nos (os nós)\n"
           "  -h, --help         mostra este texto\n"
           "  --version          mostra a versão\n"
           "\n"
           "Números com ponto decimal (1.5), qualquer que seja o idioma do sistema.\n"
           "Estado de saída: 0 sucesso (--check, --repair: todos válidos); 1 erro de uso ou\n"
           "de arquivo; 2 (--check) algum elemento não é válido, (--repair) algum ficou não\n"
           "válido.\n";
}

int cliRun(int argc, char** argv) {
    // Needs argc to be at least 1; with 0 the range would start beyond its end.
    std::vector<std::string> args(argv + 1, argv + argc);
    CliOptions options;
    const std::string error = cliParse(args, &options);
    if (!error.empty()) {
        // A usage error ends the run before a mode starts, so nothing has gone to standard output
        // and there is nothing to flush.
        std::fprintf(stderr, "zemlo: %s\nUse zemlo --help.\n", error.c_str());
        return kCliError;
    }
    // The mode runs to its end first, then its status passes through the check of the output, so
    // help and version also fail when their text could not be written.
    return cliFinishOutput(runMode(argv, options));
}
