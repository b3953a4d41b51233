// The quantity the bands paint and the grid of its values.
#include "display/colorby.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "base/memory.h"
#include "display/scale.h"
#include "element/certify/measure.h"
#include "element/certify/quality.h"
#include "element/element.h"
#include "element/grid/gridshape.h"
#include "element/grid/subdiv.h"

namespace {

// A quantity other than det J: its value at (r, s) of the element with these nodes; node is
// the chosen node, for the quantities that belong to one.
struct Quantity {
    CbyQuantity id;
    double (*value)(const ElementType& type, const Node* nodes, double r, double s, int node);
    // The legend's title and the readout's words, given the node's number from 1.
    std::string (*title)(int number);
    std::string (*words)(int number);
    bool fixed;   // painted in the ten fixed bands from -1 to 1 (fixedBands)
};

double shapeValue(const ElementType& type, const Node*, double r, double s, int node) {
    double n[kShpMaxNodes];
    type.functions(r, s, n);
    return n[node];
}
std::string shapeTitle(int number) { return "N_" + std::to_string(number); }
std::string shapeWords(int number) { return "função de forma N_" + std::to_string(number); }

double scaledJacobianValue(const ElementType& type, const Node* nodes, double r, double s, int) {
    double sj = 0.0, icn = 0.0;
    msrAt(&type, nodes, r, s, &sj, &icn);
    return sj;
}
double inverseConditionValue(const ElementType& type, const Node* nodes, double r, double s,
                             int) {
    double sj = 0.0, icn = 0.0;
    msrAt(&type, nodes, r, s, &sj, &icn);
    return icn;
}
std::string scaledJacobianTitle(int) { return "JE"; }
std::string scaledJacobianWords(int) { return "jacobiano escalado"; }
std::string inverseConditionTitle(int) { return "ICN"; }
std::string inverseConditionWords(int) { return "ICN"; }

const Quantity kQuantities[] = {
    {kCbyShape, shapeValue, shapeTitle, shapeWords, false},
    {kCbyScaledJacobian, scaledJacobianValue, scaledJacobianTitle, scaledJacobianWords, true},
    {kCbyInverseCondition, inverseConditionValue, inverseConditionTitle, inverseConditionWords,
     true},
};

// Ten bands from -1 to 1, level k at (k - 5) / 5: 0 is the sixth level.
void fixedBands(SclBands* bands) {
    bands->count = 10;
    for (int k = 0; k <= 10; ++k) bands->levels[k] = (k - 5) / 5.0;
    bands->zeroLevel = 5;
}

CbyQuantity chosen = kCbyDetJ;
int chosenNode = 0;

// The grid of the chosen quantity and what it was built for.
struct Built {
    bool valid = false;
    CbyQuantity quantity = kCbyDetJ;
    int node = -1;
    int n = 0;
    int count = 0;
    Node nodes[kShpMaxNodes] = {};
    std::vector<Sample> samples;
    std::vector<Sample*> rows;
    double lo = 0.0, hi = 0.0;
};
Built built;

const Quantity* quantityOf(CbyQuantity id) {
    for (const Quantity& q : kQuantities)
        if (q.id == id) return &q;
    return nullptr;
}

bool upToDate() {
    if (!built.valid || built.quantity != chosen || built.node != cbyNode() ||
        built.n != sdvNumDiv || built.count != elmNumNodes)
        return false;
    for (int k = 0; k < elmNumNodes; ++k)
        if (built.nodes[k].x != elmNodes[k].x || built.nodes[k].y != elmNodes[k].y) return false;
    return true;
}

// The values at every sample of the grid, at the samples' own parametric points.
void build(const Quantity& q) {
    const ElementType& type = *shpTypeOf(elmNumNodes);
    const int n = sdvNumDiv, triangular = type.family;
    std::vector<double> along(static_cast<std::size_t>(n) + 1);
    grdAlong(n, triangular, along.data());
    std::size_t total = 0;
    for (int i = 0; i <= n; ++i) total += static_cast<std::size_t>(grdRowLength(n, triangular, i));
    built.valid = false;
    // A grid larger than the one held is judged before it is made, as the subdivision grid is.
    if (built.samples.capacity() < total && !memFits(static_cast<double>(total) * sizeof(Sample)))
        throw std::bad_alloc();
    built.samples.resize(total);
    built.rows.resize(static_cast<std::size_t>(n) + 1);
    const int node = cbyNode();
    double lo = 0.0, hi = 0.0;
    std::size_t at = 0;
    for (int i = 0; i <= n; ++i) {
        built.rows[static_cast<std::size_t>(i)] = &built.samples[at];
        for (int j = 0; j < grdRowLength(n, triangular, i); ++j, ++at) {
            double r = 0.0, s = 0.0;
            grdSampleParam(n, triangular, along.data(), i, j, &r, &s);
            const double v = q.value(type, elmNodes, r, s, node);
            built.samples[at] = {sdvGrid[i][j].x, sdvGrid[i][j].y, v};
            lo = at == 0 ? v : std::min(lo, v);
            hi = at == 0 ? v : std::max(hi, v);
        }
    }
    built.lo = lo;
    built.hi = hi;
    built.quantity = chosen;
    built.node = node;
    built.n = n;
    built.count = elmNumNodes;
    std::copy(elmNodes, elmNodes + elmNumNodes, built.nodes);
    built.valid = true;
}

// The chosen quantity's grid brought up to date; false for det J or without a grid.
bool ready() {
    const Quantity* q = quantityOf(chosen);
    if (q == nullptr || sdvGrid == nullptr || elmNumNodes == 0) return false;
    if (upToDate()) return true;
    try {
        build(*q);
    } catch (const std::bad_alloc&) {
        built = Built{};
        chosen = kCbyDetJ;
        return false;
    }
    return true;
}

}  // namespace

