// The readout line: the element's figures and verdict, or the probe under the pointer.
#include "display/readout.h"

#include <cmath>

#include "display/colorby.h"
#include "display/jacview.h"
#include "display/noderegion.h"
#include "display/points.h"
#include "display/scale.h"
#include "display/view.h"
#include "element/certify/bounds.h"
#include "element/certify/measure.h"
#include "element/certify/quality.h"
#include "element/element.h"
#include "element/probe/invmap.h"
#include "element/numtext.h"
#include "element/grid/subdiv.h"

// Owned here: set by rdoOpen, cleared by rdoClose.
gui::Handle rdoLabel = nullptr;
gui::Handle rdoDetailLabel = nullptr;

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
        case kBdsInvalid: return "inválido: det J < 0 em parte do elemento";
        case kBdsClockwise:
            return "horário: det J < 0 em todo o elemento (numeração no sentido horário)";
        case kBdsDegenerate: return "degenerado: det J = 0 em algum ponto";
        case kBdsUndecided: return "indeterminado: o sinal de det J não foi decidido";
        case kBdsNone: break;
    }
    return "";
}

// One certified minimum and how it stands against the acceptable value.
std::string minimumText(const char* name, const QlyMinimum& m, double acceptable) {
    std::string text = std::string(name) + " mín ";
    if (m.converged) {
        // Within its gap of zero the minimum shows as 0, whatever the sign of the bound.
        text += numFormat(m.lower <= 0.0 && m.value >= 0.0 ? 0.0 : m.lower, 3);
    } else {
        text += "entre " + numFormat(m.lower, 3) + " e " + numFormat(m.value, 3) +
                ", limite atingido";
    }
    switch (qlyJudge(m, acceptable)) {
        case kQlyAcceptable: return text + " (aceitável)";
        case kQlyOutside: return text + " (fora do intervalo aceitável)";
        case kQlyUndecided: break;
    }
    return text + " (aceitação indeterminada)";
}

// The colour scale is named only while it colours det J.
std::string scaleText() { return cbyQuantity() == kCbyDetJ ? sclReadoutText() : ""; }

void show(const std::string& text, bool red) {
    if (rdoLabel == nullptr) return;
    gui::setAttribute(rdoLabel, "TITLE", text);
    gui::setAttribute(rdoLabel, "FGCOLOR", red ? kRed : "");
}

void showSummary() { show(rdoSummaryText(), rdoRedVerdict()); }

void showDetail(const std::string& text) {
    if (rdoDetailLabel != nullptr) gui::setAttribute(rdoDetailLabel, "TITLE", text);
}

// A probe's line: in the second line when there is one (the element's line staying), else in
// the readout's place.
void showProbe(const std::string& text) {
    if (rdoDetailLabel != nullptr) showDetail(text);
    else show(text, false);
}

}  // namespace

std::string rdoSummaryText() {
    if (elmNumNodes == 0 || sdvGrid == nullptr) return "";
    const DetBounds& b = bdsBounds;
    double scale = std::fmax(std::fabs(sdvDetMin), std::fabs(sdvDetMax));
    if (b.ok) scale = std::fmax(scale, std::fmax(std::fabs(b.lower), std::fabs(b.upper)));
    const std::string samples = "n = " + std::to_string(sdvNumDiv) + ": amostras " +
                                figure(sdvDetMin, scale) + " a " + figure(sdvDetMax, scale);
    // The colour scale is named last, and only when it is not the element's own.
    if (!b.ok)
        return "sem limites certificados" + std::string(kSep) + samples + scaleText() +
               cbyReadoutText() + nrgReadoutText();
    // Figures beyond what a double holds (an element of coordinates near 1e-160) are not
    // shown; the verdict and the ratio, decided in scaled units, still are.
    std::string text = verdictText(b) + iptReadoutText() + std::string(kSep) +
                       (b.inRange ? "certificado " + figure(b.lower, scale) + " a " +
                                        figure(b.upper, scale)
                                  : std::string("certificado: valores fora do alcance dos números"));
    if (!b.converged) text += " (limite de refinamento atingido)";
    double ratio = 0.0;
    text += kSep + std::string("mín/máx = ") + (bdsRatio(b, &ratio) ? figure(ratio, 1.0) : "—");
    if (qlyBounds.ok) text += kSep + rdoQualityText(qlyBounds);
    return text + kSep + samples + scaleText() + cbyReadoutText() + nrgReadoutText();
}

