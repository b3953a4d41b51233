// The points of a rule on the element and in the parent view.
#include "display/points.h"

#include <cmath>

#include "display/minmark.h"
#include "draw/draw.h"
#include "element/certify/bounds.h"
#include "element/element.h"
#include "element/probe/invmap.h"
#include "element/shape.h"

namespace {

std::string ruleName;

// Half sides, in pixels, of a mark's squares: the black border, the white ring, the green
// centre of a positive det J, the larger red one of a det J that is not and its black core.
constexpr int kOuter = 5;
constexpr int kRing = 4;
constexpr int kPositiveCentre = 2;
constexpr int kNegativeCentre = 3;
constexpr int kNegativeCore = 1;

// The rule of that name, if it exists for either family; its title names it in the readout.
bool titleOfAnyFamily(const std::string& name, std::string* title) {
    for (int k = 0; k < shpNumTypes; ++k) {
        QdrRule rule;
        if (qdrRule(&shpTypes[k], name.c_str(), &rule)) {
            *title = qdrTitle(rule);
            return true;
        }
    }
    return false;
}

}  // namespace

const std::string& iptRuleName() { return ruleName; }

void iptSetRule(const std::string& name) { ruleName = name; }

int iptCurrent(QdrRule* rule, PchResult* result) {
    if (ruleName.empty() || elmNumNodes == 0) return 0;
    const ElementType* type = shpTypeOf(elmNumNodes);
    if (!qdrRule(type, ruleName.c_str(), rule)) return 0;
    return pchEvaluate(type, elmNodes, *rule, result);
}

void iptDrawMark(double x, double y, double det) {
    if (det > 0.0) {
        mmkDrawSquareMark(x, y, kOuter, kRing, kPositiveCentre, draw::encodeColor(0, 170, 0));
        return;
    }
    mmkDrawSquareMark(x, y, kOuter, kRing, kNegativeCentre, draw::kRed);
    mmkDrawSquareMark(x, y, kNegativeCore, 0, 0, draw::kBlack);
}

void iptDraw() {
    QdrRule rule;
    PchResult result;
    if (!iptCurrent(&rule, &result)) return;
    const ElementType* type = shpTypeOf(elmNumNodes);
    for (int k = 0; k < rule.count; ++k) {
        double x = 0.0, y = 0.0;
        type->position(elmNodes, rule.r[k], rule.s[k], &x, &y);
        iptDrawMark(x, y, result.det[k]);
    }
}

void iptDrawParent() {
    QdrRule rule;
    PchResult result;
    if (!iptCurrent(&rule, &result)) return;
    for (int k = 0; k < rule.count; ++k) iptDrawMark(rule.r[k], rule.s[k], result.det[k]);
}

std::string iptReadoutText() {
    if (ruleName.empty() || elmNumNodes == 0) return "";
    QdrRule rule;
    PchResult result;
    if (iptCurrent(&rule, &result))
        return " · " + pchConclusion(rule, result, bdsVerdict(bdsBounds));
    std::string title;
    if (!titleOfAnyFamily(ruleName, &title)) return "";
    return " · " + title + (elmFamily() == 1 ? ": só para quadriláteros" : ": só para triângulos");
}

int iptSnap(double x, double y, double pixel, int* index) {
    QdrRule rule;
    PchResult result;
    if (!(pixel > 0.0) || !iptCurrent(&rule, &result)) return 0;
    const ElementType* type = shpTypeOf(elmNumNodes);
    int best = -1;
    double nearest = kIptSnapPixels * pixel;
    for (int k = 0; k < rule.count; ++k) {
        double px = 0.0, py = 0.0;
        type->position(elmNodes, rule.r[k], rule.s[k], &px, &py);
        const double d = std::hypot(px - x, py - y);
        if (d <= nearest) {
            nearest = d;
            best = k;
        }
    }
    if (best < 0) return 0;
    *index = best;
    return 1;
}

int iptProbePoint(double x, double y, double pixel, double* r, double* s, int* index) {
    if (elmNumNodes == 0) return 0;
    int k = -1;
    QdrRule rule;
    PchResult result;
    if (iptSnap(x, y, pixel, &k) && iptCurrent(&rule, &result)) {
        *r = rule.r[k];
        *s = rule.s[k];
        *index = k;
        return 1;
    }
    InvResult found;
    if (invProbe(x, y, &found) != kInvInside || found.count < 1) return 0;
    *r = found.points[0].r;
    *s = found.points[0].s;
    *index = -1;
    return 1;
}
