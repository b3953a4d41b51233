// The readout line: the element's figures and verdict, or the probe under the pointer.
#include "app/readout.h"

#include <cmath>

#include "display/legend.h"
#include "element/bounds.h"
#include "element/element.h"
#include "element/invmap.h"
#include "element/numtext.h"
#include "element/subdiv.h"

gui::Handle rdoLabel = nullptr;

namespace {

const char* const kRed = "255 0 0";
// The verdict comes first: a line too long for the window loses its end, never the verdict.
const char* const kSep = " · ";

// Figures of det J: four significant digits, a point as decimal mark. A value that is zero but
// for rounding (within 1e-12 of the largest figure of the line, scale) shows as 0.
std::string figure(double v, double scale = 0.0) {
    return numFormat(std::fabs(v) <= 1e-12 * scale ? 0.0 : v, 4);
}

const char* verdictText(const DetBounds& b) {
    switch (bdsVerdict(b)) {
        case kBdsValid: return "válido";
        case kBdsInvalid:
            return b.maxValue < -b.tolerance ? "inválido: det J < 0 em todo o elemento"
                                             : "inválido: det J < 0 em parte do elemento";
        case kBdsDegenerate: return "degenerado: det J = 0 em algum ponto";
        case kBdsUndecided: return "indeterminado: o sinal de det J não foi decidido";
        case kBdsNone: break;
    }
    return "";
}

void show(const std::string& text, bool red) {
    if (rdoLabel == nullptr) return;
    gui::setAttribute(rdoLabel, "TITLE", text);
    gui::setAttribute(rdoLabel, "FGCOLOR", red ? kRed : "");
}

void showSummary() { show(rdoSummaryText(), bdsVerdict(bdsBounds) == kBdsInvalid); }

}  // namespace

std::string rdoSummaryText() {
    if (elmNumNodes == 0 || sdvGrid == nullptr) return "";
    const DetBounds& b = bdsBounds;
    double scale = std::fmax(std::fabs(sdvDetMin), std::fabs(sdvDetMax));
    if (b.ok) scale = std::fmax(scale, std::fmax(std::fabs(b.lower), std::fabs(b.upper)));
    const std::string samples = "n = " + std::to_string(sdvNumDiv) + ": amostras " +
                                figure(sdvDetMin, scale) + " a " + figure(sdvDetMax, scale);
    if (!b.ok) return "sem limites certificados" + std::string(kSep) + samples;
    std::string text = verdictText(b) + std::string(kSep) + "certificado " +
                       figure(b.lower, scale) + " a " + figure(b.upper, scale);
    if (!b.converged) text += " (limite de refinamento atingido)";
    double ratio = 0.0;
    text += kSep + std::string("mín/máx = ") + (bdsRatio(b, &ratio) ? figure(ratio, 1.0) : "—");
    return text + kSep + samples;
}

std::string rdoProbeText(double x, double y) {
    if (elmNumNodes == 0 || sdvGrid == nullptr) return "";
    std::string text = "(x, y) = (" + numFormat(x, 10) + ", " + numFormat(y, 10) + ")";
    double r, s, det;
    if (!invLocate(x, y, &r, &s, &det)) return text + kSep + "fora do elemento";
    // A parametric coordinate that is zero but for rounding shows as 0.
    auto param = [](double v) { return numFormat(std::fabs(v) < 1e-12 ? 0.0 : v, 4); };
    return text + kSep + "(r, s) = (" + param(r) + ", " + param(s) + ")" + kSep + "det J = " +
           figure(det);
}

void rdoOpen(gui::Handle label) {
    rdoLabel = label;
    showSummary();
}

void rdoRefresh() {
    showSummary();
    lgdDraw();
}

void rdoProbe(double x, double y) {
    if (rdoLabel == nullptr || elmNumNodes == 0) return;
    show(rdoProbeText(x, y), false);
}

int drvProbeLeave(gui::Handle) {
    showSummary();
    return gui::kDefault;
}