std::string rdoQualityText(const QualityBounds& q) {
    if (!q.ok) return "";
    return minimumText("JE", q.sj, msrScaledJacobianAcceptable(q.family)) + kSep +
           minimumText("ICN", q.icn, msrInverseConditionAcceptable(q.family));
}

std::string rdoProbeText(double x, double y) {
    if (elmNumNodes == 0 || sdvGrid == nullptr) return "";
    std::string text = "(x, y) = (" + numFormat(x, 10) + ", " + numFormat(y, 10) + ")";
    InvResult found;
    switch (invProbe(x, y, &found)) {
        case kInvOutside: return text + kSep + "fora do elemento";
        case kInvUndecided:
            return text + kSep +
                   (found.limited ? "indeterminado: limite atingido"
                                  : "indeterminado: det J se anula perto deste ponto");
        case kInvInside: break;
    }
    // Points found before the work budget ended are points of the element; others may be missed.
    const std::string ended = found.limited ? kSep + std::string("limite atingido") : "";
    // A parametric coordinate that is zero but for rounding shows as 0.
    auto param = [](double v) { return numFormat(std::fabs(v) < 1e-12 ? 0.0 : v, 4); };
    auto point = [&](const InvPoint& p) {
        // det J of an element near 1e-160 underflows in true units: said, never shown as 0.
        return "(r, s) = (" + param(p.r) + ", " + param(p.s) + ")" + kSep +
               (p.detInRange ? "det J = " + figure(p.det)
                             : std::string("det J fora do alcance dos números"));
    };
    if (found.count == 1 && !found.more) return text + kSep + point(found.points[0]) + ended;
    // Where the element folds over itself, each point of the parent element that maps here.
    text += kSep + std::string(found.more ? "mais de " : "") + std::to_string(found.count) +
            " pontos do elemento pai";
    for (int k = 0; k < found.count; ++k)
        text += std::string(k == 0 ? ": " : "; ") + point(found.points[k]);
    return text + ended;
}

int rdoRedVerdict() {
    const BdsVerdict v = bdsVerdict(bdsBounds);
    return v == kBdsInvalid || v == kBdsClockwise;
}

void rdoOpen(gui::Handle label, gui::Handle detail) {
    rdoLabel = label;
    rdoDetailLabel = detail;
    showDetail("");
    showSummary();
}

void rdoNote(const std::string& text) { showDetail(text); }

void rdoNoteSaved(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    showDetail("Salvo em " + (slash == std::string::npos ? path : path.substr(slash + 1)));
}

void rdoDragNode(int node, double x, double y, bool coloursFollow) {
    if (rdoDetailLabel == nullptr || node < 0 || node >= elmNumNodes) return;
    std::string text = "nó " + std::to_string(node + 1) + ": (" + elmCoordinateText(x) + ", " +
                       elmCoordinateText(y) + ")";
    if (coloursFollow) text += kSep + std::string(verdictText(bdsBounds));
    showDetail(text);
}

void rdoRefresh() { showSummary(); }

// On the screen the probe also snaps to a point of the rule shown, and adds the Jacobian
// matrix at the point it stands on.
void rdoProbe(double x, double y) {
    if (rdoLabel == nullptr || elmNumNodes == 0) return;
    double px = 0.0, py = 0.0, r = 0.0, s = 0.0;
    int index = -1;
    // Without either option the probe is the ordinary one, its point found once.
    const bool on = (jcvShown || !iptRuleName().empty()) && vwScreenPixel(&px, &py) &&
                    iptProbePoint(x, y, px, &r, &s, &index);
    const std::string matrix = on ? jcvReadoutText(r, s) : "";
    QdrRule rule;
    PchResult result;
    if (on && index >= 0 && iptCurrent(&rule, &result)) {
        showProbe("(x, y) = (" + numFormat(x, 10) + ", " + numFormat(y, 10) + ")" + kSep +
                 qdrTitle(rule) + ", " + (rule.nodes ? "nó " : "ponto ") +
                 std::to_string(index + 1) + ": (r, s) = (" + numFormat(r, 4) + ", " +
                 numFormat(s, 4) + ")" + kSep + "det J = " + figure(result.det[index]) + matrix);
        return;
    }
    showProbe(rdoProbeText(x, y) + matrix);
}

void rdoProbeLeft() {
    showDetail("");
    showSummary();
}

void rdoClose() {
    rdoLabel = nullptr;
    rdoDetailLabel = nullptr;
}
