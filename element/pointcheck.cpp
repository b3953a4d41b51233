// det J at the points of a rule, and what a check there concludes.
#include "element/pointcheck.h"

#include <cmath>

#include "element/certify/bounds.h"
#include "element/element.h"
#include "element/numtext.h"
#include "element/shape.h"

namespace {

// The element as the verdict calls it, after "este elemento".
const char* verdictAdjective(int verdict) {
    switch (verdict) {
        case kBdsValid: return "válido";
        case kBdsInvalid: return "inválido";
        case kBdsClockwise: return "horário";
        case kBdsDegenerate: return "degenerado";
        default: break;
    }
    return "de sinal indeterminado";
}

// "nos 4 pontos" or, for the nodes, "nos 8 nós"; with "de", "dos 4 pontos".
std::string points(const QdrRule& rule, int count, const char* article) {
    return std::string(article) + " " + std::to_string(count) + (rule.nodes ? " nós" : " pontos");
}

}  // namespace

int pchEvaluate(const ElementType* type, const Node* nodes, const QdrRule& rule, PchResult* out) {
    // Without the count test a rule of no points would be accepted, since 0 positives would equal
    // 0 points. A count above kQdrMaxPoints would overrun result.det.
    if (type == nullptr || rule.count < 1) return 0;
    PchResult result{};
    result.count = rule.count;
    for (int k = 0; k < rule.count; ++k) {
        const double det = type->detJ(nodes, rule.r[k], rule.s[k]);
        result.det[k] = det;
        // A NaN compares false with everything, so it is taken explicitly and then stays: 3, NaN,
        // -1 gives a minimum of NaN. It is not counted as positive either, so the rule does not
        // accept.
        if (k == 0 || det < result.minValue || std::isnan(det)) result.minValue = det;
        if (det > 0.0) ++result.positive;
    }
    result.accepts = result.positive == rule.count;
    *out = result;
    return 1;
}

// The result must come from pchEvaluate with this same rule: the title and noun are read from the
// rule, the counts and minimum from the result.
std::string pchConclusion(const QdrRule& rule, const PchResult& r, int verdict) {
    std::string text = std::string(qdrTitle(rule)) + ": ";
    if (r.accepts)
        text += "det J > 0 " + points(rule, r.count, "nos");
    else
        text += "det J ≤ 0 em " + std::to_string(r.count - r.positive) + " " +
                points(rule, r.count, "dos");
    text += " (mín. " + numFormat(r.minValue, 4) + ") — um programa que só verifica aí ";
    // Only acceptance of an element certified valid is stated as agreement; the other cases take
    // the conditional, so a refused valid element ends in "recusaria este elemento válido".
    if (r.accepts && verdict == kBdsValid) return text + "aceita; o elemento é válido";
    return text + (r.accepts ? "aceitaria" : "recusaria") + " este elemento " +
           verdictAdjective(verdict);
}