CbyQuantity cbyQuantity() { return chosen; }

int cbyNode() { return elmNumNodes > 0 ? std::min(chosenNode, elmNumNodes - 1) : chosenNode; }

void cbySet(CbyQuantity quantity, int node) {
    chosen = quantityOf(quantity) != nullptr ? quantity : kCbyDetJ;
    if (chosen != kCbyDetJ) chosenNode = std::max(0, std::min(node, kShpMaxNodes - 1));
}

void cbyReset() {
    chosen = kCbyDetJ;
    chosenNode = 0;
    built = Built{};
}

Sample** cbyGrid() { return ready() ? built.rows.data() : sdvGrid; }

void cbyRange(double* lo, double* hi) {
    if (ready()) {
        *lo = built.lo;
        *hi = built.hi;
        return;
    }
    *lo = sdvDetMin;
    *hi = sdvDetMax;
}

void cbyBands(SclBands* bands) {
    if (!ready()) {
        sclBands(bands);
        return;
    }
    if (quantityOf(chosen)->fixed) {
        fixedBands(bands);
        return;
    }
    sclEvenBands(built.lo, built.hi, bands);
}

void cbyFillBands(SclBands* bands) {
    if (!ready()) {
        sclFillBands(bands);
        return;
    }
    cbyBands(bands);
}

// A constant measure of fixed bands takes the band it lies in, the upper one of two at a level
// (0 counts as positive); another constant quantity the first band.
int cbyConstantBand() {
    if (!ready()) return sclConstantBand();
    if (!quantityOf(chosen)->fixed) return 0;
    SclBands bands;
    fixedBands(&bands);
    int band = 0;
    while (band + 1 < bands.count && built.lo >= bands.levels[band + 1]) ++band;
    return band;
}

int cbyOwnRange() {
    const Quantity* q = quantityOf(chosen);
    return q != nullptr ? !q->fixed : sclMode() == kSclElement;
}

int cbyMinimum(double* r, double* s, double* value) {
    if (elmNumNodes == 0 || !qlyBounds.ok) return 0;
    const QlyMinimum* m = chosen == kCbyScaledJacobian     ? &qlyBounds.sj
                          : chosen == kCbyInverseCondition ? &qlyBounds.icn
                                                           : nullptr;
    if (m == nullptr) return 0;
    *r = m->r;
    *s = m->s;
    *value = m->value;
    return 1;
}

std::string cbyReadoutText() {
    const Quantity* q = quantityOf(chosen);
    return q == nullptr ? "" : " · cores: " + q->words(cbyNode() + 1);
}

std::string cbyLegendTitle() {
    const Quantity* q = quantityOf(chosen);
    return q == nullptr ? "" : q->title(cbyNode() + 1);
}
